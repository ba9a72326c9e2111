// The keyboard commands of the console utilities (see kyt_utility_commands.h).
#include "kyt_utility_commands.h"

#include "kyt.h"
#include "kyt_calculator.h"
#include "kyt_crystal.h"
#include "kyt_help.h"
#include "kyt_information.h"
#include "kyt_text_utilities.h"

bool kyt_utility_command(std::string_view body, const KytSession& s, int& status) {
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
