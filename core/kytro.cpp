// KYTRO: 2-D detector calibration and correction, file re-formatting and
// 2-D fitting.  The program itself; everything it does is in the application
// libraries (kytro_core and the layers below it).

#include "kyt_main.h"

int main() { return KYTRO(); }
