#pragma once
// The compression component of the communication library: one file in, one file out, gzip
// format (zlib underneath).
//
// ZipUnzip(0, 1, "DIR/SEND.TMP") compresses into "DIR/SEND.TMZ" (the last character of the name
// replaced by 'Z'); ZipUnzip(0, -1, "DIR/batchedi.gz") expands into "DIR/batchedi" (the name
// without ".gz"). Both return 0 on success and -1 on failure; the source file is kept, and a
// failed call leaves no output file behind. A relative name is taken from the current folder.
//
// Expansion never trusts the size stored in the gzip trailer: it stops with a failure as soon as
// the output would pass its limit, so a small damaged or hostile file cannot fill the disk.

#include <cstdint>
#include <string>

namespace ornzip {

// What ZipUnzip allows one expansion to write when the caller names no limit.
inline constexpr std::uint64_t kDefaultExpandLimit = std::uint64_t{4} << 30;  // 4 GiB

// Compresses `source` into `target` (gzip). False on any failure; `target` is then removed.
bool compressFile(const std::string& source, const std::string& target, int level = 6);

// Expands the gzip file `source` into `target`, writing at most `limit` bytes. False when the
// input is not a complete gzip stream (concatenated members are accepted), when the output would
// exceed `limit`, or on any read or write failure; `target` is then removed. `written` receives
// the number of bytes of the expanded file.
bool expandFile(const std::string& source, const std::string& target, std::uint64_t limit,
                std::uint64_t* written = nullptr);

// The output names of the contract.
std::string compressedName(const std::string& file);  // last character replaced by 'Z'
std::string expandedName(const std::string& file);    // ".gz" removed (any letter case); empty if absent

}  // namespace ornzip

// direction 1 compresses, -1 expands (with kDefaultExpandLimit); `reserved` must be 0.
int ZipUnzip(int reserved, int direction, const char* file);
// The same with an explicit bound on what an expansion may write.
int ZipUnzipBounded(int direction, const char* file, std::uint64_t expandLimit);
