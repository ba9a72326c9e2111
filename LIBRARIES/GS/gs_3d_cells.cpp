// Surface cells: one colour, or cut into height colour bands.
#include <cstdint>

#include "gs_3d_projection.h"
#include "gs_3d_surface.h"
#include "io.h"
#include "ma.h"
#include "ov.h"

namespace {

// Draws one cell of a surface grid: filled in one colour, filled in colour bands by height,
// outlined, or filled and outlined. GS_3DSUB finds the colour levels of the lowest and highest
// corner and, when they differ, splits the cell into four triangles round its centre. For each
// level GS_3DSUB1 cuts each triangle to that level's heights with gs_3d_band_polygon and fills
// what remains. The band colour travels through the shared OV_DB_BRASTERMODE.FILL, so it has to be
// set before the fill calls.
struct Vertex {
  float x, y, z;
};

// The point from V towards W at height H (V's x and y when both are level).
Vertex crossing(const Vertex& v, const Vertex& w, float h) {
  // Level ends would otherwise divide by zero in the next step.
  if (v.z == w.z) return {v.x, v.y, h};
  const float t = (h - v.z) / (w.z - v.z);
  return {v.x + (w.x - v.x) * t, v.y + (w.y - v.y) * t, h};
}

// The colour level of height Z, limited to the image colours.
int colour_level(float z, float level_scale, int first_colour, int last_colour) {
  // The cast drops the fraction, which matches the band limits in GS_3DSUB. With first_colour 16
  // and level_scale 0.5, height 5 gives 18.5 and so level 18, whose band runs from 4 to 6.
  int c = static_cast<int>(z * level_scale + static_cast<float>(first_colour));
  if (c < first_colour) c = first_colour;
  if (c > last_colour) c = last_colour;
  return c;
}

}  // namespace

int gs_3d_band_polygon(const float x[3], const float y[3], const float z[3], float low,
                       float high, float px[5], float py[5], float pz[5]) {
  const Vertex v[3] = {{x[0], y[0], z[0]}, {x[1], y[1], z[1]}, {x[2], y[2], z[2]}};
  // Side of each vertex: 0 inside the band, 1 above, -1 below; an outside
  // vertex's level is the band edge on its side.
  int side[3];
  float level[3];
  int inside = 0;
  for (int i = 0; i < 3; ++i) {
    // Both band edges count as inside, so a vertex exactly on an edge belongs to the bands on both
    // sides of it.
    side[i] = v[i].z > high ? 1 : (v[i].z < low ? -1 : 0);
    level[i] = side[i] > 0 ? high : low;
    if (side[i] == 0) ++inside;
  }
  auto next = [](int i) { return (i + 1) % 3; };
  auto prev = [](int i) { return (i + 2) % 3; };
  // Five points are reached only with one vertex inside, one above and one below; the other cases
  // give three, four or none.
  Vertex out[5];
  int n = 0;
  if (inside == 3) {
    out[n++] = v[0];
    out[n++] = v[1];
    out[n++] = v[2];
  } else if (inside == 2) {
    for (int i = 0; i < 3; ++i) {
      if (side[i] == 0) {
        out[n++] = v[i];
      } else {
        // The outside corner is cut off and replaced by two points, first towards the previous
        // vertex and then towards the next, which keeps the outline in ring order. For heights 1,
        // 2, 5 and a top edge of 4, they lie 1/3 and 1/4 of the way from the third vertex.
        out[n++] = crossing(v[i], v[prev(i)], level[i]);
        out[n++] = crossing(v[i], v[next(i)], level[i]);
      }
    }
  } else if (inside == 1) {
    int p = 0;
    while (side[p] != 0) ++p;
    const int q = next(p), r = prev(p);
    if (side[q] == side[r]) {
      out[n++] = v[p];
      out[n++] = crossing(v[p], v[r], level[q]);
      out[n++] = crossing(v[p], v[q], level[q]);
    } else {
      // The band leaves through both edges of the triangle's far side, so the side from Q to R is
      // cut twice, first at Q's level and then at R's. The order walks round the outline.
      out[n++] = v[p];
      out[n++] = crossing(v[p], v[q], level[q]);
      out[n++] = crossing(v[q], v[r], level[q]);
      out[n++] = crossing(v[q], v[r], level[r]);
      out[n++] = crossing(v[p], v[r], level[r]);
    }
  } else {
    // No vertex inside: a band crossed between a lone vertex S and the two
    // others on the far side of it; nothing when all lie on one side.
    int s = -1;
    for (int i = 0; i < 3; ++i)
      if (side[i] != side[next(i)] && side[i] != side[prev(i)]) s = i;
    if (s >= 0) {
      // The band passes right through, so both edges leaving S are cut at the near and the far
      // limit, giving four points.
      const float other = side[s] > 0 ? low : high;
      out[n++] = crossing(v[s], v[next(s)], level[s]);
      out[n++] = crossing(v[s], v[next(s)], other);
      out[n++] = crossing(v[s], v[prev(s)], other);
      out[n++] = crossing(v[s], v[prev(s)], level[s]);
    }
  }
  for (int i = 0; i < n; ++i) {
    px[i] = out[i].x;
    py[i] = out[i].y;
    pz[i] = out[i].z;
  }
  return n;
}

void GS_3DSUB1(const float x[3], const float y[3], const float z[3], float low, float high,
               int& status) {
  if (st_bad_entry(status, "Subroutine GS_3DSUB1 V0.1 ")) return;
  float px[5], py[5], pz[5];
  const int n = gs_3d_band_polygon(x, y, z, low, high, px, py, pz);
  if (n > 0) GS_3FILLAREA(n, px, py, pz, status);
}

void GS_3DSUB(float height_scale, int nx, int /*ny*/, const float data[], const float xaxis[],
              const float yaxis[], int ix, int iy, bool lines, bool z_colours, bool fill,
              float level_scale, int first_colour, int last_colour, int& status) {
  if (st_bad_entry(status, "Subroutine GS_3DSUB V0.1 ")) return;
  // ix and iy count from 1 and the cell reaches to ix + 1 and iy + 1, so they must stay below the
  // grid dimensions.
  const float x1 = xaxis[ix - 1], x2 = xaxis[ix];
  const float y1 = yaxis[iy - 1], y2 = yaxis[iy];
  const float za = height_scale * data[ma_index(ix, iy, nx)];
  const float zb = height_scale * data[ma_index(ix + 1, iy, nx)];
  const float zc = height_scale * data[ma_index(ix + 1, iy + 1, nx)];
  const float zd = height_scale * data[ma_index(ix, iy + 1, nx)];
  const float qx[] = {x1, x2, x2, x1, x1}, qy[] = {y1, y1, y2, y2, y1};
  const float qz[] = {za, zb, zc, zd, za};

  if (fill && z_colours) {
    float lowest = za, highest = za;
    for (float z : {zb, zc, zd}) {
      if (z < lowest) lowest = z;
      if (z > highest) highest = z;
    }
    const int cmin = colour_level(lowest, level_scale, first_colour, last_colour);
    const int cmax = colour_level(highest, level_scale, first_colour, last_colour);
    // A level_scale of 0 puts finite heights on one level and ends here, before the division by
    // level_scale below.
    if (cmin == cmax) {
      OV_DB_BRASTERMODE.FILL = static_cast<std::uint8_t>(cmin & 0xFF);
      GS_3FILLAREA(4, qx, qy, qz, status);
    } else {
      // Four corners need not lie in one plane, but three do, so heights along a triangle's edges
      // are linear, as crossing() assumes.
      const float mx = 0.5f * (x1 + x2), my = 0.5f * (y1 + y2);
      const float mz = height_scale * 0.25f *
                       (data[ma_index(ix, iy, nx)] + data[ma_index(ix + 1, iy, nx)] +
                        data[ma_index(ix + 1, iy + 1, nx)] + data[ma_index(ix, iy + 1, nx)]);
      // Triangles A D M, C D M, C B M, A B M.
      const int corners[4][2] = {{0, 3}, {2, 3}, {2, 1}, {0, 1}};
      for (int c = cmin; c <= cmax && status == kStatusGood; ++c) {
        OV_DB_BRASTERMODE.FILL = static_cast<std::uint8_t>(c & 0xFF);
        const float k = static_cast<float>(c - first_colour);
        const float low = k / level_scale, high = (k + 1.0f) / level_scale;
        for (const auto& t : corners) {
          const float tx[] = {qx[t[0]], qx[t[1]], mx}, ty[] = {qy[t[0]], qy[t[1]], my};
          const float tz[] = {qz[t[0]], qz[t[1]], mz};
          GS_3DSUB1(tx, ty, tz, low, high, status);
        }
      }
    }
  } else if (fill) {
    GS_3FILLAREA(4, qx, qy, qz, status);
  }
  // Drawn after the fill so that the outline stays on top; the fifth point repeats the first and
  // closes it.
  if (lines) GS_3POLYLINE(5, qx, qy, qz, status);
}
