// INFORMATION: the sizes of the program arrays, whether variances exist,
// and the defined size and region of interest of the current data and of
// the memory, as console lines.
#pragma once

void KYT_INFORMATION(int xmaxdat, int ymaxdat, bool data_defined, bool variances_exist,
                     int xnumdat, int ynumdat, int xstrelm, int ystrelm, int xendelm,
                     int yendelm, bool memory_defined, int mxnumdat, int mynumdat, int mxstrelm,
                     int mystrelm, int mxendelm, int myendelm, int& status);
