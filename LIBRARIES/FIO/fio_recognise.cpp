// Format recognition of the graphical input: by extension, by companion
// files beside the chosen file and by a look at its first bytes.
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "fio_bruker.h"
#include "fio_gui_input.h"
#include "fio_streams.h"
#include "io.h"

namespace {

// A blank name is refused before the system is asked. The status is local, so a failed enquiry
// simply counts as "not there" and never reaches the caller. With plain_only the entry must also
// be of type 1.
bool file_exists(const std::string& name, bool plain_only) {
  int status = kStatusGood, type = 0, ret = 0;
  bool exists = false;
  if (io_trim(name).empty()) return false;
  IO_FILEEXIST(name, exists, type, ret, status);
  return status == kStatusGood && exists && (!plain_only || type == 1);
}

// The TDF / ADSC look: 1024 bytes or more, the first of them "{".
void curly_bracket_test(std::string_view file_name, int& retstat, int& status) {
  // RETSTAT ends as 0 when the first byte is "{", 1 when it is another byte, -3 when fewer than
  // 1024 bytes came back, or the open's own code.
  int stream = 0;
  FIO_FILEOPEN(file_name, "READ", retstat, stream, status);
  if (status != kStatusGood) return;
  // A file that does not open is named by the input that follows.
  if (retstat != 0) return;
  std::array<unsigned char, 1024> buffer{};
  int done = 0;
  FIO_FILEPREADC(stream, 0, 1024, 1024, 0, retstat, done, buffer.data());
  // This replaces the read's own code and also keeps the byte test below from running: a 600-byte
  // file that starts with "{" gives -3, not 0.
  if (done != 1024) retstat = -3;
  int close_ret = 0;
  // The close reports into its own variable so that the result in retstat survives. The program
  // has a single input stream, so one left open here would make the next open for input return 2.
  FIO_FILECLOSEC(stream, close_ret);
  if (retstat == 0) retstat = buffer[0] == '{' ? 0 : 1;
}

}  // namespace

// RETSTAT 0 means the first 80 bytes begin with the expected keyword, 1 that they do not, 2 that
// 80 bytes could not be read; a failed open passes on its own code.
void FIO_IS_BRUKER(std::string_view file_name, int& retstat, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IS_BRUKER V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  int stream = 0;
  FIO_FILEOPEN(file_name, "READ", retstat, stream, status);
  if (status != kStatusGood || retstat != 0) return;

  std::array<char, 80> line{};
  int done = 0;
  FIO_FILEPREADC(stream, 0, 80, 80, 0, retstat, done, line.data());
  int close_ret = 0;
  if (retstat != 0 || done != 80) {
    IO_WRITE("WARNING: Error in inputting header line", status);
    retstat = 2;
    FIO_FILECLOSEC(stream, close_ret);
    return;
  }
  std::string key, value;
  int key_ret = 0;
  FIO_IN_KEYBRUKER(std::string_view(line.data(), line.size()), key_ret, key, value, status);
  retstat = 1;
  // The key is compared with its trailing blank, so it must come back from the parser padded to
  // seven characters.
  if (status == kStatusGood && key_ret == 0 && key == "FORMAT ") {
    retstat = 0;
    int version = 0;
    bool converted = false;
    // The conversion gets its own status, so a version that is no number leads to the warning and
    // not to an error for the caller. The file still counts as recognised, since retstat is
    // already 0.
    int local = kStatusGood;
    IO_TOKTI(io_trim(value), converted, version, local);
    if (!converted || version != 86) {
      IO_WRITE("WARNING: The file appears to be a Bruker format file, but the format", status);
      IO_WRITE("         version number appears to have changed !?!?", status);
    }
  }
  FIO_FILECLOSEC(stream, close_ret);
}

void FIO_IS_TAVRO(std::string_view file_name, int& retstat, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IS_TAVRO V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  curly_bracket_test(file_name, retstat, status);
}

void FIO_IS_ADSC(std::string_view file_name, int& retstat, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IS_ADSC V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  curly_bracket_test(file_name, retstat, status);
}

// The tests run in order and the first match ends the search. When none matches, format stays as
// the reset left it. file_name starts as the trimmed input and changes only where a companion file
// has to be opened instead. A bad status on entry leaves result untouched.
void fio_recognise_format(std::string_view file_name, FioRecognition& result, int& status) {
  if (status != kStatusGood) return;
  result = FioRecognition{};
  std::string name = io_trim(file_name);
  result.file_name = name;
  std::string extension;
  IO_EXTENSION(name, extension, status);
  if (status != kStatusGood) return;
  // Only this copy is lowered, so "IMG" and "img" match alike while the file name keeps its case.
  const std::string ext = IO_LOWER(extension);
  auto is = [&](std::initializer_list<const char*> list) {
    for (const char* e : list)
      if (ext == e) return true;
    return false;
  };
  // Returns nothing, which lets "return found(...)" set the format and leave in one statement.
  auto found = [&](const char* format) { result.format = format; };

  if (ext.empty()) {
    std::string companion = name + "hm";
    // Either file of the pair may be chosen. "run1" looks for "run1hm"; "run1hm" with "run1"
    // beside it switches file_name to "run1", and the check below then succeeds on that name. The
    // size test keeps the base from being empty.
    if (name.size() > 2 && name.compare(name.size() - 2, 2, "hm") == 0) {
      const std::string base = name.substr(0, name.size() - 2);
      if (file_exists(base, false)) {
        result.file_name = base;
        companion = base;
      }
    }
    if (file_exists(companion, false)) return found("GAS 2-D DETECTOR (TOLM)");
  }
  // Only the first three characters are tested, so "001" and "001a" both qualify. Digits alone
  // prove nothing, so the header decides, and a file that fails it goes on to the tests below. The
  // casts are needed because isdigit is undefined for negative char values.
  if (ext.size() >= 3 && std::isdigit(static_cast<unsigned char>(ext[0])) &&
      std::isdigit(static_cast<unsigned char>(ext[1])) &&
      std::isdigit(static_cast<unsigned char>(ext[2]))) {
    int ret = 1;
    FIO_IS_BRUKER(name, ret, status);
    if (status != kStatusGood) return;
    if (ret == 0) return found("BRUKER");
  }
  if (is({"_dk", "_ff"})) return found("BRUKER");
  if (is({"gel"})) return found("IMAGEQUANT");
  if (is({"final", "corr", "cor2", "bin", "cor"})) return found("BINARY");
  if (is({"bsl"})) return found("BSL/OTOKO");
  if (is({"cvn"})) return found("CURVINO");
  if (is({"tdf"})) {
    int ret = 1;
    FIO_IS_TAVRO(name, ret, status);
    if (status != kStatusGood) return;
    // Every other result, a file too short or not opened included, falls to the warning and the
    // binary format.
    if (ret == 0) return found("TAVRO");
    result.warning = {"The file has an extension \"tdf\", but is not a",
                      "properly written \"tdf\" file (the first character is",
                      "not open curly bracket \"{\").",
                      "KYTRO will try to input the file as a binary file"};
    return found("BINARY");
  }
  if (is({"image"})) return found("MAR FORMAT");
  if (is({"inf"})) return found("FUJI BAS-2000");
  if (is({"info"})) {
    // The data file beside its header file; without it, the menu.
    const std::string data = name.substr(0, name.size() - 5);
    // The five characters cut off are the dot and "info": "scan.bin.info" looks for "scan.bin". If
    // that is missing, file_name and format stay as they were.
    if (file_exists(data, true)) {
      result.file_name = data;
      found("BINARY");
    }
    return;
  }
  if (is({"img"})) {
    // The stem keeps its dot, so "a.img" gives "a." and the loop tries "a.inf", then "a.INF". Both
    // spellings are needed where file names are case-sensitive. The header found becomes the file
    // to open.
    const std::string stem = name.substr(0, name.size() - 3);
    for (const char* header : {"inf", "INF"}) {
      if (file_exists(stem + header, true)) {
        result.file_name = stem + header;
        return found("FUJI BAS-2000");
      }
    }
    int ret = 1;
    FIO_IS_ADSC(name, ret, status);
    if (status != kStatusGood) return;
    // Without a header file the first byte decides, and any non-zero result, a failed open
    // included, selects the second format.
    return found(ret == 0 ? "ADSC" : "HAMAMATSU PHOTONICS");
  }
  if (is({"kyt"})) return found("KYTRO STANDARD FORMAT");
  if (is({"mar3450", "mar2300", "mar2000", "mar1800", "mar1200", "mar1600"}))
    return found("MAR FORMAT");
  if (is({"osc"})) return found("RIGAKU R-AXIS");
  if (is({"pck"})) return found("MAR-PCK");
  if (is({"pmi"})) return found("PHOTOMETRICS CCD FORMAT");
  if (is({"spe"})) return found("PRINCETON CCD FORMAT");
  if (is({"mccd", "tif", "tiff"})) return found("TIFF");
}
