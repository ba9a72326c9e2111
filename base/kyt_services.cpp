// The table of the higher folders' routines that lower folders call.

#include "kyt_services.h"

KytServices KYT_SERVICES;
