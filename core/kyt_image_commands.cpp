// The keyboard commands of the image-operation workers (see
// kyt_image_commands.h).
#include "kyt_image_commands.h"

#include "kyt.h"

bool kyt_image_command(std::string_view body, KytSession& s, std::string& next, int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  const bool var = s.flags.VARIANCES_EXIST;
  DataExtent& e = s.data.extent;
  const int xm = a.XMAXDAT, ym = a.YMAXDAT;
  if (body == "CADD") {
    KYT_CADD(xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA, status);
  } else if (body == "CDIVIDE") {
    KYT_CDIV(xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, var, a.DATA, a.VARIANCES,
             status);
  } else if (body == "CMULTIPLY") {
    KYT_CMULT(xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, var, a.DATA, a.VARIANCES,
              status);
  } else if (body == "DIVIDE") {
    KYT_DIVIDE(xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, var, a.MDATA, a.MVARIANCES,
               a.DATA, a.VARIANCES, status);
  } else if (body == "LOGARITHM") {
    KYT_LOGARITHM(false, xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, var, a.DATA,
                  a.VARIANCES, status);
  } else if (body == "NORMALISE") {
    KYT_NORMALISE(xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, var, a.DATA, a.VARIANCES,
                  status);
  } else if (body == "RAISE TO A POWER") {
    KYT_POWER(false, xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, var, a.DATA,
              a.VARIANCES, status);
  } else if (body == "THRESHOLD") {
    KYT_THRESHOLD(false, xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA, status);
  } else {
    return false;
  }
  (void)next;
  return true;
}
