// Helpers of the geometry commands: storing a key with the warning for a
// full database, and one real prompt that a later window entry box can
// take over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Stores VALUE under KEY; a full store gives "WARNING: Internal database
// full: <KEY> not stored" and keeps the old value.  Nothing with a bad status.
void kyt_store_real_key(std::string_view key, float value, int& status);
void kyt_store_logical_key(std::string_view key, bool value, int& status);

// One real value with the current value as the default: the window's entry
// box (GS_INPR) with GUI, else the console prompt (IO_INPR).
void kyt_ask_real(bool gui, bool range, float minimum, float maximum, std::string_view prompt,
                  const std::vector<std::string>& help, const std::string& error, float& value,
                  int& status);
