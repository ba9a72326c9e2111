// The keyboard commands of the console utilities (see kyt_utility_commands.h).
#include "kyt_utility_commands.h"

#include "kyt.h"
#include "kyt_calculator.h"
#include "kyt_crystal.h"
#include "kyt_help.h"
#include "kyt_information.h"
#include "kyt_predictor.h"
#include "kyt_text_utilities.h"

// BODY is compared with the full command names, so an abbreviation or an extra blank gives false.
// True says only that the name was recognised: whether the utility succeeded is told by STATUS
// alone.
bool kyt_utility_command(std::string_view body, KytSession& s, std::string& next, int& status) {
  if (body == "BRAGGS' EQUATION") {
    KYT_BRAGG(status);
  } else if (body == "CALCULATOR") {
    KYT_CALCULATOR(status);
  } else if (body == "UNIT CELL PARAMETERS") {
    KYT_RECIPROCAL(status);
  } else if (body == "CONCATENATION") {
    KYT_CONCATENATION(status);
  } else if (body == "DEDUCE FILE SEQUENCE") {
    KYT_FILESEQUENCE(status);
  } else if (body == "I2C") {
    KYT_I2C(status);
  } else if (body == "HELP") {
    KYT_HELP(false, status);
  } else if (body == "CHANGES") {
    KYT_CHANGES(false, status);
  } else if (body == "PREDICTOR") {
    // PREDICTOR reads the data arrays over the data's region and writes its result to the memory
    // arrays, setting the memory's region limits through ME.
    KytComArrays& a = KYT_COM_ARRAYS;
    const DataExtent& e = s.data.extent;
    DataExtent& me = s.memory.extent;
    // Must be read before the predictor runs, so that kyt_memory_bookkeeping learns whether the
    // memory was defined before this command.
    const bool defined_before = s.memory.DEFINED;
    // The user's escape at the prompt writes nothing: the memory stays as
    // it was.
    if (kyt_predictor(false, a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM,
                      a.XAXIS, a.YAXIS, a.DATA, me.XSTRELM, me.YSTRELM, me.XENDELM, me.YENDELM,
                      a.MXAXIS, a.MYAXIS, a.MDATA, status))
      kyt_memory_bookkeeping(body, 0, status, defined_before, s, next);
  } else if (body == "ENTROPY") {
    const KytComArrays& a = KYT_COM_ARRAYS;
    const DataExtent& e = s.data.extent;
    void* block = nullptr;
    // The work array for KYT_ENTROPY holds 131072 integers of 4 bytes, which is 512 KiB, and
    // belongs to this branch: it is released below whatever KYT_ENTROPY reports.
    IO_MALLOC(131072 * sizeof(std::int32_t), block, status);
    KYT_ENTROPY(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA,
                static_cast<std::int32_t*>(block), status);
    if (block != nullptr) {
      // The release has a status of its own, so an error from KYT_ENTROPY neither hinders it nor
      // is replaced by its result.
      int free_status = kStatusGood;
      IO_FREE(block, free_status);
    }
  } else if (body == "INFORMATION") {
    const KytComArrays& a = KYT_COM_ARRAYS;
    const DataExtent& e = s.data.extent;
    const DataExtent& me = s.memory.extent;
    KYT_INFORMATION(a.XMAXDAT, a.YMAXDAT, s.data.DEFINED, s.flags.VARIANCES_EXIST, e.XNUMDAT,
                    e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, s.memory.DEFINED,
                    me.XNUMDAT, me.YNUMDAT, me.XSTRELM, me.YSTRELM, me.XENDELM, me.YENDELM,
                    status);
  } else {
    return false;
  }
  return true;
}
