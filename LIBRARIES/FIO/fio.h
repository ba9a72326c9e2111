// KYTRO subsystem 5: image and scan file formats.
//
// The keyboard and graphical input and output menus, format recognition,
// the byte streams under every reader and writer, the readers and writers of
// the detector and text formats, the program's own image file and mask
// files.
//
// Topic headers (one per topic, each included here):
#pragma once

#include "gs.h"

#include "fio_byteorder.h"  // byte-order helpers, bounds-checked byte views
#include "fio_fields.h"     // fixed-column number fields
#include "fio_streams.h"    // the byte streams and block transfers
#include "fio_fread.h"      // Flexible File Format item readers
#include "fio_kytro.h"      // the program's own image file
#include "fio_input.h"      // keyboard image input, its help, geometry override
#include "fio_output.h"     // keyboard image output
#include "fio_tiff.h"       // TIFF structure, TIFF / ImageQuant input, TIFF output
#include "fio_columns.h"    // numbers written as text: values, X/Y columns, 2-D images
#include "fio_pds.h"        // the PDS powder-scan file
#include "fio_curvino.h"    // the CURVINO X/Y curve file, the 1-D output form
#include "fio_rietveld.h"     // GSAS and powder CIF output
#include "fio_powder_text.h" // the 3CAM powder pattern and the MCA spectrum
#include "fio_spread.h"      // the spread-sheet table, data typed at the keyboard
#include "fio_binary.h"     // raw binary images and their ".info" header files
#include "fio_gui_input.h"  // graphical image input, format recognition, the sniffers
#include "fio_gui_output.h" // graphical image output
#include "fio_bruker.h"     // Bruker area-detector frames
#include "fio_mar.h"        // MAR image plates, the packed-image decoder, DENZO output
#include "fio_imageplate.h" // R-AXIS, DIP-2000 and Fuji BAS-2000 image plates
#include "fio_ccd.h"        // Princeton, Hamamatsu and Photometrics CCD images
#include "fio_tavro.h"      // TAVRO input and output, ADSC input
#include "fio_cdd.h"        // Compressed Diffraction Data
#include "fio_mask.h"       // the mask file
#include "fio_unknown.h"    // unknown-format deduction by autocorrelation
#include "fio_zolv.h"       // ZOLV one-byte images
#include "fio_gas.h"        // gas 2-D detector images
#include "fio_bsl.h"        // BSL header and data-set files
#include "fio_huffman.h"    // Huffman-coded 16-bit images
