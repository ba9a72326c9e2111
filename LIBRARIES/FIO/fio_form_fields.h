// The arrays of a graphical form (GS_FORM) for the readers and writers
// that ask several values at once.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "gs.h"
#include "gs_form.h"

// The arrays of one form: room for its fields and the five control
// buttons.
template <int N>
struct FioFormFields {
  static constexpr int kMax = N + kGsFormControls;
  std::array<std::string, kMax> names{}, prompts{}, descriptions{}, text{};
  std::array<int, kMax> types{}, int_min{}, int_max{}, ints{};
  std::array<bool, kMax> range{}, logs{};
  std::array<float, kMax> real_min{}, real_max{}, reals{};
  int retstat = 0;

  void field(int i, const char* name, int type, const char* description, const char* help) {
    names[static_cast<std::size_t>(i)] = name;
    types[static_cast<std::size_t>(i)] = type;
    prompts[static_cast<std::size_t>(i)] = description;
    descriptions[static_cast<std::size_t>(i)] = help;
  }
  void bounds(int i, int lo, int hi) {
    range[static_cast<std::size_t>(i)] = true;
    int_min[static_cast<std::size_t>(i)] = lo;
    int_max[static_cast<std::size_t>(i)] = hi;
  }
  void show(const std::vector<std::string>& title, const std::vector<std::string>& info,
            int& status) {
    GS_FORM(static_cast<int>(title.size()), static_cast<int>(title.size()), title,
            static_cast<int>(info.size()), static_cast<int>(info.size()), info, kMax, N, names,
            types, descriptions, prompts, range, int_min, int_max, real_min, real_max, ints,
            logs, reals, text, retstat, status);
  }
};
