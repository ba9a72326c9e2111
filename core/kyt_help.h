// HELP and CHANGES: the program's help text and its history of changes,
// shown through the console pager (or, with GUI, in a scrolling message
// box in the fixed-width font).  Entered with a bad status they return at
// once and record nothing.
//
// The help text is an introduction, one section per keyboard command in
// alphabetical order (each headed by the name in double quotes, underlined
// with dashes) and a closing section on coordinates.
#pragma once

#include <string>
#include <vector>

void KYT_HELP(bool gui, int& status);
void KYT_CHANGES(bool gui, int& status);

// The lines of the two texts.
const std::vector<std::string>& kyt_help_text();
const std::vector<std::string>& kyt_changes_text();
