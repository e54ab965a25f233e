/*
 * Splits an uploaded send file into documents. Each document starts with a "<<NEHEAD>>" header
 * line that Envelope::parse checks, followed by exactly its stored number of body bytes. Plain
 * bodies are copied and compressed ones are inflated to their declared size, each into its own
 * numbered file in the work folder. The whole file is split before splitSendFile returns, so one
 * bad header or body yields nothing. headerLine rebuilds a header from a type, a size and the kept
 * tail.
 */
#include "tools/vanserver/Envelope.h"

#include <QFile>

#include <zlib.h>

#include <cstdio>

namespace van {
namespace {

std::optional<qint64> digits(const QByteArray& text) {
  // Accepts only ASCII digits: an empty field, a sign or a padding space gives nothing. The fields
  // passed in are at most 10 digits, which fit in qint64.
  if (text.isEmpty()) return std::nullopt;
  qint64 value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Reads one header line (up to CR LF) from `in`; nothing at the end of the file.
std::optional<QByteArray> readHeaderLine(QFile& in, QString* why) {
  QByteArray line = in.readLine(kMaxHeaderLine + 1);
  // At the end of the file this returns nothing and leaves `why` untouched, which the split loop
  // takes as a normal end.
  if (line.isEmpty()) return std::nullopt;
  if (!line.endsWith("\r\n")) {
    *why = QStringLiteral("헤더의 줄끝(CR LF)이 없습니다.");
    // A line without CR LF, including one cut at the length limit, returns an empty line with
    // `why` set; the caller refuses empty lines.
    return QByteArray();
  }
  line.chop(2);
  return line;
}

bool copyBytes(QFile& in, QFile& out, qint64 size) {
  QByteArray buf(64 * 1024, '\0');
  while (size > 0) {
    const qint64 n = in.read(buf.data(), std::min<qint64>(size, buf.size()));
    if (n <= 0 || out.write(buf.constData(), n) != n) return false;
    size -= n;
  }
  return true;
}

// Expands `size` bytes of gzip (or zlib) data from `in` into `out`; the output must come to
// exactly `expected` bytes and is never allowed past it.
bool expandBytes(QFile& in, QFile& out, qint64 size, qint64 expected) {
  z_stream z{};
  // 15 + 32 asks zlib to detect a gzip or zlib header by itself, with the largest window.
  if (inflateInit2(&z, 15 + 32) != Z_OK) return false;
  QByteArray src(64 * 1024, '\0'), dst(256 * 1024, '\0');
  qint64 written = 0;
  bool ok = true, ended = false;
  while (ok && size > 0) {
    const qint64 n = in.read(src.data(), std::min<qint64>(size, src.size()));
    if (n <= 0) {
      ok = false;
      break;
    }
    size -= n;
    z.next_in = reinterpret_cast<Bytef*>(src.data());
    z.avail_in = static_cast<uInt>(n);
    while (ok && z.avail_in > 0) {
      if (ended) {
        // Another member follows (concatenated gzip).
        if (inflateReset(&z) != Z_OK) ok = false;
        ended = false;
      }
      z.next_out = reinterpret_cast<Bytef*>(dst.data());
      z.avail_out = static_cast<uInt>(dst.size());
      const int r = inflate(&z, Z_NO_FLUSH);
      if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) ok = false;
      const qint64 produced = dst.size() - z.avail_out;
      written += produced;
      // The running total is checked before writing, so a body that expands past its declared size
      // stops at once instead of filling the disk.
      if (written > expected || (produced > 0 && out.write(dst.constData(), produced) != produced)) ok = false;
      if (r == Z_STREAM_END) ended = true;
      // No progress and no output means zlib needs more input, so the loop goes back to read the
      // next piece.
      if (r == Z_BUF_ERROR && produced == 0) break;
    }
  }
  // Output still held inside the stream.
  while (ok && !ended) {
    z.next_out = reinterpret_cast<Bytef*>(dst.data());
    z.avail_out = static_cast<uInt>(dst.size());
    const int r = inflate(&z, Z_FINISH);
    const qint64 produced = dst.size() - z.avail_out;
    written += produced;
    if (written > expected || (produced > 0 && out.write(dst.constData(), produced) != produced)) ok = false;
    if (r == Z_STREAM_END) ended = true;
    else if (produced == 0) ok = false;
  }
  inflateEnd(&z);
  return ok && ended && written == expected;
}

}  // namespace

std::optional<Envelope> Envelope::parse(const QByteArray& line, QString* why) {
  auto refuse = [why](const QString& reason) {
    *why = reason;
    return std::nullopt;
  };
  // The fixed part is 51 bytes: 10 for the marker, 1 for '1', 1 for the type, 10 for the size, 10
  // for the packed size, 10 for the sender, 6 for the name and 3 for the count. The marker is
  // matched without regard to case.
  if (line.size() < 51 || line.left(10).toUpper() != "<<NEHEAD>>" || line[10] != '1')
    return refuse(QStringLiteral("헤더정보가 올바르지 않습니다."));
  Envelope e;
  e.type = static_cast<char>(QChar::toUpper(static_cast<char16_t>(line[11])));
  if (e.type != 'N' && e.type != 'B' && e.type != 'C') return refuse(QStringLiteral("문서형태가 올바르지 않습니다."));
  const std::optional<qint64> size = digits(line.mid(12, 10));
  if (!size) return refuse(QStringLiteral("문서크기가 올바르지 않습니다."));
  e.size = *size;
  e.storedSize = *size;
  // For 'C', `size` is the expanded size and bytes 22 to 31 give the stored size; the other types
  // store exactly `size` bytes.
  if (e.type == 'C') {
    const std::optional<qint64> packed = digits(line.mid(22, 10));
    if (!packed) return refuse(QStringLiteral("압축크기가 올바르지 않습니다."));
    e.storedSize = *packed;
  }
  e.sender = line.mid(32, 10).trimmed();
  e.name = line.mid(42, 6).trimmed();
  const std::optional<qint64> count = digits(line.mid(48, 3));
  // The line must be exactly 10 bytes longer per receiver; for example, two receivers need 71
  // bytes.
  if (!count || *count < 1 || line.size() != 51 + 10 * *count)
    return refuse(QStringLiteral("수신자 갯수가 올바르지 않습니다."));
  if (e.sender.isEmpty() || e.name.isEmpty()) return refuse(QStringLiteral("송신자ID 또는 정보명이 없습니다."));
  for (qint64 k = 0; k < *count; ++k) {
    // Only the first 7 bytes of each 10-byte receiver slot are used.
    const QByteArray receiver = line.mid(51 + 10 * k, 7).trimmed();
    if (receiver.isEmpty()) return refuse(QStringLiteral("수신자ID가 없습니다."));
    e.receivers.append(receiver);
  }
  // Everything from the sender onward is kept as it came, so headerLine can rebuild the header
  // around a new type and size.
  e.tail = line.mid(32);
  return e;
}

QByteArray headerLine(char type, qint64 size, const QByteArray& tail) {
  char head[40];
  // The head is 10 + 1 + 1 + 10 + 10 = 32 bytes, which fits in 40. Its packed-size field is blank,
  // because staged documents are never compressed.
  std::snprintf(head, sizeof head, "<<NEHEAD>>1%c%010lld          ", type, static_cast<long long>(size));
  return QByteArray(head) + tail + "\r\n";
}

std::optional<QList<SplitDocument>> splitSendFile(const QString& path, const QString& workFolder, qint64 maxBody,
                                                  QString* why) {
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) {
    *why = QStringLiteral("송신파일을 열 수 없습니다.");
    return std::nullopt;
  }
  // `why` is cleared here, so a refusal text can only come from this upload.
  why->clear();
  QList<SplitDocument> documents;
  const qint64 total = in.size();
  qint64 bodies = 0;
  for (;;) {
    const std::optional<QByteArray> line = readHeaderLine(in, why);
    if (!line) break;
    const QString where = QStringLiteral(" (%1번째 문서)").arg(documents.size() + 1);
    std::optional<Envelope> e = line->isEmpty() ? std::nullopt : Envelope::parse(*line, why);
    if (!e) {
      *why += where;
      return std::nullopt;
    }
    bodies += e->size;
    // The stored size must fit in the bytes left in the file, and the sum of all declared sizes
    // must stay within maxBody. For example, a 2 MB size declared with 1 MB left is refused before
    // anything is copied.
    if (e->storedSize > total - in.pos() || bodies > maxBody) {
      *why = QStringLiteral("문서크기가 파일의 크기와 맞지 않습니다.") + where;
      return std::nullopt;
    }
    // Body files are numbered from 1, in the order of their headers.
    SplitDocument d{*e, QStringLiteral("%1/%2.body").arg(workFolder).arg(documents.size() + 1)};
    QFile out(d.bodyPath);
    const bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                    (e->type == 'C' ? expandBytes(in, out, e->storedSize, e->size) : copyBytes(in, out, e->storedSize)) &&
                    out.flush();
    if (!ok) {
      *why = (e->type == 'C' ? QStringLiteral("압축된 문서를 풀 수 없습니다.") : QStringLiteral("문서를 읽을 수 없습니다.")) +
             where;
      return std::nullopt;
    }
    documents.append(d);
  }
  if (!why->isEmpty()) return std::nullopt;
  // A file without any header, an empty one for example, is refused.
  if (documents.isEmpty()) {
    *why = QStringLiteral("송신파일에 문서가 없습니다.");
    return std::nullopt;
  }
  return documents;
}

}  // namespace van
