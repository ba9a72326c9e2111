// Point-in-polygon test: set-up into bands of monotone pieces, queries by
// bisection over the levels and along the pieces.
#include "ma_polygon.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "io.h"

namespace {

// Result magnitude for points beyond the levels or without a usable set-up, and the starting value
// of the running minimum distance.
constexpr float kFar = 1.0e38f;
constexpr int kMaxPair = 32767;  // IW holds 2-byte integers

// Read-only view of a polygon and its work arrays, with 1-based accessors.
struct PolygonView {
  int n = 0;
  const float* x = nullptr;
  const float* y = nullptr;
  const float* w = nullptr;
  const std::int16_t* iw = nullptr;
  int liw = 0;
  int offset = 0;  // start of the sections in W
  int lq = 0;      // length of each section

  // Vertex index brought into 1..N by whole turns of N - 1.
  int vertex(int k) const {
    // Vertex N repeats vertex 1, so one turn is N - 1 steps. With N = 5, vertex 0 becomes 4 and
    // vertex 6 becomes 2, while 5 stays 5.
    const int period = n - 1;
    if (period < 1) return 1;
    while (k < 1) k += period;
    while (k > n) k -= period;
    return k;
  }
  float vx(int k) const { return x[vertex(k) - 1]; }
  float vy(int k) const { return y[vertex(k) - 1]; }
  float level(int i) const { return w[offset + i - 1]; }
  // Position on the polygon where piece R ends: the whole part is a vertex and the fraction is the
  // way along the edge that leaves it, so 3.25 is a quarter of the way from vertex 3 to vertex 4.
  float piece_end(int r) const { return w[offset + lq + r - 1]; }
  float right_limit(int r) const { return w[offset + 2 * lq + r - 1]; }
  float left_limit(int r) const { return w[offset + 3 * lq + r - 1]; }
  // For a list entry this is the piece number, positive when the piece rises in Y and negative
  // when it falls. Pair 1 holds the header instead: minus the number of levels, then the number of
  // pieces.
  int first(int pair) const { return iw[2 * (pair - 1)]; }
  // Number of the next pair in the band's list; 0 ends the list and -1 marks a band head not yet
  // taken.
  int second(int pair) const { return iw[2 * (pair - 1) + 1]; }
};

// Splits W into four equal sections: levels, piece ends, right limits, left limits. LW = 400 gives
// LQ = 100 with OPT 1, and LQ = 75 with OPT 2 and N = 50. Set-up and query both call this, so they
// agree only when given the same N, OPT and LW.
void section_layout(int n, int opt, int lw, int& offset, int& lq) {
  offset = opt == 1 ? 0 : 2 * n;
  lq = std::max(0, (lw - offset) / 4);
}

// The last set-up or query, for MA_GA05C, and whether its failure was told.
struct LastPolygon {
  bool defined = false;
  int n = 0, opt = 1, lw = 0, liw = 0;
  const float* w = nullptr;
  const std::int16_t* iw = nullptr;
  const float* x = nullptr;
  const float* y = nullptr;
  bool failure_told = false;
};
LastPolygon last_polygon;

// Keeps the pointers, not copies, so the caller's arrays must still exist when MA_GA05C is used.
// The told flag survives repeated queries on the same work arrays, which limits the failure
// message to one.
void remember(int n, int opt, const float* w, int lw, const std::int16_t* iw, int liw,
              const float* x, const float* y) {
  if (last_polygon.iw != iw || last_polygon.w != w) last_polygon.failure_told = false;
  last_polygon.defined = true;
  last_polygon.n = n;
  last_polygon.opt = opt;
  last_polygon.w = w;
  last_polygon.lw = lw;
  last_polygon.iw = iw;
  last_polygon.liw = liw;
  last_polygon.x = x;
  last_polygon.y = y;
}

const char* failure_reason(int code) {
  switch (code) {
    case 1:
      return "iw IS TOO SMALL";
    case 2:
      return "lnd IS TOO SMALL";
    case 3:
      return "THE DATA IS NOT PERIODIC";
    case 4:
      return "A PIECE END IS NOT FINITE";
    default:
      return "OF NB01 FAILURE";
  }
}

// A positive code in IW(1) is what tells a query that the set-up failed, since a good set-up
// stores minus the level count there. Clearing the told flag lets a new failure in the same arrays
// be reported again.
void fail_setup(std::int16_t* iw, int liw, int code) {
  if (liw >= 1) iw[0] = static_cast<std::int16_t>(code);
  *IO_CONSOLE.out << std::string(32, ' ') << failure_reason(code) << '\n'
                  << " + ERROR RETURN FROM GA05 BECAUSE" << std::endl;
  last_polygon.failure_told = false;
}

// Walks the list of band B and updates RESULT and DMIN; true when the point
// lies exactly on a piece (RESULT is then 0).
bool evaluate_band(const PolygonView& v, int band, int pieces, float xp, float yp, float& result,
                   float& dmin) {
  int count = 0;
  int pair = band;
  // The step limit ends the walk even if the links form a loop, and the range test also stops at a
  // link of -1.
  for (int steps = 0; pair >= 1 && pair <= v.liw && steps < v.liw; ++steps) {
    const int entry = v.first(pair);
    const int r = std::abs(entry);
    const int s = entry < 0 ? -1 : 1;
    if (r >= 1 && r <= pieces) {
      const float right_gap = xp - v.right_limit(r);
      const float left_gap = xp - v.left_limit(r);
      // Right of the whole piece means one crossing to the left, left of it means none; either way
      // the X limits settle it without a search, and the distance is taken to the limit. Only
      // points between the limits need the crossing itself.
      if (right_gap > 0.0f) {
        ++count;
        dmin = std::min(dmin, right_gap);
      } else if (left_gap < 0.0f) {
        dmin = std::min(dmin, -left_gap);
      } else {
        const float pe = v.piece_end(r);
        // A piece starts where the one before it ended; piece 1 starts at the end of the last, as
        // the polygon is closed.
        const float ps = v.piece_end(r == 1 ? pieces : r - 1);
        const int period = v.n - 1;
        // Brackets the piece by whole vertices. With N = 5, a start of 4.5 and an end of 1.5 give
        // LOWER 4 and UPPER 2, and LOWER then drops one turn to 0, which the accessors read as
        // vertex 4.
        int upper = static_cast<int>(pe) + 1;
        if (upper == v.n + 1) upper = v.n;
        int lower = static_cast<int>(ps);
        if (lower >= upper) lower -= period;
        // Bisects for the edge at height YP. Multiplying by S makes one test serve rising and
        // falling pieces. After each step LOWER is brought back to between one turn and one vertex
        // below UPPER, so the gap stays meaningful across the closing vertex.
        for (int guard = 0; upper - lower > 1 && guard < 200; ++guard) {
          const int mid = (lower + upper) / 2;
          const int probe = mid <= 1 ? mid + period : mid;
          if ((yp - v.vy(probe)) * static_cast<float>(s) > 0.0f)
            lower = probe;
          else
            upper = probe;
          while (lower >= upper) lower -= period;
          while (lower < upper - period) lower += period;
        }
        const float xl = v.vx(lower), yl = v.vy(lower);
        const float xc = xl + (yp - yl) * (v.vx(upper) - xl) / (v.vy(upper) - yl);
        const float d = xp - xc;
        if (d > 0.0f) {
          ++count;
          dmin = std::min(dmin, d);
        } else if (d == 0.0f) {
          result = 0.0f;
          return true;
        } else {
          dmin = std::min(dmin, -d);
        }
      }
    }
    pair = v.second(pair);
    if (pair == 0) break;
  }
  // An odd number of crossings to the left means inside. With one piece 2 to the left and one 3 to
  // the right, the count is 1 and the result is +2.
  result = (count % 2 == 1) ? dmin : -dmin;
  return false;
}

void query(float xp, float yp, float& result, int n, int opt, const float* w, int lw,
           const std::int16_t* iw, int liw, const float* x, const float* y) {
  // Set first, so that each early return below reports the point as outside.
  result = -kFar;
  if (liw < 1 || n < 2) return;
  if (iw[0] > 0) {
    // A failed set-up leaves nothing to search: every point is outside.
    if (!last_polygon.failure_told) {
      *IO_CONSOLE.out << "Polygon set-up failed (" << failure_reason(iw[0])
                      << "): every point is taken as outside" << std::endl;
      last_polygon.failure_told = true;
    }
    return;
  }
  PolygonView v;
  v.n = n;
  v.x = x;
  v.y = y;
  v.w = w;
  v.iw = iw;
  v.liw = std::min(liw, kMaxPair);
  section_layout(n, opt, lw, v.offset, v.lq);
  const int levels = -iw[0];
  const int pieces = iw[1];
  if (levels > v.lq || pieces > v.lq || levels > v.liw) return;

  // Finds the lowest level not below YP, with 0 and LEVELS + 1 as limits that are not read. For
  // levels 1, 3, 7 a YP of 4 ends with HI = 3, the band between 3 and 7; a YP of 8, or NaN, ends
  // with HI = 4, outside.
  int lo = 0, hi = levels + 1;
  while (lo + 1 != hi) {
    const int mid = (lo + hi) / 2;
    if (yp <= v.level(mid))
      hi = mid;
    else
      lo = mid;
  }
  float dmin = kFar;
  if (hi == levels + 1) return;
  int on_level;
  if (hi == 1) {
    if (yp != v.level(1)) return;
    on_level = 1;
  } else {
    if (evaluate_band(v, hi, pieces, xp, yp, result, dmin)) return;
    if (yp != v.level(hi)) return;
    on_level = hi;
  }
  // On a level: judged in the band below and the band above; a band beyond
  // the lowest or highest level counts as outside.
  int sprev = -1;
  if (on_level != levels) {
    sprev = result > 0.0f ? 1 : -1;
    if (evaluate_band(v, on_level + 1, pieces, xp, yp, result, dmin)) return;
  }
  // Opposite verdicts below and above mean that the point lies on a horizontal part of the
  // boundary. On the top side of a square the band below says inside and the missing band above
  // counts as outside, so the result is 0.
  if (static_cast<float>(sprev) * result < 0.0f) result = 0.0f;
}

}  // namespace

void MA_GA05A(int n, int opt, float* w, int lw, std::int16_t* iw, int liw, const float* x,
              const float* y, const float* /*c1*/, const float* /*c2*/, const float* /*c3*/) {
  // Done before the checks, so that MA_GA05C also refers to a set-up that failed.
  remember(n, opt, w, lw, iw, liw, x, y);
  if (liw < 1) return;  // nowhere to record anything
  liw = std::min(liw, kMaxPair);
  if (n < 2) return fail_setup(iw, liw, 3);
  if (x[0] != x[n - 1] || y[0] != y[n - 1]) return fail_setup(iw, liw, 3);
  for (int k = 0; k < n; ++k)
    if (!std::isfinite(x[k]) || !std::isfinite(y[k])) return fail_setup(iw, liw, 3);

  int offset, lq;
  section_layout(n, opt, lw, offset, lq);
  float* levels = w + offset;
  float* ends = w + offset + lq;
  float* rights = w + offset + 2 * lq;
  float* lefts = w + offset + 3 * lq;
  auto X = [&](int k) { return x[k - 1]; };
  auto Y = [&](int k) { return y[k - 1]; };
  const int period = n - 1;

  // Turning vertices: Y and vertex number, parked in the limit sections.
  int nt = 0;
  // Starting from the closing edge lets vertex 1 be judged like the others.
  float dyprev = Y(n) - Y(n - 1);
  for (int k = 1; k <= n - 1; ++k) {
    const float dy = Y(k + 1) - Y(k);
    // Equality takes in both ends of a horizontal edge, so all four corners of an upright square
    // are turning vertices.
    if (dy * dyprev <= 0.0f) {
      if (++nt > lq) return fail_setup(iw, liw, 1);
      rights[nt - 1] = Y(k);
      lefts[nt - 1] = static_cast<float>(k);
    }
    dyprev = dy;
  }
  if (nt > liw) return fail_setup(iw, liw, 2);
  // Marks the band heads as free and copies the Y values, because the sort below works in place
  // while the limit section must keep the order along the polygon.
  for (int j = 1; j <= nt; ++j) {
    iw[2 * (j - 1) + 1] = -1;
    levels[j - 1] = rights[j - 1];
  }
  KB01A(levels, nt);
  int m = 0;
  for (int j = 0; j < nt; ++j)
    if (m == 0 || levels[j] != levels[m - 1]) levels[m++] = levels[j];

  // Pieces.  The turning vertices stay in the limit sections until the X
  // limits are computed below.
  std::int16_t* pairs = iw;
  auto pair_first = [&](int p) -> std::int16_t& { return pairs[2 * (p - 1)]; };
  auto pair_second = [&](int p) -> std::int16_t& { return pairs[2 * (p - 1) + 1]; };
  // The walk starts at the last turning vertex, so the first chain runs through the closing vertex
  // to the first one. The exact comparison with the levels works because they are copies of the
  // same Y values.
  float yc = rights[nt - 1];
  int pc = static_cast<int>(lefts[nt - 1]);
  int lev = 1;
  while (lev < m && levels[lev - 1] != yc) ++lev;
  int r = 0;
  // Pairs 1 to M are reserved as list heads of the bands; further entries are taken from here on.
  int next_free = m + 1;
  for (int j = 1; j <= nt; ++j) {
    const float yn = rights[j - 1];
    const int pn_vertex = static_cast<int>(lefts[j - 1]);
    int pn = pn_vertex;
    // Unrolls a chain that passes the closing vertex: with N = 5, from vertex 4 to vertex 1
    // becomes 4 to 5.
    if (pc > pn) pn += period;
    const int s = yn < yc ? -1 : 1;
    for (;;) {
      if (++r > lq || r > kMaxPair) return fail_setup(iw, liw, 1);
      ends[r - 1] = static_cast<float>(pn_vertex);
      if (yc == yn) break;  // horizontal chain: in no band
      lev += s;
      if (lev < 1 || lev > m) return fail_setup(iw, liw, 1);
      const float ynext = levels[lev - 1];
      if (ynext != yn) {
        // Finds the edge of the chain whose far end passes the level, or else the last edge.
        int big_k = pc;
        for (int k = pc;; ++k) {
          big_k = k < n ? k : k - period;
          if (k + 1 >= pn || static_cast<float>(s) * (Y(big_k + 1) - ynext) > 0.0f) break;
        }
        // With Y going from 2 at vertex 3 to 6 at vertex 4, a level of 3 gives 4 + (3 - 6) / 4 =
        // 3.25.
        ends[r - 1] = static_cast<float>(big_k + 1) +
                      (ynext - Y(big_k + 1)) / (Y(big_k + 1) - Y(big_k));
        // Differences of finite vertices can overflow: a piece end that is
        // not a finite position on the polygon cannot be searched.
        if (!(ends[r - 1] >= 1.0f && ends[r - 1] <= static_cast<float>(n)))
          return fail_setup(iw, liw, 4);
      }
      // Band B lies between levels B - 1 and B. Climbing from level 2 to 3 and falling from 3 to 2
      // both give band 3. No piece gets band 1, which leaves pair 1 free for the header.
      const int band = s == 1 ? lev : lev + 1;
      int taker = band;
      // The first piece of a band takes the head pair; a later one is linked to the tail.
      if (pair_second(band) != -1) {
        int p = band;
        while (pair_second(p) != 0) p = pair_second(p);
        if (next_free > liw) return fail_setup(iw, liw, 2);
        pair_second(p) = static_cast<std::int16_t>(next_free);
        taker = next_free++;
      }
      pair_first(taker) = static_cast<std::int16_t>(s * r);
      pair_second(taker) = 0;
      if (ynext == yn) break;
    }
    yc = yn;
    pc = pn_vertex;
  }

  // X limits of each piece.
  auto x_at = [&](float p) {
    int k = static_cast<int>(p);
    const float f = p - static_cast<float>(k);
    while (k >= n) k -= period;
    return X(k) + f * (X(k + 1) - X(k));
  };
  for (int q = 1; q <= r; ++q) {
    float pe = ends[q - 1];
    const float ps = ends[(q == 1 ? r : q - 1) - 1];
    const float xe = x_at(pe), xs = x_at(ps);
    // A piece that passes the closing vertex has its end moved on by one turn, so that the loop
    // below visits the vertices in between. These matter because a piece is monotone in Y but may
    // swing in X beyond both its ends.
    if (ps > pe) pe += static_cast<float>(period);
    float hi = std::max(xs, xe), lo = std::min(xs, xe);
    for (int v = static_cast<int>(ps) + 1; v <= static_cast<int>(pe); ++v) {
      const float xv = X(v >= n ? v - period : v);
      hi = std::max(hi, xv);
      lo = std::min(lo, xv);
    }
    rights[q - 1] = hi;
    lefts[q - 1] = lo;
  }
  // Written last, so success is recorded only once the tables are complete. Both numbers fit 2
  // bytes: M is at most the capped LIW, and R was checked against the same cap.
  iw[0] = static_cast<std::int16_t>(-m);
  iw[1] = static_cast<std::int16_t>(r);
}

void MA_GA05B(float xp, float yp, float& result, int n, int opt, const float* w, int lw,
              const std::int16_t* iw, int liw, const float* x, const float* y, const float* /*c1*/,
              const float* /*c2*/, const float* /*c3*/) {
  // Makes this polygon the current one for MA_GA05C.
  remember(n, opt, w, lw, iw, liw, x, y);
  query(xp, yp, result, n, opt, w, lw, iw, liw, x, y);
}

void MA_GA05C(float xp, float yp, float& result) {
  result = -kFar;
  if (!last_polygon.defined) return;
  const LastPolygon& p = last_polygon;
  query(xp, yp, result, p.n, p.opt, p.w, p.lw, p.iw, p.liw, p.x, p.y);
}

// After each pass the largest remaining value has reached its place, so the next pass stops one
// element earlier.
void KB01A(float* a, int n) {
  for (int pass = 1; pass <= n - 1; ++pass)
    for (int j = 0; j < n - pass; ++j)
      if (a[j] > a[j + 1]) std::swap(a[j], a[j + 1]);
}

// X is kept at a point where F is not positive, and the signed step D leads towards the other end.
// For F(t) = t - 3 on 0 to 4, X starts at 0, moves to 2, then to 3, where F is 0 and the search
// ends.
void NB01A(int& ifail, float a, float b, const std::function<float(float)>& f, float& x, float eps,
           int maxit) {
  const float fa = f(a);
  const float fb = f(b);
  if (fa * fb >= 0.0f) {
    ifail = 1;
    return;
  }
  float d;
  if (fa < 0.0f) {
    x = a;
    d = b - a;
  } else {
    x = b;
    d = a - b;
  }
  for (int i = 0; i < maxit; ++i) {
    d *= 0.5f;
    const float t = x + d;
    const float ft = f(t);
    if (ft <= 0.0f) x = t;
    if (ft == 0.0f || std::fabs(d) < eps) {
      ifail = 2;
      return;
    }
  }
  ifail = 3;
}
