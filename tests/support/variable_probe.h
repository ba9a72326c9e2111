// Test support: an internal variable's type and value, read in one call.
#pragma once

#include <string>

#include "io.h"

struct VariableValue {
  int retstat = -1;  // 1 when there is no such variable
  char type = ' ';
  int ivalue = 0;
  bool lvalue = false;
  float rvalue = 0.0f;
  std::string string;  // the text of a "s" or "u" variable, its own length
};

inline VariableValue inquire_variable(const std::string& name) {
  VariableValue v;
  int length = 0, status = kStatusGood;
  IO_INQ_VARIABLE(name, v.retstat, v.type, v.ivalue, v.lvalue, v.rvalue, length, v.string, status);
  if (v.retstat == 0 && (v.type == 's' || v.type == 'u')) v.string.resize(static_cast<std::size_t>(length));
  return v;
}
