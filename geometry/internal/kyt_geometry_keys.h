// Helpers of the geometry commands: the stored keys (kyt_stored_keys.h),
// and one real prompt that a later window entry box can take over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kyt_stored_keys.h"

// One real value with the current value as the default: the window's entry
// box (GS_INPR) with GUI, else the console prompt (IO_INPR).
void kyt_ask_real(bool gui, bool range, float minimum, float maximum, std::string_view prompt,
                  const std::vector<std::string>& help, const std::string& error, float& value,
                  int& status);
