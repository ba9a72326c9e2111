// GSAS raw data and powder CIF output of one row or column.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"

namespace {

// One row of N points, 2-theta from START in steps of STEP, values given.
struct Scan {
  // The single y value makes the scan an image of one row, n by 1.
  std::vector<float> x, y{0.5f}, data, var;
  // Each x is computed from its index in double and only then narrowed, so rounding does not build
  // up along the scan. Values missing from the list become 0, so an empty list gives n zero
  // counts.
  Scan(int n, double start, double step, std::vector<float> values) : data(std::move(values)) {
    for (int i = 0; i < n; ++i) x.push_back(static_cast<float>(start + step * i));
    data.resize(static_cast<std::size_t>(n), 0.0f);
    var.assign(data.size(), 0.0f);
  }
  int n() const { return static_cast<int>(x.size()); }
};

class RietveldOutput : public ::testing::Test {
 protected:
  // Both writers remember the next row, and the database can hold a WAVELENGTH set by an earlier
  // test. Clearing all of it keeps the proposed row and the CIF wavelength line independent of
  // test order.
  void SetUp() override {
    FIO_GSAS_STATE = {};
    FIO_POWDERCIF_STATE = {};
    int status = kStatusGood;
    io_clear_database(status);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    int status = kStatusGood;
    io_clear_database(status);
    std::filesystem::remove_all(dir_);
  }
  // The GSAS writer at the keyboard: the file name, then the row questions.
  std::string gsas(const Scan& s, const std::string& path, int& retstat, int& status) {
    ConsoleCapture console(path + "\nYES\n1\n");
    std::string output;
    FIO_OUT_GSAS(false, "/data/in.kyt", false, s.n(), 1, 1, 1, s.n(), 1, s.x.data(), s.y.data(),
                 s.data.data(), s.var.data(), "Powder scan", "2-theta", "Row", "Counts", false,
                 output, retstat, status);
    return console.output();
  }
  // The input name matters here because the data block is named after it; the output name is the
  // one typed at the console, p.cif in the test's folder.
  std::string cif(const Scan& s, const std::string& input, int& retstat, int& status) {
    ConsoleCapture console(path("p.cif") + "\nYES\n1\n");
    std::string output;
    FIO_OUT_POWDERCIF(false, input, false, s.n(), 1, 1, 1, s.n(), 1, s.x.data(), s.y.data(),
                      s.data.data(), s.var.data(), "Powder scan", "2-theta", "Row", "Counts", false,
                      output, retstat, status);
    return console.output();
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_ = test_temp_path("powder");
};

// GSAS records are compared at their full 80 characters, trailing blanks included.
std::string pad(std::string s) {
  s.resize(80, ' ');
  return s;
}

TEST_F(RietveldOutput, GsasRecordsOfEightyCharactersWithoutLineEnds) {
  std::vector<float> values;
  for (int i = 1; i <= 25; ++i) values.push_back(static_cast<float>(10 * i));
  values[0] = 1234.6f;   // " 1235." in F6.0
  values[1] = -3.4f;     // "   -3."
  values[2] = 99999.5f;  // needs seven characters
  values[3] = -9999.5f;  // so does its rounded form
  // The eleventh value opens the second data record, where it must show as asterisks like a number
  // too wide for its field.
  values[10] = std::nanf("");
  const Scan s(25, 5.0, 0.02, values);
  int retstat = -1, status = kStatusGood;
  gsas(s, path("a.gsas"), retstat, status);
  ASSERT_EQ(status, kStatusGood);
  ASSERT_EQ(retstat, 0);
  const std::string file = read_file(path("a.gsas"));
  // 25 points at ten a record need 3 data records; with the title and BANK records that is 5 * 80
  // = 400 characters.
  ASSERT_EQ(file.size(), 400u);
  EXPECT_EQ(file.substr(0, 80), pad("Powder scan"));
  // Start and step are in hundredths of a degree: 5.0 becomes 500 and 0.02 becomes 2. The 25 and 3
  // are the points and the data records.
  EXPECT_EQ(file.substr(80, 80),
            pad("BANK    1   25    3 CONST 500.00000   2.00000   0.00000   0.00000 STD"));
  // Each point takes 8 characters, \" 1\" and a six-character number, so ten points fill a record
  // exactly.
  std::string record3 = " 1 1235. 1   -3. 1****** 1****** 1   50.";
  for (int i = 6; i <= 10; ++i)
    record3 += " 1" + std::string(i * 10 >= 100 ? "  " : "   ") + std::to_string(i * 10) + ".";
  EXPECT_EQ(file.substr(160, 80), record3);
  EXPECT_EQ(file.substr(240, 16), " 1****** 1  120.");
  // The last record holds only points 21 to 25 and is filled up with blanks.
  EXPECT_EQ(file.substr(320, 80), pad(" 1  210. 1  220. 1  230. 1  240. 1  250."));
  EXPECT_EQ(file.find('\n'), std::string::npos);
  // The number moves on to the next row.
  EXPECT_EQ(FIO_GSAS_STATE.row, 2);
}

TEST_F(RietveldOutput, GsasRecordCountsAndTheBankStepInHundredthsOfADegree) {
  struct Case {
    int n;
    double start, step;
    std::string bank;
  } cases[] = {
      {20, 10.0, 0.5, "BANK    1   20    2 CONST1000.00000  50.00000   0.00000   0.00000 STD"},
      {2001, 5.0, 0.02, "BANK    1 2001  201 CONST 500.00000   2.00000   0.00000   0.00000 STD"},
      {1, 7.5, 0.0, "BANK    1    1    1 CONST 750.00000   0.00000   0.00000   0.00000 STD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    // The previous case moved the remembered row on to 2, so each case starts afresh.
    FIO_GSAS_STATE = {};
    const Scan s(c.n, c.start, c.step, {});
    int retstat = -1, status = kStatusGood;
    gsas(s, path("b.gsas"), retstat, status);
    ASSERT_EQ(retstat, 0);
    const std::string file = read_file(path("b.gsas"));
    // Adding 9 before dividing rounds the record count up: 2001 points give 201 data records, and
    // 203 records with the two headers.
    EXPECT_EQ(file.size(), 80u * (2 + (c.n + 9) / 10));
    EXPECT_EQ(file.substr(80, 80), pad(c.bank));
  }
}

// An output file that cannot be opened is reported by retstat 1 and a warning while status stays
// good, so the caller can carry on. The remembered row stays at 1, since nothing was written.
TEST_F(RietveldOutput, GsasOpenFailureKeepsTheRunGoing) {
  const Scan s(5, 1.0, 1.0, {});
  int retstat = -1, status = kStatusGood;
  ConsoleCapture console(path("no/such/dir/c.gsas") + "\nYES\n1\n");
  std::string output;
  FIO_OUT_GSAS(false, "in.kyt", false, s.n(), 1, 1, 1, s.n(), 1, s.x.data(), s.y.data(),
               s.data.data(), s.var.data(), "t", "x", "y", "z", false, output, retstat, status);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_EQ(retstat, 1);
  EXPECT_NE(console.output().find("WARNING: Error in opening file"), std::string::npos);
  EXPECT_EQ(FIO_GSAS_STATE.row, 1);
}

TEST_F(RietveldOutput, GsasAlreadyChosenColumnAndItsDimensionChecks) {
  // A region one column wide writes that column against the Y axis.
  const std::vector<float> x{1.0f, 2.0f}, y{20.0f, 20.5f, 21.0f};
  const std::vector<float> data{1, 2, 3, 4, 5, 6};
  // The state asks for rows, yet the region is one column wide and the column is what gets
  // written.
  FIO_GSAS_STATE.output_rows = true;
  FIO_GSAS_STATE.column = 2;
  std::string output = path("col.gsas");
  int retstat = -1, status = kStatusGood;
  // No console answers are supplied: the file name comes in through output and the column from the
  // region. Column 2 of the 2 by 3 data holds elements 1, 3 and 5, that is 2, 4 and 6.
  FIO_OUT_GSAS(true, "in.kyt", true, 2, 3, 2, 1, 2, 3, x.data(), y.data(), data.data(), nullptr,
               "Column", "x", "y", "z", false, output, retstat, status);
  ASSERT_EQ(retstat, 0);
  const std::string file = read_file(output);
  // The scan axis is now y, so the start is 20.0 * 100 = 2000 and the step 0.5 * 100 = 50.
  EXPECT_EQ(file.substr(80, 80),
            pad("BANK    1    3    1 CONST2000.00000  50.00000   0.00000   0.00000 STD"));
  EXPECT_EQ(file.substr(160, 80), pad(" 1    2. 1    4. 1    6."));
  // The remembered column moves on by one even though the image has only two columns.
  EXPECT_EQ(FIO_GSAS_STATE.column, 3);

  status = kStatusGood;
  // A zero first dimension gives error 1 and, in the CIF call below, a zero second dimension gives
  // error 2. Status is set good before each call so that each code comes from its own call.
  FIO_OUT_GSAS(true, "in.kyt", true, 0, 3, 1, 1, 1, 1, x.data(), y.data(), data.data(), nullptr, "",
               "", "", "", false, output, retstat, status);
  EXPECT_EQ(status, kFioBase + 1);
  status = kStatusGood;
  FIO_OUT_POWDERCIF(true, "in.kyt", true, 2, 0, 1, 1, 1, 1, x.data(), y.data(), data.data(),
                    nullptr, "", "", "", "", false, output, retstat, status);
  EXPECT_EQ(status, kFioBase + 2);
}

TEST_F(RietveldOutput, CifFileLineByLine) {
  int ret = 0, status = kStatusGood;
  // The wavelength is stored in metres and written in angstroms, so 1.0e-10 appears as 1.000000 in
  // the file.
  IO_SET_RKEYVALUE("WAVELENGTH", 1.0e-10f, ret, status);
  const Scan s(3, 10.0, 0.25, {100.0f, 2.5f, -7.0f});
  int retstat = -1;
  // The block name is the input name without folder and extension, here run12.
  cif(s, "/any/dir/run12.tif", retstat, status);
  ASSERT_EQ(status, kStatusGood);
  ASSERT_EQ(retstat, 0);
  // The range maximum is the last point, 10 + 2 * 0.25 = 10.5. Negative intensities are kept as
  // they are, and the number of points follows the loop.
  EXPECT_EQ(read_file(path("p.cif")),
            "# Powder CIF file created by KYTRO\n"
            "\n"
            "data_run12\n"
            "\n"
            "_audit_creation_method \"From 2-D detector using KYTRO\"\n"
            "\n"
            "_diffrn_radiation_wavelength   1.000000\n"
            "\n"
            "# Scan information\n"
            "_pd_meas_scan_method  fixed \n"
            "_pd_meas_2theta_range_min   10.000000\n"
            "_pd_meas_2theta_range_max   10.500000\n"
            "_pd_meas_2theta_range_inc    0.250000\n"
            "\n"
            "# 2-Theta Scan Data\n"
            "loop_\n"
            "  _pd_meas_intensity_total\n"
            "    1.0000000E+02\n"
            "    2.5000000E+00\n"
            "   -7.0000000E+00\n"
            "_pd_meas_number_of_points      3\n"
            "\n"
            "#--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--#\n");
  EXPECT_EQ(FIO_POWDERCIF_STATE.row, 2);
}

TEST_F(RietveldOutput, CifWithoutWavelengthWritesAQuestionMark) {
  const Scan s(2, 1.0, 1.0, {});
  int retstat = -1, status = kStatusGood;
  // A name with neither folder nor extension is used whole as the block name. SetUp emptied the
  // database, so no wavelength is known and the CIF mark for an unknown value stands in its place.
  cif(s, "scan", retstat, status);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_EQ(retstat, 0);
  const std::string file = read_file(path("p.cif"));
  EXPECT_NE(file.find("\ndata_scan\n"), std::string::npos);
  EXPECT_NE(file.find("\n_diffrn_radiation_wavelength  ?\n"), std::string::npos);
}

}  // namespace

namespace {

// A CIF reader of its own reads the file back: the loop holds every value
// and the declared number of points agrees.
TEST_F(RietveldOutput, AnIndependentCifReaderReadsTheFile) {
  std::vector<float> values;
  // The last value is 39 * 39 + 0.5 = 1521.5, which the script looks for at index 39.
  for (int i = 0; i < 40; ++i) values.push_back(static_cast<float>(i * i) + 0.5f);
  const Scan s(40, 5.0, 0.1, values);
  int retstat = -1, status = kStatusGood;
  cif(s, "/data/run7.tif", retstat, status);
  ASSERT_EQ(retstat, 0);
  // A failed assert ends Python with a nonzero exit code, which is all the test sees; the text
  // after the comma shows the value found.
  const std::string script =
      "import sys, gemmi\n"
      "block = gemmi.cif.read(sys.argv[1]).sole_block()\n"
      "assert block.name == 'run7', block.name\n"
      "column = list(block.find_loop('_pd_meas_intensity_total'))\n"
      "assert len(column) == 40, len(column)\n"
      "assert abs(float(column[39]) - 1521.5) < 1e-3, column[39]\n"
      "assert block.find_value('_pd_meas_number_of_points') == '40'\n"
      "assert block.find_value('_diffrn_radiation_wavelength') == '?'\n";
  const std::string script_file = path("check.py");
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before Python starts.
  std::ofstream(script_file) << script;
  const std::string command = "/usr/bin/python3 " + script_file + " " + path("p.cif") + " 2>&1";
  // The test needs /usr/bin/python3 with the gemmi module; without either the command returns
  // nonzero and the test fails.
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
