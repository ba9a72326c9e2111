// The internal memories' store.

#include "kyt_internal_memory.h"

#include "io.h"

KytInternalDb KYT_INTERNALDB;

void KYT_DEF_INTERNALMEMORY(int& status) {
  if (st_bad_entry(status, "Subroutine KYT_DEF_INTERNALMEMORY V0.1 ")) return;
  KYT_INTERNALDB.count = 0;
}
