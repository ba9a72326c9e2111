// Test support: the remembered answers of every file writer back to those
// of a fresh run, so that no test depends on what another answered.
#pragma once

#include "fio.h"

inline void fresh_fio_writer_states() {
  FIO_OUTPUT_STATE = {};
  FIO_GUI_OUTPUT_STATE = {};
  FIO_BINARY_OUT_STATE = {};
  FIO_TIFF_OUT_STATE = {};
  FIO_KYTRO_STATE = {};
  FIO_TAVRO_OUT_STATE = {};
  FIO_CURVINO_STATE = {};
  FIO_GSAS_STATE = {};
  FIO_POWDERCIF_STATE = {};
  FIO_POWDER_TEXT_STATE = {};
  FIO_SPREAD_STATE = {};
  FIO_CDD_STATE = {};
  FIO_HUFFMAN_STATE = {};
  FIO_MAR_OUT_STATE = {};
  FIO_PDS_STATE = {};
  FIO_BSL_STATE = {};
}
