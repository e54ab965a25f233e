#include "platform/ornzip/Ornzip.h"

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace ornzip {
namespace {

constexpr std::size_t kChunk = 256 * 1024;
constexpr int kGzipWindow = 15 + 16;  // deflate window with the gzip wrapper

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openFile(const std::string& path, const char* mode) { return File(std::fopen(path.c_str(), mode)); }

// Closes the output and reports whether everything reached the disk.
bool closeOutput(File& out) {
  std::FILE* f = out.release();
  return f && std::fclose(f) == 0;
}

// The two transfer buffers of a call, kept by the thread: a send compresses every document
// separately, and fresh buffers each time cost more than the smaller documents' deflate.
struct Buffers {
  std::unique_ptr<unsigned char[]> in{new unsigned char[kChunk]};
  std::unique_ptr<unsigned char[]> out{new unsigned char[kChunk]};
};

Buffers& buffers() {
  thread_local Buffers b;
  return b;
}

bool fail(File& out, const std::string& target) {
  out.reset();
  std::remove(target.c_str());
  return false;
}

}  // namespace

bool compressFile(const std::string& source, const std::string& target, int level) {
  File in = openFile(source, "rb");
  if (!in) return false;
  File out = openFile(target, "wb");
  if (!out) return false;

  z_stream zs{};
  if (deflateInit2(&zs, level, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK) return fail(out, target);
  Buffers& b = buffers();
  unsigned char* const inBuf = b.in.get();
  unsigned char* const outBuf = b.out.get();
  bool ok = true;
  int flush = Z_NO_FLUSH;
  do {
    const std::size_t n = std::fread(inBuf, 1, kChunk, in.get());
    if (std::ferror(in.get())) {
      ok = false;
      break;
    }
    flush = std::feof(in.get()) ? Z_FINISH : Z_NO_FLUSH;
    zs.next_in = inBuf;
    zs.avail_in = static_cast<uInt>(n);
    do {
      zs.next_out = outBuf;
      zs.avail_out = static_cast<uInt>(kChunk);
      if (deflate(&zs, flush) == Z_STREAM_ERROR) {
        ok = false;
        break;
      }
      const std::size_t have = kChunk - zs.avail_out;
      if (have && std::fwrite(outBuf, 1, have, out.get()) != have) {
        ok = false;
        break;
      }
    } while (zs.avail_out == 0);
  } while (ok && flush != Z_FINISH);
  deflateEnd(&zs);
  if (!ok || !closeOutput(out)) return fail(out, target);
  return true;
}

bool expandFile(const std::string& source, const std::string& target, std::uint64_t limit, std::uint64_t* written) {
  if (written) *written = 0;
  File in = openFile(source, "rb");
  if (!in) return false;
  File out = openFile(target, "wb");
  if (!out) return false;

  z_stream zs{};
  if (inflateInit2(&zs, kGzipWindow) != Z_OK) return fail(out, target);
  Buffers& b = buffers();
  unsigned char* const inBuf = b.in.get();
  unsigned char* const outBuf = b.out.get();
  std::uint64_t total = 0;
  bool ok = true;
  bool streamEnded = false;  // the last member read was complete
  bool sawInput = false;
  for (;;) {
    if (zs.avail_in == 0) {
      const std::size_t n = std::fread(inBuf, 1, kChunk, in.get());
      if (std::ferror(in.get())) {
        ok = false;
        break;
      }
      if (n == 0) break;  // end of the file
      sawInput = true;
      zs.next_in = inBuf;
      zs.avail_in = static_cast<uInt>(n);
    }
    if (streamEnded) {
      // Another gzip member follows the completed one.
      if (inflateReset(&zs) != Z_OK) {
        ok = false;
        break;
      }
      streamEnded = false;
    }
    zs.next_out = outBuf;
    zs.avail_out = static_cast<uInt>(kChunk);
    const int rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
      ok = false;
      break;
    }
    const std::size_t have = kChunk - zs.avail_out;
    if (have > limit - total) {
      ok = false;  // more than the caller allows: stop before writing it
      break;
    }
    total += have;
    if (have && std::fwrite(outBuf, 1, have, out.get()) != have) {
      ok = false;
      break;
    }
    if (rc == Z_STREAM_END) streamEnded = true;
    else if (rc == Z_BUF_ERROR && have == 0 && zs.avail_in != 0) {
      ok = false;  // no progress with input left: the stream is damaged
      break;
    }
  }
  inflateEnd(&zs);
  // A truncated file ends inside a member; an empty file holds no gzip stream at all.
  if (!ok || !sawInput || !streamEnded || !closeOutput(out)) return fail(out, target);
  if (written) *written = total;
  return true;
}

std::string compressedName(const std::string& file) {
  if (file.empty()) return {};
  std::string name = file;
  name.back() = 'Z';
  return name;
}

std::string expandedName(const std::string& file) {
  if (file.size() < 4) return {};
  const std::string tail = file.substr(file.size() - 3);
  if (tail.size() != 3 || tail[0] != '.' || (tail[1] != 'g' && tail[1] != 'G') || (tail[2] != 'z' && tail[2] != 'Z'))
    return {};
  return file.substr(0, file.size() - 3);
}

}  // namespace ornzip

int ZipUnzipBounded(int direction, const char* file, std::uint64_t expandLimit) {
  if (!file || !*file) return -1;
  const std::string name(file);
  if (direction == 1) {
    const std::string target = ornzip::compressedName(name);
    if (target == name) return -1;  // a name already ending in 'Z' would overwrite its source
    return ornzip::compressFile(name, target) ? 0 : -1;
  }
  if (direction == -1) {
    const std::string target = ornzip::expandedName(name);
    if (target.empty()) return -1;
    return ornzip::expandFile(name, target, expandLimit) ? 0 : -1;
  }
  return -1;
}

int ZipUnzip(int reserved, int direction, const char* file) {
  if (reserved != 0) return -1;
  return ZipUnzipBounded(direction, file, ornzip::kDefaultExpandLimit);
}
