// Test support: names for scratch files and folders under the system's
// temporary folder, unique to the process and the running test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// <tmp>/kytro_<PREFIX>_<pid>_<test name>
inline std::filesystem::path test_temp_path(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::filesystem::temp_directory_path() /
         ("kytro_" + prefix + "_" + std::to_string(::getpid()) + "_" +
          (info ? std::string(info->name()) : std::string("none")));
}

// The whole content of a (small) file, byte for byte; empty when it cannot
// be read.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
