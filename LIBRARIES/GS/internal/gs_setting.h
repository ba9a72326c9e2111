// The one rule of every style setter and inquirer of the graphics system.
//
// A setter takes the fields of its block in the block's order, checks them
// in a fixed order and then either stores all of them or, at the first
// failed check, stores nothing, sets 140000 plus the check's code and
// records its own position.  An inquirer returns the stored fields in the
// same order.  Both do nothing but record their position when entered with
// a bad status.
//
// A block lists its fields once, in argument order, as a member
//   auto fields() { return std::tie(A, B, C); }
// and each setter is one call:
//   gs_set(GS_POSITION(GS_SET_X), status, {{a > b, 13}, {c < 0, 17}},
//          [] { return GS_X.fields(); }, a, b, c);
// The fields are reached through a callable so that a per-item block is
// indexed only after its item number has passed the checks.
#pragma once

#include <initializer_list>
#include <string_view>
#include <tuple>

#include "io.h"

// The position text of routine NAME.
#define GS_POSITION(NAME) "Subroutine " #NAME " V0.1 "

// One check of a setter: FAILS true refuses the call with 140000 + CODE.
struct GsCheck {
  bool fails;
  int code;
};

// Status on entry, then the checks in order: false (with the status set and
// the position recorded at the first failure) when the call is refused.
inline bool gs_accepts(std::string_view position, int& status,
                       std::initializer_list<GsCheck> checks) {
  if (st_bad_entry(status, position)) return false;
  for (const GsCheck& check : checks) {
    if (check.fails) {
      st_set(status, kGsBase + check.code, position);
      return false;
    }
  }
  return true;
}

// Stores VALUES into the fields FIELDS() returns when every check passes.
template <class Fields, class... Values>
void gs_set(std::string_view position, int& status, std::initializer_list<GsCheck> checks,
            Fields fields, const Values&... values) {
  if (!gs_accepts(position, status, checks)) return;
  fields() = std::forward_as_tuple(values...);
}

// Returns the fields FIELDS() gives into OUTS, after the checks (most
// inquirers have none).
template <class Fields, class... Outs>
void gs_inq(std::string_view position, int& status, std::initializer_list<GsCheck> checks,
            Fields fields, Outs&... outs) {
  if (!gs_accepts(position, status, checks)) return;
  std::tie(outs...) = fields();
}

// Runs a default routine: status on entry, then SET.
template <class Set>
void gs_def(std::string_view position, int& status, Set set) {
  if (st_bad_entry(status, position)) return;
  set();
}
