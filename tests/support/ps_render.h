// Test support: renders a PostScript file with Ghostscript on A4 paper and
// reads the pages back as RGB pixels.
//
// The check run is the one a printer set-up would make: png16m output with
// the paper fixed to A4; its exit code, standard error and the number of
// page images are returned.  A second run of the same file writes raw PPM
// pages, which are read for pixel probes.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

struct PsPage {
  int width = 0, height = 0, dpi = 0;
  std::vector<std::uint8_t> rgb;
  // The colour at the paper point (U, V) in tenths of a point from the
  // bottom left corner of the paper.
  std::array<int, 3> at(double u, double v) const {
    const int x = static_cast<int>(u / 10.0 * dpi / 72.0);
    const int y = height - 1 - static_cast<int>(v / 10.0 * dpi / 72.0);
    if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
    const std::size_t k = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) * 3;
    return {rgb[k], rgb[k + 1], rgb[k + 2]};
  }
};

struct PsRender {
  int exit_code = -1;
  std::string errors;  // what Ghostscript wrote on standard error
  int png_pages = 0;   // page images of the png16m run
  std::vector<PsPage> pages;
};

namespace ps_render_detail {

inline std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool read_ppm(const std::filesystem::path& path, int dpi, PsPage& page) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  in >> magic;
  if (magic != "P6") return false;
  int values[3] = {0, 0, 0};
  for (int& v : values) {
    in >> std::ws;
    while (in.peek() == '#') {
      std::string comment;
      std::getline(in, comment);
      in >> std::ws;
    }
    in >> v;
  }
  in.get();
  page.width = values[0];
  page.height = values[1];
  page.dpi = dpi;
  page.rgb.resize(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height) * 3);
  in.read(reinterpret_cast<char*>(page.rgb.data()), static_cast<std::streamsize>(page.rgb.size()));
  return static_cast<bool>(in);
}

}  // namespace ps_render_detail

inline PsRender ps_render(const std::filesystem::path& file, int dpi = 36) {
  namespace fs = std::filesystem;
  PsRender result;
  const fs::path dir = fs::path(file).concat("_render");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string common = "gs -dSAFER -dBATCH -dNOPAUSE -sPAPERSIZE=a4 -dFIXEDMEDIA -r" +
                             std::to_string(dpi) + " ";
  const std::string check = common + "-sDEVICE=png16m -sOutputFile=" + (dir / "page%d.png").string() +
                            " " + file.string() + " > " + (dir / "out.txt").string() + " 2> " +
                            (dir / "err.txt").string();
  const int code = std::system(check.c_str());
  result.exit_code = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
  result.errors = ps_render_detail::slurp(dir / "err.txt");
  while (fs::exists(dir / ("page" + std::to_string(result.png_pages + 1) + ".png")))
    ++result.png_pages;
  const std::string raw = common + "-q -sDEVICE=ppmraw -sOutputFile=" +
                          (dir / "page%d.ppm").string() + " " + file.string() + " > /dev/null 2>&1";
  if (std::system(raw.c_str()) != 0) return result;
  for (int k = 1;; ++k) {
    const fs::path page = dir / ("page" + std::to_string(k) + ".ppm");
    if (!fs::exists(page)) break;
    PsPage p;
    if (!ps_render_detail::read_ppm(page, dpi, p)) break;
    result.pages.push_back(std::move(p));
  }
  fs::remove_all(dir);
  return result;
}
