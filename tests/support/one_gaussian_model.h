// The fit model of one 2-D Gaussian (six parameters, scale 0.5 each) that
// the fit menu's tests and the mask rule's table put in the fit state.
#pragma once

#include <string>

#include "kyt.h"

inline void define_one_gaussian_model() {
  KytFitModel& m = KYT_FIT_STATE.model;
  m.num_parameters = 6;
  m.shape.number_features = 1;
  const float values[6] = {20.0f, 21.0f, 50.0f, 3.0f, 2.0f, 0.0f};
  for (int k = 0; k < 6; ++k) {
    m.values[k] = values[k];
    m.descriptors[k] = (k + 1) * 10000 + 600 + 1;
    m.scales[k] = 0.5f;
    m.names[k] = "GAU 1 P" + std::to_string(k + 1);
  }
  KYT_FIT_STATE.model_defined = true;
}
