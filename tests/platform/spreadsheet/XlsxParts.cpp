/*
 * Reads one named entry of a zip package as UTF-8 text, and writes a new archive from a map of
 * entry names to bytes, both through libzip. The reader gives an empty string when the archive or
 * the entry cannot be opened. The writer returns false on any failure and discards the archive
 * without saving it.
 */
#include "XlsxParts.h"

#include <zip.h>

#include <QFile>

namespace testxlsx {

QString part(const QString& xlsx, const QString& name) {
  int error = 0;
  zip_t* z = zip_open(QFile::encodeName(xlsx).constData(), ZIP_RDONLY, &error);
  if (!z) return {};
  QByteArray bytes;
  if (zip_file_t* f = zip_fopen(z, name.toUtf8().constData(), 0)) {
    // Reads in 64 KiB chunks until zip_fread returns 0 at the end or -1 on error; on an error, the
    // bytes read so far are kept.
    char buffer[65536];
    zip_int64_t n;
    while ((n = zip_fread(f, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<int>(n));
    zip_fclose(f);
  }
  zip_discard(z);
  return QString::fromUtf8(bytes);
}

bool writeZip(const QString& path, const QMap<QString, QByteArray>& parts) {
  int error = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) return false;
  for (auto it = parts.begin(); it != parts.end(); ++it) {
    zip_source_t* s = zip_source_buffer(z, it.value().constData(), static_cast<zip_uint64_t>(it.value().size()), 0);
    if (!s || zip_file_add(z, it.key().toUtf8().constData(), s, ZIP_FL_OVERWRITE) < 0) {
      zip_source_free(s);
      zip_discard(z);
      return false;
    }
  }
  return zip_close(z) == 0;
}

}  // namespace testxlsx
