// Reproducible uniform random numbers and Poisson noise.
//
// MA_RAND1 is a shuffled combination of three linear congruential generators
// whose state lives for the whole run; MA_POISSON draws from it with its own
// seed, starting it once per run from seed 1, so a run repeats its noise
// exactly.  The state is private to this file; calls must not overlap.
#pragma once

// Uniform deviate in [0, 1).  A negative SEED (or the first call of the run)
// starts the generator afresh from SEED, after which SEED is 1.  Returns -1.0
// when entered with a bad status.
float MA_RAND1(int& seed, int& status);

// Poisson deviate of mean MEAN: the direct product method below 30, a
// square-root transformed normal deviate up to 500 (Box-Muller below 87,
// ratio of uniforms from 87), a plain normal approximation above.  A result
// beyond the integer range is clamped to the largest integer.  MEAN below 0.0
// or not a number: code 21 and -1 returned; -1 also with a bad status.
int MA_POISSON(float mean, int& status);

// Replaces every element of the region by a Poisson deviate whose mean is the
// element's value (CONTROL below 0.0; callers pass -1.0).  With CONTROL 0.0 or
// above writes "NOT IMPLEMENTED YET" and changes nothing.  Codes 1, 2, 5, 6 for
// the array and region; code 21 when any element of the region is negative
// (or not a number), found before any element changes.
void MA_2DPOISSON(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  float control, float* array, int& status);
