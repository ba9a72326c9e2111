// Console commands that build texts and numbers for macros and keep them in
// internal variables: CONCATENATION joins two texts, DEDUCE FILE SEQUENCE
// splits a numbered file series into "##" variables, I2C writes an integer
// as text (optionally with leading zeros).  The answers are the next
// defaults for the run; none touches the program arrays.
#pragma once

#include <string>

void KYT_CONCATENATION(int& status);
void KYT_FILESEQUENCE(int& status);
void KYT_I2C(int& status);

// VALUE as decimal text; with FIXED, "0"s put in front until it is WIDTH
// characters long (a longer text stays whole, a WIDTH of 0 gives "").
std::string kyt_i2c_text(int value, bool fixed, int width);
