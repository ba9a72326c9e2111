// Flat fields from a flood-field image, and the image-intensifier check.
//
// FLAT-FIELD CORRECTION (KYT_FLATFIELD) turns the image of a small source at
// the sample position into a flat field: the fall-off with obliquity and
// distance (k^3, k = 1 / cos(2-theta)), the extra absorption of the
// sensitive layer along oblique paths (A, divided out) and the source's own
// emission against angle (a scan read from a text file and fitted by the
// interactive polynomial fit) are removed with one radial profile, the
// factor for each whole-pixel radius, looked up per pixel.
//
// XRII FLAT-FIELD (KYT_XRIIFLATFIELD) asks for a two-shell model of a curved
// image-intensifier entrance and checks that a ray from the source reaches
// the detection layer at every angle the region needs; it computes no
// correction and never changes the image.
#pragma once

// Over the region of DATA (XMAXDAT x YMAXDAT), in place.  X_PIXEL_SIZE,
// Y_PIXEL_SIZE (metres) come back as typed, also when a later step fails.
// A user escape or failure at the file, the fit or a prompt, a centre so far
// away that the profile would not fit in memory, or a fitted emission not
// above 0 within the radius needed leave the data unchanged.  The on-axis
// absorption is kept for the run.
void KYT_FLATFIELD(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* x_axis, const float* y_axis, float& x_pixel_size,
                   float& y_pixel_size, float* data, int& status);

// The radial profile, NB + 1 values: element n + 1 for a radius of n X
// pixels, k^3 E0 / (E A) with theta = atan2(n x pixel size, D), k = 1 /
// cos theta, A = (1 - (1 - a)^k) / a (1 for a not above 1.0e-6), E the
// fitted emission at theta in degrees (FIRST..LAST the fitted range) and E0
// at 0 degrees; element 1 is 1.0.  False, after a warning, when the fitted
// emission is not above 0 at a needed angle (PROFILE then undefined).
bool KYT_CALPROFILE(float first_angle, float last_angle, int max_coefficients, int order,
                    const float* coefficients, float distance, float x_pixel_size,
                    float absorption, int nb, float* profile, int& status);

// Multiplies every pixel (i, j) of the region by the profile at its radius
// from (CENTRE_X, CENTRE_Y) in X pixels, rounded to a whole number and
// limited to 0..NB.
void KYT_CALFLATFIELD(int nb, const float* profile, float centre_x, float centre_y,
                      float x_pixel_size, float y_pixel_size, int xmaxdat, int ymaxdat,
                      int xstrelm, int ystrelm, int xendelm, int yendelm, float* data,
                      int& status);

// Multiplies VALUES(1..N) by the linear ramp 1.0 at AXIS(1) to FACTOR at
// AXIS(N).
void KYT_FLTFIELD(int declared_length, int n, float factor, const float* axis, float* values,
                  int& status);

// The two-shell check; the image is never changed.  The model values and the
// centre (first proposed in the middle of the region) are kept for the run;
// pixel sizes of exactly 0.0 are proposed as 150 microns; the typed pixel
// sizes come back in metres.
void KYT_XRIIFLATFIELD(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                       int yendelm, float& x_pixel_size, float& y_pixel_size, const float* data,
                       int& status);

// Forgets the on-axis absorption and the image-intensifier model kept, as at
// the start of a run.
void kyt_flatfield_new_run();

// For each angular step of one pixel along the outer detection surface (out
// to NB steps, at most half a turn) checks that the line from the source at
// R2 + D on the axis through that point meets the inner detection surface;
// the first impossible geometry is reported and ends the check (the status
// stays good).  Code 1 for NB not above 0.
void KYT_CALABSORPTION(float r1, float t1, float absorption1, float r2, float t2,
                       float absorption2, float distance, float x_pixel_size, int nb,
                       float* profile, int& status);

// The number of radial steps for a centre and region: trunc(R) + 1, R the
// largest distance from the centre to the region's corners (element numbers
// as coordinates), computed in double precision; -1 when it is not finite or
// above LIMIT.
long long kyt_profile_steps(float centre_x, float centre_y, int xstrelm, int ystrelm,
                            int xendelm, int yendelm, long long limit);
