// KYTRO subsystem 2: the numerical library.
//
// Routines on caller-owned single-precision arrays and regions: element-wise
// arithmetic, statistics and display scaling, filters and re-binning,
// area-conserving triangle re-binning and the geometric transforms built on
// it, fast Fourier transforms, Levenberg-Marquardt fitting of a caller-supplied
// model with its peak and profile shapes, Chebyshev and smoothing-spline
// surface fitting, coordinate conversion and profiles, plane geometry, the
// point-in-polygon test, template centre finding and random noise.
//
// Conventions (ma_region.h): arrays come with their declared dimensions
// XMAXDAT, YMAXDAT and a 1-based inclusive region XSTRELM..XENDELM,
// YSTRELM..YENDELM; X varies fastest.  Bad arguments set 20000 + code before
// any element changes; faults found while working (division by zero) give the
// element a fixed value, the work goes on and the status is set at the end.
// Angles are radians, positive from X towards Y.
//
//   int status = ST_GOOD();
//   MA_RVALUE(xmax, ymax, 1, 1, xmax, ymax, 0.0f, array, status);
#pragma once

#include "io.h"
#include "ma_region.h"
#include "ma_region_ops.h"
#include "ma_trirebin.h"
#include "ma_transform.h"
#include "ma_lsq_kernels.h"
#include "ma_format.h"
#include "ma_modelfit.h"
#include "ma_geometry.h"
#include "ma_coordinates.h"
#include "ma_profiles.h"
#include "ma_shapes.h"
#include "ma_chebyshev.h"
#include "ma_statistics.h"
#include "ma_rebin.h"
#include "ma_polygon.h"
#include "ma_random.h"
#include "ma_fft.h"
#include "ma_centre.h"
#include "fitpack.h"
#include "ma_spline.h"
#include "ma_filter.h"
#include "ma_reflect.h"
