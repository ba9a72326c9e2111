// Macro recording (with its pending last line) and macro playback.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "console_capture.h"
#include "io.h"

namespace fs = std::filesystem;

namespace {

fs::path temp_path(const std::string& name) {
  return fs::temp_directory_path() / ("kytro_mac_" + std::to_string(::getpid()) + "_" + name);
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(MacroOutStream, LastLineWaitsAndOnlyItCanBeTakenBack) {
  const fs::path file = temp_path("pending.mac");
  MacroOutStream& out = IO_UNITS.macro_out;
  out.discard();
  out.open(file);
  ASSERT_TRUE(out.is_open());
  out << "header\n";
  out.commit();
  out << "first\n" << "second\n";
  out.flush();
  EXPECT_EQ(read_file(file), "header\nfirst\n");  // "second" still pending
  out.step_back();
  out.step_back();  // nothing pending: "first" stays
  out << "replaced\n";
  int status = ST_GOOD();
  IO_WRITENA_FILE(41, "partial", status);  // a line without its end yet
  out.close();
  EXPECT_FALSE(out.is_open());
  EXPECT_EQ(read_file(file), "header\nfirst\nreplaced\npartial");
  fs::remove(file);
}

}  // namespace
