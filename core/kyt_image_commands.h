// The keyboard commands carried out by the image-operation workers of
// operations/: the worker called with the program arrays and the
// descriptors' items, then the memory's description completed for the
// commands that leave their result there.
//
//   if (kyt_image_command(body, session, next, status)) ...  // handled
#pragma once

#include <string>
#include <string_view>

#include "kyt_keyboard.h"

// Carries out the command BODY (a command name after synonyms) when it is
// one of the image-operation workers and gives true; NEXT may be replaced
// by the command's own next default.  False (nothing done) for any other
// command.
bool kyt_image_command(std::string_view body, KytSession& s, std::string& next, int& status);
