#pragma once
// A whole gzip stream made by zlib in one call (the test links ZLIB::ZLIB): what a peer or the
// compression component is expected to produce for `data` at `level`.

#include <zlib.h>

#include <QByteArray>

inline QByteArray gzipInOneCall(const QByteArray& data, int level) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(data.size())) + 64), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.truncate(static_cast<qsizetype>(z.total_out));
  deflateEnd(&z);
  return out;
}
