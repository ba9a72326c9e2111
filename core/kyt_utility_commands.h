// The keyboard commands of the console utilities that touch no program
// array (Bragg's law, unit cells, the calculator, the text and variable
// utilities, help, changes and information) and the compressibility tools
// PREDICTOR and ENTROPY.
#pragma once

#include <string>
#include <string_view>

struct KytSession;

// Runs the utility named BODY on session S; false when BODY names none of
// them.  NEXT is the next proposed command (PREDICTOR may change it).
bool kyt_utility_command(std::string_view body, KytSession& s, std::string& next, int& status);
