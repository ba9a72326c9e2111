// The tilted radial profile shared by the plain and the distortion-corrected
// radial integrations: each pixel, given by its offset from the beam centre
// in metres, is a disc whose extent in bin units is shared over the bins it
// overlaps (see kyt_radial.h for the model).
#pragma once

#include <cstdint>
#include <vector>

#include "internal/kyt_pixel_geometry.h"

namespace kyt_internal {

class RadialProfile {
 public:
  struct Settings {
    int nmax = 0;
    bool estimate_variances = false;
    float distance = 0.0f, tilt_rotation = 0.0f, tilt_angle = 0.0f;
    float x_pixel_size = 0.0f, y_pixel_size = 0.0f;
    bool correct_polarisation = false;
    float polarisation = 0.0f;
    bool equal_angle = false;
    float bin_width = 0.0f;
    // Divide each pixel by the flat-plate share of its ray (the "partial
    // powder" correction, pixel by pixel).
    bool flat_plate = false;
  };

  // Clears PROFILE, WORK (the summed fractions) and, when wanted, VARIANCES
  // over 1..NMAX.  False when the sums cannot be had (nothing cleared).
  bool start(const Settings& s, float* profile, float* work, float* variances);
  // Adds a pixel of VALUE whose centre lies DX, DY metres from the beam.
  void add(float dx, float dy, float value);
  // Normalises the bins, sets the axis (millimetres or degrees) and
  // NUM_FILLED; with polarisation, the line on the smallest factor met.
  void finish(float* axis, int& num_filled, int& status);

 private:
  Settings s_;
  TiltFrame tilt_{0.0f, 0.0f, 0.0f};
  float r_ = 0.0f, disc_bins_ = 0.0f, minimum_factor_ = 1.7e38f;
  int last_reached_ = 0;
  float *profile_ = nullptr, *work_ = nullptr, *variances_ = nullptr;
  std::vector<double> sums_, squares_;
};

}  // namespace kyt_internal
