// Fuzz target: the three format sniffers of the graphical input (Bruker,
// TDF, ADSC) and the recognition over a file of any bytes under numbered,
// ".tdf" and ".img" names.  None may crash or leave the input stream open.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fio.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  ConsoleCapture console;
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  for (const char* name : {"frame.001", "image.tdf", "image.img"}) {
    const std::string path = fuzz_scratch_file(name, text).string();
    int status = ST_GOOD(), ret = -9;
    FIO_IS_BRUKER(path, ret, status);
    FIO_IS_TAVRO(path, ret, status);
    FIO_IS_ADSC(path, ret, status);
    FioRecognition found;
    fio_recognise_format(path, found, status);
    if (status != ST_GOOD()) __builtin_trap();
    if (FIO_STREAMS.in_open) __builtin_trap();
  }
  return 0;
}
