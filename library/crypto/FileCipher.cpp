/*
 * Encrypts or decrypts one file in place in the block format, streaming it in mebibyte pieces from
 * the original into a temporary file beside it, which finish() flushes and renames over the
 * original. encryptFile writes a placeholder header byte first and encrypts each full piece as it
 * arrives. It zero-pads only the final short piece, then overwrites byte 0 with the real header
 * once the pad count is known. decryptFile checks the size and header before it creates anything,
 * decrypts every piece and writes only the first size − 1 − pad bytes. Fd closes descriptors on
 * early returns, and the fail lambdas also remove the temporary file.
 */
#include "library/crypto/FileCipher.h"

#include "library/crypto/BlockFormat.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace crypto {
namespace {

// Large pieces keep the system calls few; the format does not depend on the piece size.
constexpr std::size_t kPiece = std::size_t{1} << 20;

// Owns one POSIX descriptor, with -1 meaning none; copying is deleted so only one object ever
// closes a given descriptor.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and reports the result (a failed close can mean lost data).
  bool close() {
    // fd_ is cleared before the close so the destructor cannot close the same number again, even
    // when close fails; closing an empty Fd reports success.
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Reads until `length` bytes or the end of the file; -1 on a read error.
ssize_t readFull(int fd, unsigned char* buf, std::size_t length) {
  std::size_t got = 0;
  while (got < length) {
    const ssize_t n = ::read(fd, buf + got, length - got);
    if (n < 0) {
      // A signal that interrupts read is retried rather than reported as an error.
      if (errno == EINTR) continue;
      return -1;
    }
    // End of file returns the short count, which callers treat as the last piece; e.g. a
    // 1,000-byte file gives 1000 for a 1 MiB request.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

// Loops because write may accept fewer bytes than asked; the result is true only once every byte
// is out, and on failure errno is left from the failing write for the caller's message.
bool writeAll(int fd, const unsigned char* buf, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, buf, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    buf += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

// Formats an errno value in brackets for the messages below.
QString number(int error) { return QStringLiteral("[%1]").arg(error); }

QString openMessage(const QString& path, int error) {
  return path + QStringLiteral(": 파일을 여는중 오류발생 ") + number(error);
}
QString readMessage(const QString& path, int error) {
  // A zero error (a read that came up short without any errno) leaves the number off the message.
  return path + QStringLiteral(": 파일을 읽는중 오류발생 ") + (error != 0 ? number(error) : QString());
}
QString writeMessage(const QString& path, int error) {
  return path + QStringLiteral(": 파일을 쓰는중 오류발생 ") + number(error);
}
QString moveMessage(const QString& path, int error) {
  return QStringLiteral("파일 삭제/이동간 오류발생: ") + path + QStringLiteral(" ") + number(error);
}

FileCipherResult failure(const QString& message) { return {false, message}; }

// The new content is on the disk: flush, close, and put it in the place of the old file.
FileCipherResult finish(Fd& out, const QByteArray& tmp, const QString& tmpName, const QByteArray& target,
                        const QString& targetName) {
  // fsync before rename puts the new content on the disk before it takes the old name; a failed
  // fsync or close removes the temporary and leaves the original untouched.
  if (::fsync(out.get()) != 0 || !out.close()) {
    const int e = errno;
    ::unlink(tmp.constData());
    return failure(writeMessage(tmpName, e));
  }
  // The temporary sits in the same folder, so rename replaces the target in one step; on failure
  // the original stays and the temporary is removed.
  if (::rename(tmp.constData(), target.constData()) != 0) {
    const int e = errno;
    ::unlink(tmp.constData());
    return failure(moveMessage(targetName, e));
  }
  return {true, {}};
}

// One heap buffer of kPiece bytes; because kPiece is a multiple of 16, a short last piece plus its
// pad never runs past the end.
struct Buffer {
  std::unique_ptr<unsigned char[]> data{new unsigned char[kPiece]};
  unsigned char* get() { return data.get(); }
};

}  // namespace

// The key is checked after the names are built but before any file is opened, so an unusable key
// leaves no temporary behind.
FileCipherResult encryptFile(const Seed& seed, const QString& path, const std::function<void()>& afterPiece) {
  const QByteArray name = QFile::encodeName(path);
  const QString tmpName = path + QStringLiteral("_enc");
  const QByteArray tmp = QFile::encodeName(tmpName);
  if (!seed.ok()) return failure(path + QStringLiteral(": 암호화키가 준비되지 않았습니다."));

  Fd in(::open(name.constData(), O_RDONLY | O_CLOEXEC));
  if (!in.valid()) return failure(openMessage(path, errno));
  // O_TRUNC discards any temporary left by an earlier interrupted run.
  Fd out(::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!out.valid()) return failure(openMessage(tmpName, errno));
  // Every failure after the temporary exists goes through here so the partial file is removed; the
  // input Fd closes itself on return.
  auto fail = [&](const QString& message) {
    out.close();
    ::unlink(tmp.constData());
    return failure(message);
  };

  // Placeholder header: the pad count is known only after the last read, and the pwrite below
  // patches it in.
  unsigned char header = kBlockHeaderBase;
  if (!writeAll(out.get(), &header, 1)) return fail(writeMessage(tmpName, errno));
  Buffer buf;
  for (;;) {
    const ssize_t n = readFull(in.get(), buf.get(), kPiece);
    if (n < 0) return fail(readMessage(path, errno));
    std::size_t length = static_cast<std::size_t>(n);
    // A piece shorter than kPiece means end of file. A file that is an exact multiple of kPiece
    // ends with an empty read: length 0, pad 0, nothing written, header stays 0x80.
    const bool last = length < kPiece;
    if (last) {
      // The last piece: zero pad bytes, never what the buffer held before.
      const int pad = padCount(static_cast<qint64>(length));
      std::fill(buf.get() + length, buf.get() + length + pad, 0);
      length += static_cast<std::size_t>(pad);
      // Example: a 100-byte last piece has 100 % 16 = 4 left over, so 12 pad bytes and header
      // 0x8C.
      header = static_cast<unsigned char>(kBlockHeaderBase + pad);
    }
    if (!seed.encrypt(buf.get(), length)) return fail(path + QStringLiteral(": 암호화중 오류발생"));
    if (!writeAll(out.get(), buf.get(), length)) return fail(writeMessage(tmpName, errno));
    if (afterPiece) afterPiece();
    if (last) break;
  }
  // pwrite at offset 0 overwrites the placeholder without moving the file position.
  if (::pwrite(out.get(), &header, 1, 0) != 1) return fail(writeMessage(tmpName, errno));
  in.close();
  return finish(out, tmp, tmpName, name, path);
}

// The size comes from fstat on the open descriptor, then the header byte is read; a size that is
// not 16k + 1 is refused before the temporary is created.
FileCipherResult decryptFile(const Seed& seed, const QString& path, const std::function<void()>& afterPiece) {
  const QByteArray name = QFile::encodeName(path);
  const QString tmpName = path + QStringLiteral("_dec");
  const QByteArray tmp = QFile::encodeName(tmpName);
  if (!seed.ok()) return failure(path + QStringLiteral(": 암호화키가 준비되지 않았습니다."));

  Fd in(::open(name.constData(), O_RDONLY | O_CLOEXEC));
  if (!in.valid()) return failure(openMessage(path, errno));
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) return failure(readMessage(path, errno));
  unsigned char header = 0;
  // Cleared so that a file too short for the header byte (read returns 0 without an error) reports
  // no number.
  errno = 0;
  if (readFull(in.get(), &header, 1) != 1) return failure(readMessage(path, errno));
  const qint64 size = st.st_size;
  if (size % 16 != 1)
    return failure(path + QStringLiteral(": 파일의 크기가 Seed로 디코딩할 수 없습니다 ") + QStringLiteral("[%1]").arg(size));
  // pad is the header minus 0x80, and any value outside 0..16 counts as 0. Example: a 113-byte
  // file with header 0x8C keeps 113 − 1 − 12 = 100 bytes.
  int pad = static_cast<int>(header) - kBlockHeaderBase;
  if (pad < 0 || pad > 16) pad = 0;
  qint64 remaining = size - 1 - pad;
  // Clamped so a tiny file with a large pad writes nothing instead of a negative count; e.g. 17
  // bytes with header 0x90 gives 0.
  if (remaining < 0) remaining = 0;

  Fd out(::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!out.valid()) return failure(openMessage(tmpName, errno));
  auto fail = [&](const QString& message) {
    out.close();
    ::unlink(tmp.constData());
    return failure(message);
  };

  Buffer buf;
  for (;;) {
    const ssize_t n = readFull(in.get(), buf.get(), kPiece);
    if (n < 0) return fail(readMessage(path, errno));
    // The stream is already past the header, so the pieces cover only the cipher blocks; an empty
    // read ends the loop.
    if (n == 0) break;
    // A file that changed length under us no longer ends on a block.
    if (n % 16 != 0) return fail(readMessage(path, 0));
    if (!seed.decrypt(buf.get(), static_cast<std::size_t>(n))) return fail(path + QStringLiteral(": 복호화중 오류발생"));
    // Only the first `remaining` decrypted bytes are written, which drops the pad from the last
    // block; once it reaches 0, later pieces write nothing.
    const qint64 keep = std::min<qint64>(n, remaining);
    if (keep > 0 && !writeAll(out.get(), buf.get(), static_cast<std::size_t>(keep)))
      return fail(writeMessage(tmpName, errno));
    remaining -= keep;
    if (afterPiece) afterPiece();
  }
  in.close();
  return finish(out, tmp, tmpName, name, path);
}

}  // namespace crypto
