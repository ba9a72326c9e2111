// CALCULATOR: a console calculator in reverse-Polish style on complex
// numbers, with a stack of 50 values, four registers, one memory and the
// storing of the top as an internal variable.  Stack, registers and memory
// live for the whole run.
#pragma once

#include <complex>
#include <string>

using KytComplex = std::complex<float>;

inline constexpr int kCalculatorStack = 50;

// Runs the calculator until EXIT or QUIT (or NO to the reset question).
void KYT_CALCULATOR(int& status);

// Pushes VALUE; a full stack (NUM_STACK at MAX_STACK) loses its oldest
// element (element 1).  VALUE may be an element of STACK.
void KYT_PUSHSTACK(KytComplex value, int max_stack, int& num_stack, KytComplex* stack,
                   int& status);

// The calculator number layout of one value: real and imaginary parts in 14
// characters each, 7 significant digits, fixed-point from 0.1 up to 10^7
// (and for 0), else exponent form; a part that is not finite as asterisks.
std::string kyt_calculator_number(KytComplex value);
