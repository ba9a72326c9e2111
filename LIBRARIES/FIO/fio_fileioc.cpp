// The stream level of the byte streams: one input and one output stream.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <vector>

#include "fio_byteorder.h"
#include "fio_streams.h"
#include "io.h"
#include "io_data_files.h"

FioStreams FIO_STREAMS;

namespace {

// The stream level's own messages go straight to the console (and the
// window's sink).
void console_line(const char* text) {
  if (IO_CONSOLE.out != nullptr) io_console_line(text);
}

bool valid_counts(int max_bytes, int num_bytes) {
  return num_bytes >= 0 && num_bytes <= max_bytes;
}

// One library read, repeated over interrupted calls; the count read.
std::size_t read_bytes(std::FILE* file, void* buffer, std::size_t count) {
  return std::fread(buffer, 1, count, file);
}

// The file read ahead: its name and its bytes, read by a background task
// until they are first needed, then kept for every opening of that name
// until the next read-ahead or the drop.
struct ReadAhead {
  std::string path;
  std::future<std::optional<std::vector<char>>> pending;
  std::optional<std::vector<char>> bytes;
  bool memory_stream = false;  // the input stream reads BYTES
};
ReadAhead g_read_ahead;

std::optional<std::vector<char>> read_whole_file(const std::string& path) {
  try {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::vector<char> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(bytes.data(), size)) return std::nullopt;
    return bytes;
  } catch (...) {
    return std::nullopt;
  }
}

// The input stream over the bytes read ahead for PATH, or null.
std::FILE* open_read_ahead(const std::string& path) {
  ReadAhead& r = g_read_ahead;
  if (r.path.empty() || r.path != path) return nullptr;
  if (r.pending.valid()) r.bytes = r.pending.get();
  if (!r.bytes || r.bytes->empty()) return nullptr;
  std::FILE* file = fmemopen(r.bytes->data(), r.bytes->size(), "r");
  r.memory_stream = file != nullptr;
  return file;
}

}  // namespace

void fio_read_ahead(std::string_view name) {
  fio_read_ahead_drop();
  const std::string path(name.substr(0, name.find('\0')));
  if (path.empty()) return;
  try {
    g_read_ahead.pending = std::async(std::launch::async, read_whole_file, path);
    g_read_ahead.path = path;
  } catch (...) {
    // No thread to be had: the file is read when it is opened.
  }
}

void fio_read_ahead_drop() {
  ReadAhead& r = g_read_ahead;
  // Bytes under an open input stream stay until it is closed.
  if (r.memory_stream) return;
  if (r.pending.valid()) r.pending.wait();
  r.pending = {};
  r.bytes.reset();
  r.path.clear();
}

std::int64_t fio_input_stream_size() {
  if (!FIO_STREAMS.in_open || FIO_STREAMS.in == nullptr) return -1;
  if (g_read_ahead.memory_stream && g_read_ahead.bytes)
    return static_cast<std::int64_t>(g_read_ahead.bytes->size());
  struct stat st {};
  if (fstat(fileno(FIO_STREAMS.in), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

const std::uint8_t* fio_input_memory(std::int64_t offset, std::int64_t count) {
  const ReadAhead& r = g_read_ahead;
  if (!FIO_STREAMS.in_open || !r.memory_stream || !r.bytes || offset < 0 || count < 0 ||
      offset > static_cast<std::int64_t>(r.bytes->size()) - count)
    return nullptr;
  return reinterpret_cast<const std::uint8_t*>(r.bytes->data()) + offset;
}

void FIO_FILEOPENC(std::string_view name, int mode, int& retstat, int& stream_id) {
  if (mode < kFioRead || mode > kFioWriteAscii) {
    retstat = 1;
    return;
  }
  const bool input = mode == kFioRead || mode == kFioReadAscii;
  if ((input && FIO_STREAMS.in_open) || (!input && FIO_STREAMS.out_open)) {
    retstat = 2;
    return;
  }
  const std::size_t nul = name.find('\0');
  const std::string path(name.substr(0, nul));
  static constexpr const char* kModes[] = {"rb", "wb", "r", "w"};
  std::FILE* file = input ? open_read_ahead(path) : nullptr;
  if (file == nullptr) file = std::fopen(path.c_str(), kModes[mode - 1]);
  // A folder opens for reading but holds no bytes to read: it does not open
  // here, so that its reader names it before it asks anything more.
  struct stat st {};
  if (file != nullptr && input && fstat(fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(file);
    file = nullptr;
  }
  if (file == nullptr) {
    retstat = 3;
    return;
  }
  if (input) {
    io_note_file_read(path);
    FIO_STREAMS.in = file;
    FIO_STREAMS.in_open = true;
    FIO_STREAMS.in_id = kFioInputStream;
  } else {
    FIO_STREAMS.out = file;
    FIO_STREAMS.out_open = true;
    FIO_STREAMS.out_id = kFioOutputStream;
    FIO_STREAMS.out_error = 0;
  }
  stream_id = input ? kFioInputStream : kFioOutputStream;
  retstat = 0;
}

void FIO_FILECLOSEC(int stream_id, int& retstat) {
  if (stream_id == FIO_STREAMS.in_id) {
    if (!FIO_STREAMS.in_open) {
      retstat = 2;
      return;
    }
    std::fclose(FIO_STREAMS.in);
    FIO_STREAMS.in = nullptr;
    FIO_STREAMS.in_open = false;
    g_read_ahead.memory_stream = false;
    retstat = 0;
  } else if (stream_id == FIO_STREAMS.out_id) {
    if (!FIO_STREAMS.out_open) {
      retstat = 2;
      return;
    }
    // What is still buffered is written out by the close, which may fail
    // as any write.
    errno = 0;
    const bool closed = std::fclose(FIO_STREAMS.out) == 0;
    if (!closed && FIO_STREAMS.out_error == 0) FIO_STREAMS.out_error = errno != 0 ? errno : EIO;
    FIO_STREAMS.out = nullptr;
    FIO_STREAMS.out_open = false;
    retstat = closed ? 0 : 3;
  } else {
    retstat = 1;
  }
}

void FIO_FILEREADC(int stream_id, int max_bytes, int num_bytes, int swap_code, int& retstat,
                   int& num_done, void* buffer) {
  if (!valid_counts(max_bytes, num_bytes) || stream_id != FIO_STREAMS.in_id ||
      stream_id != kFioInputStream) {
    retstat = 1;
    return;
  }
  if (!FIO_STREAMS.in_open) {
    console_line("WARNING: Input file is not open");
    retstat = 2;
    return;
  }
  const std::size_t done =
      num_bytes > 0 ? read_bytes(FIO_STREAMS.in, buffer, static_cast<std::size_t>(num_bytes)) : 0;
  num_done = static_cast<int>(done);
  if (done == 0 && num_bytes > 0) {
    console_line("WARNING: End of file encoutered");
    num_done = 0;
    retstat = 3;
    return;
  }
  if (static_cast<int>(done) < num_bytes) {
    char text[96];
    std::snprintf(text, sizeof text, "WARNING: %i bytes input instead of %i requested",
                  static_cast<int>(done), num_bytes);
    console_line(text);
    retstat = 5;
  } else {
    retstat = 0;
  }
  fio_swap_units(buffer, done, swap_code);
}

void FIO_FILEPREADC(int stream_id, std::int64_t byte_offset, int max_bytes, int num_bytes,
                    int swap_code, int& retstat, int& num_done, void* buffer) {
  if (!valid_counts(max_bytes, num_bytes) || stream_id != FIO_STREAMS.in_id ||
      stream_id != kFioInputStream) {
    retstat = 1;
    return;
  }
  if (!FIO_STREAMS.in_open) {
    retstat = 2;
    return;
  }
  if (byte_offset < 0 || fseeko(FIO_STREAMS.in, static_cast<off_t>(byte_offset), SEEK_SET) != 0) {
    retstat = 4;
    return;
  }
  num_done = 0;
  if (num_bytes == 0) {
    retstat = 0;
    return;
  }
  const std::size_t done = read_bytes(FIO_STREAMS.in, buffer, static_cast<std::size_t>(num_bytes));
  num_done = static_cast<int>(done);
  if (done == 0) {
    retstat = 3;
    return;
  }
  retstat = static_cast<int>(done) < num_bytes ? 5 : 0;
  fio_swap_units(buffer, done, swap_code);
}

void FIO_ASCIIREADC(int stream_id, int max_chars, int& retstat, std::string& line) {
  if (stream_id != FIO_STREAMS.in_id || stream_id != kFioInputStream || max_chars < 2) {
    retstat = 1;
    return;
  }
  if (!FIO_STREAMS.in_open) {
    console_line("WARNING: Input file is not open");
    retstat = 2;
    return;
  }
  std::string buffer(static_cast<std::size_t>(max_chars), '\0');
  if (std::fgets(buffer.data(), max_chars, FIO_STREAMS.in) == nullptr) {
    retstat = 3;
    return;
  }
  // fgets stops at a line feed; a NUL inside the line ends it here.
  std::size_t length = std::strlen(buffer.c_str());
  // An empty line (its line feed alone) becomes one blank; a last line of
  // one character without a line feed is kept.
  if (length == 1 && buffer[0] == '\n') buffer[0] = ' ';
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(length), buffer.end(), '\0');
  line = std::move(buffer);
  retstat = 0;
}

namespace {

// Writes COUNT items of SIZE bytes to the output stream: RETSTAT 2 when it is
// not open, 3 (after "LABEL: errno = N" on the console) when fewer were
// written, else 0; NUM_DONE the items written.
void write_output(const void* data, std::size_t size, int count, const char* label, int& retstat,
                  int& num_done) {
  if (!FIO_STREAMS.out_open) {
    retstat = 2;
    return;
  }
  errno = 0;
  const std::size_t done =
      count > 0 ? std::fwrite(data, size, static_cast<std::size_t>(count), FIO_STREAMS.out) : 0;
  num_done = static_cast<int>(done);
  if (static_cast<int>(done) < count) {
    if (FIO_STREAMS.out_error == 0) FIO_STREAMS.out_error = errno != 0 ? errno : EIO;
    char text[80];
    std::snprintf(text, sizeof text, "%s: errno = %i", label, errno);
    console_line(text);
    retstat = 3;
    return;
  }
  retstat = 0;
}

}  // namespace

void FIO_FILEWRITEC(int stream_id, int max_bytes, int num_bytes, int swap_code, void* buffer,
                    int& retstat, int& num_done) {
  if (!valid_counts(max_bytes, num_bytes)) {
    retstat = 1;
    return;
  }
  fio_swap_units(buffer, static_cast<std::size_t>(num_bytes), swap_code);
  if (stream_id != FIO_STREAMS.out_id || stream_id != kFioOutputStream) {
    retstat = 1;
    return;
  }
  write_output(buffer, 1, num_bytes, "fio_filewritec", retstat, num_done);
}

void FIO_FILEWREALC(int stream_id, int max_values, int num_values, const float* values,
                    int& retstat, int& num_done) {
  if (num_values < 0 || num_values > max_values || stream_id != FIO_STREAMS.out_id ||
      stream_id != kFioOutputStream) {
    retstat = 1;
    return;
  }
  write_output(values, sizeof(float), num_values, "ERROR: fio_filewrealc", retstat, num_done);
}
