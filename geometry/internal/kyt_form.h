// The arrays of one form of the geometry commands (GS_FORM): room for N
// fields and the five control buttons, filled field by field.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "gs.h"

template <int N>
struct KytForm {
  static constexpr int kMax = N + kGsFormControls;
  std::array<std::string, kMax> names{}, prompts{}, descriptions{}, text{};
  std::array<int, kMax> types{}, int_min{}, int_max{}, ints{};
  std::array<bool, kMax> range{}, logs{};
  std::array<float, kMax> real_min{}, real_max{}, reals{};
  int retstat = 0;

  // Field I (from 0): its button NAME, TYPE, the DESCRIPTION shown in its
  // row and the HELP line that titles its entry box.
  void field(int i, const char* name, int type, const char* description, const char* help) {
    const auto k = static_cast<std::size_t>(i);
    names[k] = name;
    types[k] = type;
    descriptions[k] = description;
    prompts[k] = help;
  }
  void real_range(int i, float lo, float hi) {
    const auto k = static_cast<std::size_t>(i);
    range[k] = true;
    real_min[k] = lo;
    real_max[k] = hi;
  }
  // Shows the form; true on O.K. (a good status and RETSTAT 0).  CANCEL
  // gives the user escape.
  bool show(const std::vector<std::string>& title, const std::vector<std::string>& info,
            int& status) {
    GS_FORM(static_cast<int>(title.size()), static_cast<int>(title.size()), title,
            static_cast<int>(info.size()), static_cast<int>(info.size()), info, kMax, N, names,
            types, descriptions, prompts, range, int_min, int_max, real_min, real_max, ints,
            logs, reals, text, retstat, status);
    if (status != kStatusGood) return false;
    if (retstat != 0) {
      status = kStatusUserEscape;
      return false;
    }
    return true;
  }
};
