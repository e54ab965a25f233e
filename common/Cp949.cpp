#include "common/Cp949.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace cp949 {
namespace {

// One converter pair per thread: opening iconv is far dearer than converting a field.
struct Converters {
  iconv_t toCp949 = reinterpret_cast<iconv_t>(-1);
  iconv_t fromCp949 = reinterpret_cast<iconv_t>(-1);
  Converters() {
    toCp949 = iconv_open("CP949", "UTF-8");
    fromCp949 = iconv_open("UTF-8", "CP949");
    if (toCp949 == reinterpret_cast<iconv_t>(-1) || fromCp949 == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error("iconv has no CP949 converter");
  }
  ~Converters() {
    iconv_close(toCp949);
    iconv_close(fromCp949);
  }
  Converters(const Converters&) = delete;
  Converters& operator=(const Converters&) = delete;
};

Converters& converters() {
  thread_local Converters c;
  return c;
}

// Runs `cd` over `in`; returns false with the offset of the first byte it refused.
bool convert(iconv_t cd, const QByteArray& in, QByteArray& out, qsizetype* badOffset) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  out.resize(in.size() * 2 + 16);
  char* src = const_cast<char*>(in.constData());
  size_t srcLeft = static_cast<size_t>(in.size());
  char* dst = out.data();
  size_t dstLeft = static_cast<size_t>(out.size());
  while (srcLeft > 0) {
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      qsizetype used = dst - out.data();
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dstLeft = static_cast<size_t>(out.size() - used);
      continue;
    }
    if (badOffset) *badOffset = src - in.constData();
    return false;
  }
  out.resize(dst - out.data());
  return true;
}

}  // namespace

std::optional<QByteArray> encode(const QString& text, int* badIndex) {
  if (text.isEmpty()) return QByteArray();
  // Pure ASCII needs no conversion and is by far the most common case in records.
  bool ascii = true;
  for (QChar c : text) {
    if (c.unicode() >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return text.toLatin1();

  const QByteArray utf8 = text.toUtf8();
  QByteArray out;
  qsizetype bad = 0;
  if (!convert(converters().toCp949, utf8, out, &bad)) {
    if (badIndex) *badIndex = static_cast<int>(QString::fromUtf8(utf8.left(bad)).size());
    return std::nullopt;
  }
  return out;
}

std::optional<QString> decode(const QByteArray& bytes, int* badOffset) {
  if (bytes.isEmpty()) return QString();
  bool ascii = true;
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return QString::fromLatin1(bytes);

  QByteArray out;
  qsizetype bad = 0;
  if (!convert(converters().fromCp949, bytes, out, &bad)) {
    if (badOffset) *badOffset = static_cast<int>(bad);
    return std::nullopt;
  }
  return QString::fromUtf8(out);
}

QString decodeLossy(const QByteArray& bytes) {
  QString result;
  qsizetype pos = 0;
  while (pos < bytes.size()) {
    int bad = 0;
    const QByteArray rest = bytes.mid(pos);
    if (auto text = decode(rest, &bad)) {
      result += *text;
      break;
    }
    // The converter may refuse a character only once it sees what follows (A2 E8 before an
    // ASCII letter): then the part before the refusal does not decode on its own either. Keep
    // the longest part before it that does, so that any bytes end in a text.
    qsizetype good = std::min<qsizetype>(bad, rest.size());
    std::optional<QString> before;
    while (good > 0 && !(before = decode(rest.left(good)))) --good;
    if (before) result += *before;
    result += QChar(0xFFFD);
    pos += good + 1;
  }
  return result;
}

bool canEncode(const QString& text) { return encode(text).has_value(); }

QString firstUnencodable(const QString& text) {
  int bad = -1;
  if (encode(text, &bad)) return QString();
  if (bad < 0 || bad >= text.size()) return QString();
  if (text.at(bad).isHighSurrogate() && bad + 1 < text.size()) return text.mid(bad, 2);
  return text.mid(bad, 1);
}

QString unencodableMessage(const QString& text) {
  return QStringLiteral("\"%1\" 문자는 사용할 수 없습니다. (한글 완성형 코드로 저장할 수 없는 문자입니다.)")
      .arg(firstUnencodable(text));
}

int byteLength(const QString& text) {
  if (auto bytes = encode(text)) return static_cast<int>(bytes->size());
  int n = 0;
  for (QChar c : text) n += c.unicode() < 0x80 ? 1 : 2;
  return n;
}

}  // namespace cp949
