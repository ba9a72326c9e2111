// The keyboard commands that serve macros and the internal variables:
// LIST VARIABLES, UN-DEFINE VARIABLE, SLEEP, MESSAGE and QUESTION.
//
// MESSAGE and QUESTION write comment lines ("%!*\ ...") into a macro being
// recorded, and the escape line "\\" that ends their texts, so that the
// recorded macro replays them.  QUESTION asks its question of the user
// even while a macro plays (the definition answers come from the macro);
// an escape there ends the macro (and a running sequence) and still sets
// the variable to its default.  Without an open graphics window the boxes
// of MESSAGE are not drawn and QUESTION asks at the console.
//
//   KYT_LISTVARIABLES(status);
//   KYT_QUESTION(xmax, ymax, xs, ys, xe, ye, data, xaxis, yaxis, title,
//                xlabel, ylabel, zlabel, status);
#pragma once

#include <string>

// Lists every internal variable: "      NAME t = value" (strings as
// "      NAME s(length) = text").
void KYT_LISTVARIABLES(int& status);

// Removes one internal variable, offering the one last named (by table
// number).
void KYT_UNDEFINE(int& status);

// Waits the number of seconds asked (0 to 1000; the last length offered).
void KYT_SLEEP(int& status);

// Reads up to 100 lines of text, ended by the user escape, and shows them
// as a boxed prompt in the graphics window.
void KYT_MESSAGE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* data, const float* xaxis, const float* yaxis,
                 const std::string& title, const std::string& xlabel, const std::string& ylabel,
                 const std::string& zlabel, int& status);

// Defines a question (type, prompt, default, range, help, variable names)
// at the console, then asks it of the user and stores the answer in the
// named internal variable(s).  The arrays are the current data, shown for
// a coordinate question.
void KYT_QUESTION(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* data, const float* xaxis, const float* yaxis,
                  const std::string& title, const std::string& xlabel, const std::string& ylabel,
                  const std::string& zlabel, int& status);
