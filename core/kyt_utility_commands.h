// The keyboard commands of the console utilities that touch no program
// array: Bragg's law, unit cells, the text and variable utilities, and the
// help, changes and information texts.
#pragma once

#include <string_view>

struct KytSession;

// Runs the utility named BODY on session S; false when BODY names none of
// them.
bool kyt_utility_command(std::string_view body, const KytSession& s, int& status);
