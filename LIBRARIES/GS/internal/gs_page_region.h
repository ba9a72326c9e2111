// The page and data regions shared by the pictures of a 2-D array region:
// the outer edges of its pixels and the graph page position narrowed to
// square pixels.
#pragma once

#include <algorithm>
#include <functional>

#include "gs_graph_style.h"

// The data coordinates of the outer edges of pixels STR to END (STR below
// END) whose centres are AXIS(1...): half the first spacing before the
// first centre and half the last spacing beyond the last.
inline void gs_pixel_edges(const float axis[], int str, int end, float& low, float& high) {
  const float first = axis[str - 1], second = axis[str];
  const float last = axis[end - 1], before_last = axis[end - 2];
  low = first - 0.5f * (second - first);
  high = last + 0.5f * (last - before_last);
}

// The smallest share of the graph page position's width or height that a
// picture kept to its aspect is narrowed to.
inline constexpr float kGsKeptAspectShare = 0.2f;

// The graph page position PAGE narrowed so that NX by NY pixels are square
// on the page, centred where it was, but never to less than a fifth of its
// width or height: a region of a few rows (a series of a few scans) keeps a
// height in which its rows are seen, drawn taller than they are wide.
inline GsRegion gs_keep_aspect(GsRegion page, int nx, int ny) {
  const float ratio = (static_cast<float>(ny) / (page.YMAX - page.YMIN)) /
                      (static_cast<float>(nx) / (page.XMAX - page.XMIN));
  if (ratio >= 1.0f) {
    const float centre = (page.XMAX + page.XMIN) / 2.0f;
    const float half = (page.XMAX - page.XMIN) / 2.0f / std::min(ratio, 1.0f / kGsKeptAspectShare);
    page.XMIN = centre - half;
    page.XMAX = centre + half;
  } else {
    const float centre = (page.YMAX + page.YMIN) / 2.0f;
    const float half = (page.YMAX - page.YMIN) / 2.0f * std::max(ratio, kGsKeptAspectShare);
    page.YMIN = centre - half;
    page.YMAX = centre + half;
  }
  return page;
}

// gs_keep_aspect for NX by NY pixels as a shape of gs_set_graph_page, or
// none when ASPECT is false.
inline std::function<GsRegion(const GsRegion&)> gs_aspect_shape(bool aspect, int nx, int ny) {
  if (!aspect) return nullptr;
  return [nx, ny](const GsRegion& page) { return gs_keep_aspect(page, nx, ny); };
}
