// Test support: the window workstation of OvWindowTest plus a PostScript
// workstation (identifier 2) writing a scratch file on unit 17, activated in
// place of the window as printing does.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ov.h"
#include "ov_window_fixture.h"
#include "temp_file.h"

class OvPsTest : public OvWindowTest {
 protected:
  void TearDown() override {
    int s = ST_GOOD();
    if (ov_find_ps()) OV_CLOSE_WK(2, s);
    io_close_unit(17, s);
    std::filesystem::remove(path);
    OvWindowTest::TearDown();
  }
  static bool ov_find_ps() { return OV_DB_OPENWK.NUM_PS > 0; }

  // Opens workstation 2 of TYPE on a new file and makes it the only active one.
  void open_ps(int type) {
    path = test_temp_path("ps").concat(".ps");
    std::string name = path.string();
    int retstat = 1;
    IO_OPEN_ASCIIFILE(false, "WRITE", 17, name, retstat, status);
    ASSERT_EQ(retstat, 0);
    OV_OPEN_WK(2, 17, type, status);
    OV_DEACTIVATE_WK(1, status);
    OV_ACTIVATE_WK(2, status);
    ASSERT_EQ(status, ST_GOOD());
    opened = lines().size();
  }
  // Every line of the file so far.
  std::vector<std::string> lines() {
    IO_TEXT_UNITS.file[17].flush();
    std::istringstream in(read_file(path));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // The lines written since the workstation was opened (or since MARK).
  std::vector<std::string> since(std::size_t mark) {
    auto all = lines();
    return {all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()};
  }
  std::vector<std::string> body() { return since(opened); }
  // Ends the page and closes the file (the page set-up after the last
  // showpage replaced by the end line, as printing closes it).
  void finish() {
    int s = ST_GOOD();
    OV_UPDATE(2, 0, s);
    OV_CLOSE_WK(2, s);
    io_close_unit(17, s);
    auto all = lines();
    all.pop_back();
    std::ofstream out(path);
    for (const auto& line : all) out << line << '\n';
    out << "% End of PostScript file\n";
  }

  std::filesystem::path path;
  std::size_t opened = 0;
};
