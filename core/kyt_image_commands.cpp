// The keyboard commands of the image-operation workers (see
// kyt_image_commands.h).
#include "kyt_image_commands.h"

#include "kyt.h"

// Compares BODY with the full command names and calls the worker with the session's arrays and
// extents. The workers fall into two groups: those that work on the current data, and those that
// are given the memory arrays to fill and are followed by kyt_memory_bookkeeping. The result says
// whether the name was known, not whether the command succeeded; that is in STATUS. NEXT is passed
// on to the bookkeeping and not otherwise used.
bool kyt_image_command(std::string_view body, KytSession& s, std::string& next, int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  // Read once at entry; no branch here changes the session's flag.
  const bool var = s.flags.VARIANCES_EXIST;
  // A reference, so an extent that a worker changes through its arguments is changed in the
  // session itself.
  DataExtent& e = s.data.extent;
  // Three sizes must be kept apart in the long argument lists: XM and YM are the dimensions of the
  // arrays, XNUMDAT and YNUMDAT the part holding defined data, and XSTRELM to YENDELM the region
  // of interest within that.
  const int xm = a.XMAXDAT, ym = a.YMAXDAT;
  if (body == "CADD") {
    // Unlike the constant division and multiplication below, this call passes neither the variance
    // flag nor the variance array.
    KYT_CADD(xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA, status);
  } else if (body == "CDIVIDE") {
    KYT_CDIV(xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, var, a.DATA, a.VARIANCES,
             status);
  } else if (body == "CMULTIPLY") {
    KYT_CMULT(xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, var, a.DATA, a.VARIANCES,
              status);
  } else if (body == "DIVIDE") {
    // The memory arrays come before the current ones here, while OFFSET/SCALE has them after. The
    // pairs have the same form, so take care over the order when editing either call.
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
  } else if (body == "CREATE DATA") {
    KYT_CREATEDATA(var, xm, ym, e.XNUMDAT, e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM,
                   e.YENDELM, a.XAXIS, a.YAXIS, a.DATA, a.VARIANCES, s.data.TITLE,
                   s.data.XLABEL, s.data.YLABEL, s.data.ZLABEL, status);
    // The data count as defined only after success; a failed or escaped creation leaves the flag
    // as it was.
    if (status == kStatusGood) s.data.DEFINED = true;
  } else if (body == "EXTEND") {
    KYT_EXTEND(false, xm, ym, var, e.XNUMDAT, e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM,
               e.YENDELM, a.XAXIS, a.YAXIS, a.DATA, a.VARIANCES, status);
  } else if (body == "GAUSSIAN") {
    KYT_GAUSSIAN(xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS, a.YAXIS, a.DATA,
                 status);
  } else if (body == "SYMMETRIC FUNCTION") {
    // The memory supplies its data together with its X pixel size and X length, and no Y extent.
    // XM appears twice because it is the X dimension of both arrays, MDATA and DATA.
    KYT_SYMFUN(s.memory.X_PIXEL_SIZE, xm, s.memory.extent.XNUMDAT, a.MDATA, s.data.X_PIXEL_SIZE,
               s.data.Y_PIXEL_SIZE, xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA,
               status);
  } else if (body == "SELECT PIXEL OPERATION") {
    KYT_SELECTPIXEL(xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA, status);
  } else if (body == "SET PIXEL VALUE") {
    // Takes the defined size instead of the region of interest.
    KYT_PIXEL_VALUE(xm, ym, e.XNUMDAT, e.YNUMDAT, a.DATA, status);
  } else if (body == "PIXEL REGION") {
    KYT_PIXELREGION(xm, ym, e.XNUMDAT, e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM,
                    status);
  } else if (body == "1-D INTERPOLATION") {
    // The warning has to come before the worker starts. Both share STATUS, so a bad status from
    // the warning is what the worker is entered with.
    kyt_1dinterpolate_warning(status);
    KYT_1DINTERPOLATE(xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS, a.YAXIS,
                      a.DATA, status);
  } else if (body == "VARIANCES DEFINITION") {
    KYT_VARIANCES(xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA, a.VARIANCES,
                  status);
  } else if (body == "LINEARISE FILM") {
    KYT_LINEARISE(xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, var, a.DATA, a.VARIANCES,
                  status);
  } else if (body == "FUJI LINEARISATION") {
    KYT_FUJI(xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, var, a.DATA, a.VARIANCES,
             status);
  } else if (body == "POLARISATION EFFECT") {
    KYT_POLARISATION(xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, s.data.X_PIXEL_SIZE,
                     s.data.Y_PIXEL_SIZE, var, a.DATA, a.VARIANCES, status);
  } else if (body == "STATISTICS") {
    KYT_STATISTICS(xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS, a.YAXIS, a.DATA,
                   status);
  } else if (body == "OFFSET/SCALE") {
    KYT_OFFSET(xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, var, a.DATA, a.VARIANCES,
               a.MDATA, a.MVARIANCES, status);
  } else if (body == "FLIP") {
    KYT_FLIP(var, xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA, a.VARIANCES,
             status);
  } else if (body == "AXES SCALES") {
    // Passes the axis arrays and no data or variances.
    KYT_AXESSCALES(false, xm, ym, e.XNUMDAT, e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM,
                   e.YENDELM, a.XAXIS, a.YAXIS, status);
  } else if (body == "MOVE/ROTATE") {
    DataDescriptor& m = s.memory;
    DataExtent& me = m.extent;
    // Starts as 1, not completed; 0 stands for completed. A worker that returns early without
    // touching it is therefore taken as not having finished.
    int completion = 1;
    KYT_MOVE(xm, ym, a.XAXIS, a.YAXIS, a.DATA, a.VARIANCES, e.XSTRELM, e.YSTRELM, e.XENDELM,
             e.YENDELM, var, s.data.X_PIXEL_SIZE, s.data.Y_PIXEL_SIZE, completion, a.MXAXIS,
             a.MYAXIS, a.MDATA, a.MVARIANCES, me.XSTRELM, me.YSTRELM, me.XENDELM, me.YENDELM,
             status);
    // Only a completed move describes the memory anew.
    if (status == kStatusGood && completion == 0)
      kyt_memory_bookkeeping(body, completion, status, m.DEFINED, s, next);
  } else if (body == "REBIN" || body == "RE-BIN") {
    DataDescriptor& m = s.memory;
    DataExtent& me = m.extent;
    // KYT_REBIN is not handed the memory's defined flag, so this value still equals m.DEFINED when
    // the bookkeeping receives it.
    const bool defined_before = m.DEFINED;
    int completion = 1;
    KYT_REBIN(false, s.data.X_PIXEL_SIZE, s.data.Y_PIXEL_SIZE, xm, ym, a.XAXIS, a.YAXIS, a.DATA,
              a.VARIANCES, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, var, completion,
              a.MXAXIS, a.MYAXIS, a.MDATA, a.MVARIANCES, me.XSTRELM, me.YSTRELM, me.XENDELM,
              me.YENDELM, me.XNUMDAT, me.YNUMDAT, m.X_PIXEL_SIZE, m.Y_PIXEL_SIZE, status);
    // Called whatever the outcome, unlike in the neighbouring branches: COMPLETION and STATUS go
    // along as arguments, and telling success from failure is left to the bookkeeping.
    kyt_memory_bookkeeping(body, completion, status, defined_before, s, next);
  } else if (body == "TRANSPOSE" || body == "REFLECT") {
    DataDescriptor& m = s.memory;
    DataExtent& me = m.extent;
    // Has to be read before the worker runs, because m.DEFINED is among the worker's arguments and
    // may have changed by the time the old value is needed.
    const bool defined_before = m.DEFINED;
    int completion = 1;
    // The two calls are alike except that KYT_REFLECT also takes the pixel sizes of the current
    // data, ahead of COMPLETION.
    if (body == "TRANSPOSE")
      KYT_TRANSPOSE(false, xm, ym, a.XAXIS, a.YAXIS, a.DATA, a.VARIANCES, e.XNUMDAT,
                    e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, s.data.TITLE,
                    s.data.XLABEL, s.data.YLABEL, s.data.ZLABEL, var, completion, m.DEFINED,
                    a.MXAXIS, a.MYAXIS, a.MDATA, a.MVARIANCES, me.XNUMDAT, me.YNUMDAT,
                    me.XSTRELM, me.YSTRELM, me.XENDELM, me.YENDELM, m.TITLE, m.XLABEL,
                    m.YLABEL, m.ZLABEL, status);
    else
      KYT_REFLECT(false, xm, ym, a.XAXIS, a.YAXIS, a.DATA, a.VARIANCES, e.XNUMDAT, e.YNUMDAT,
                  e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, s.data.TITLE, s.data.XLABEL,
                  s.data.YLABEL, s.data.ZLABEL, var, s.data.X_PIXEL_SIZE, s.data.Y_PIXEL_SIZE,
                  completion, m.DEFINED, a.MXAXIS, a.MYAXIS, a.MDATA, a.MVARIANCES, me.XNUMDAT,
                  me.YNUMDAT, me.XSTRELM, me.YSTRELM, me.XENDELM, me.YENDELM, m.TITLE,
                  m.XLABEL, m.YLABEL, m.ZLABEL, status);
    // With a good status the bookkeeping is called even if COMPLETION is still 1, and receives
    // that value. With a bad one the defined flag gets its earlier value back.
    if (status == kStatusGood)
      kyt_memory_bookkeeping(body, completion, status, defined_before, s, next);
    else
      m.DEFINED = defined_before;
  } else if (body == "HISTOGRAM" || body == "AUTOCORRELATION" || body == "POWER SPECTRUM" ||
             body == "MEDIAN FILTER" || body == "BLUR" || body == "SPATIAL FILTERING" ||
             body == "SURFACE INTERPOLATION") {
    DataDescriptor& m = s.memory;
    DataExtent& me = m.extent;
    // Kept for both outcomes: the bookkeeping is told the earlier state after success, and the
    // flag is reset to it after failure. Some of the workers below are handed m.DEFINED itself.
    const bool defined_before = m.DEFINED;
    if (body == "MEDIAN FILTER") {
      // This worker, the blur and the spatial filter are handed the memory's data and variance
      // arrays but nothing of its extent, axes or titles.
      KYT_MEDIANFILTER(false, xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, var, a.DATA,
                       a.VARIANCES, a.MDATA, a.MVARIANCES, status);
    } else if (body == "BLUR") {
      KYT_BLUR(false, xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, var, a.DATA,
               a.VARIANCES, a.MDATA, a.MVARIANCES, status);
    } else if (body == "SPATIAL FILTERING") {
      KYT_SPATIALFILTER(xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, var, a.DATA,
                        a.VARIANCES, a.MDATA, a.MVARIANCES, status);
    } else if (body == "SURFACE INTERPOLATION") {
      KYT_SURFACE(xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA, a.XAXIS, a.YAXIS,
                  s.data.TITLE, s.data.XLABEL, s.data.YLABEL, s.data.ZLABEL, var, m.DEFINED,
                  a.MDATA, a.MVARIANCES, status);
    } else if (body == "HISTOGRAM") {
      // Here the memory's region, axes and labels are passed along with its data, but no variances
      // from either side.
      KYT_HISTOGRAM(false, xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA,
                    s.data.TITLE, me.XSTRELM, me.YSTRELM, me.XENDELM, me.YENDELM, a.MDATA,
                    a.MXAXIS, a.MYAXIS, m.TITLE, m.XLABEL, m.YLABEL, m.ZLABEL, status);
    } else {
      // The pointer works because both workers take the same arguments; changing the signature of
      // one alone breaks this line. The last branch is reached by elimination: a name added to the
      // outer condition without a branch of its own would run KYT_AUTOCORRELATION.
      auto* worker = body == "POWER SPECTRUM" ? &KYT_POWERSPEC : &KYT_AUTOCORRELATION;
      worker(false, xm, ym, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS, a.YAXIS, a.DATA,
             m.DEFINED, me.XNUMDAT, me.YNUMDAT, me.XSTRELM, me.YSTRELM, me.XENDELM, me.YENDELM,
             a.MXAXIS, a.MYAXIS, a.MDATA, m.TITLE, m.XLABEL, m.YLABEL, m.ZLABEL, status);
    }
    // A worker that failed or was escaped leaves the memory's description
    // (and its defined flag) as they were.
    if (status == kStatusGood)
      kyt_memory_bookkeeping(body, 0, status, defined_before, s, next);
    else
      m.DEFINED = defined_before;
  } else {
    // Nothing has been called or changed at this point, so the caller is free to look for the name
    // elsewhere.
    return false;
  }
  // Reached for a known name even if its worker failed, so the caller must test STATUS separately.
  return true;
}
