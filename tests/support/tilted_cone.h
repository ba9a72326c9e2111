// The 2-theta and d-spacing of a point on a tilted detector, worked out
// from the scattering vector: for tests of what the program reads out or
// takes at a click.
#pragma once

#include <cmath>

// 2-theta (radians) of the detector point DX, DY metres from the beam
// centre, for a sample DISTANCE metres from the detector along the beam and
// a detector turned by TILT radians about the axis that lies in its plane
// at ROTATION + 90 degrees from X (the side at ROTATION moves away from the
// sample).  The point is placed in the laboratory, the beam along Z, and
// 2-theta is the angle between the beam and the line from the sample to it.
inline double tilted_cone_two_theta(double dx, double dy, double distance, double rotation,
                                    double tilt) {
  // Offsets along the tilt direction and across it.
  const double along = dx * std::cos(rotation) + dy * std::sin(rotation);
  const double across = -dx * std::sin(rotation) + dy * std::cos(rotation);
  const double x = along * std::cos(tilt), y = across, z = distance + along * std::sin(tilt);
  return std::acos(z / std::sqrt(x * x + y * y + z * z));
}

// The d-spacing (Angstroms) of that point for the WAVELENGTH in metres.
inline double tilted_cone_d(double dx, double dy, double distance, double wavelength,
                            double rotation, double tilt) {
  const double two_theta = tilted_cone_two_theta(dx, dy, distance, rotation, tilt);
  return wavelength / (2.0 * std::sin(two_theta / 2.0)) * 1.0e10;
}
