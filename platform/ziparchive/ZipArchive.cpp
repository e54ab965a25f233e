/*
 * Implements the archive functions over libzip. create lists the folder's matching files in name
 * order, leaving out the archive itself, adds each under its UTF-8 name with deflate at level 9,
 * and lets zip_close write the result. entries and extractAll open the archive read-only through
 * openForReading and pass every name through checkedNames, which decodes it, skips folder entries
 * and refuses unusable or repeated bare names before anything is written. extractAll then weighs
 * the declared sizes against maxBytes and streams each entry through one buffer into a QSaveFile,
 * counting the bytes it inflates. ArchiveCloser discards the open archive on every early return.
 */
#include "platform/ziparchive/ZipArchive.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include "common/Cp949.h"

namespace ziparchive {
namespace {

// files stays empty here; extractAll copies in the names it has already committed.
Result failure(const QString& message) {
  Result r;
  r.ok = false;
  r.error = message;
  return r;
}

// Turns a code from zip_open, which has no archive to hold the error, into text through a
// temporary zip_error_t; the text is copied into the QString before zip_error_fini releases it.
QString libzipText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
  zip_error_fini(&error);
  return text;
}

// The archive's last error, read right after a call on the open archive fails.
QString archiveText(zip_t* archive) { return QString::fromLocal8Bit(zip_error_strerror(zip_get_error(archive))); }

// Entry names are UTF-8 when written by this program or flagged so; zip programs on Korean
// desktops write them in CP949. Control bytes stay control characters (and are refused later).
QString decodeName(const QByteArray& raw) {
  // UTF-8 is tried first. Only when its decoder reports an error is strict CP949 tried, and lossy
  // CP949 last, so every raw name yields some text. Plain ASCII such as "a.txt" always takes the
  // first path.
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(raw);
  if (!utf8.hasError()) return text;
  if (const auto korean = cp949::decode(raw)) return *korean;
  return cp949::decodeLossy(raw);
}

// Opens an archive for reading; nullptr and `error` set when it cannot be read.
zip_t* openForReading(const QString& path, QString& error) {
  // Checked here so that a missing file gets its own message rather than libzip's error code.
  if (!QFileInfo(path).isFile()) {
    error = QStringLiteral("압축 파일이 없습니다: %1").arg(QDir::toNativeSeparators(path));
    return nullptr;
  }
  int code = 0;
  // ZIP_CHECKCONS makes libzip check the archive's consistency while opening it, so some damaged
  // archives are refused here rather than part-way through an extraction.
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive)
    error = QStringLiteral("압축 파일을 읽을 수 없습니다: %1 (%2)").arg(QDir::toNativeSeparators(path), libzipText(code));
  return archive;
}

// zip_discard frees the archive without writing it. create clears the pointer once zip_close has
// succeeded and freed the handle, so that the handle is not discarded a second time.
struct ArchiveCloser {
  zip_t* archive;
  ~ArchiveCloser() {
    if (archive) zip_discard(archive);
  }
};

// The entry names of an open archive reduced to bare names; false with `error` on a bad or
// repeated name.
bool checkedNames(zip_t* archive, QStringList& names, QList<zip_uint64_t>& indexes, QString& error) {
  // The count includes folder entries, which the loop skips.
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  QSet<QString> seen;
  for (zip_int64_t i = 0; i < count; ++i) {
    // ZIP_FL_ENC_RAW returns the name's bytes as stored, so decodeName and not libzip decides the
    // encoding.
    const char* raw = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!raw) {
      error = QStringLiteral("압축 파일의 항목 이름을 읽을 수 없습니다: %1").arg(archiveText(archive));
      return false;
    }
    const QString name = decodeName(QByteArray(raw));
    // A folder entry carries no data; the files inside it come as entries of their own, and
    // bareName drops their folder part.
    if (name.endsWith(u'/') || name.endsWith(u'\\')) continue;  // a folder entry
    const QString bare = bareName(name);
    if (bare.isEmpty()) {
      error = QStringLiteral("압축 파일에 사용할 수 없는 항목 이름이 있습니다: %1").arg(name);
      return false;
    }
    // Names are compared in lower case after the folder part is gone, so "a/x.db" and "b/X.DB"
    // collide and the whole archive is refused rather than one file overwriting the other.
    if (seen.contains(bare.toLower())) {
      error = QStringLiteral("압축 파일에 같은 이름의 항목이 여러 개 있습니다: %1").arg(bare);
      return false;
    }
    seen.insert(bare.toLower());
    names << bare;
    // indexes keeps each accepted name's position in the archive, so names[i] and indexes[i] stay
    // paired even after folder entries are skipped.
    indexes << static_cast<zip_uint64_t>(i);
  }
  return true;
}

}  // namespace

QString bareName(const QString& entryName) {
  // lastIndexOf returns -1 when a separator is absent, so cut is -1 for a plain name and mid(0)
  // keeps all of it. For "a/b\\c.txt" the backslash is the later separator, which leaves "c.txt".
  const qsizetype cut = std::max(entryName.lastIndexOf(u'/'), entryName.lastIndexOf(u'\\'));
  const QString bare = entryName.mid(cut + 1);
  if (bare.isEmpty() || bare == QLatin1String(".") || bare == QLatin1String("..")) return {};
  // A name such as "C:x.txt" is refused outright and is not cut at the colon.
  for (QChar c : bare)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == u':') return {};
  return bare;
}

Result create(const QString& archivePath, const QString& folder, const QString& mask) {
  const QDir dir(folder);
  if (!dir.exists())
    return failure(QStringLiteral("압축할 폴더가 없습니다: %1").arg(QDir::toNativeSeparators(folder)));
  // The mask is matched here, letter case ignored, as the other platform's file masks were.
  const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(mask),
                                   QRegularExpression::CaseInsensitiveOption);
  // A folder entry equal to archiveInfo is left out, so create("d/all.zip", "d", "*") does not try
  // to pack the archive into itself.
  const QFileInfo archiveInfo(archivePath);
  QStringList names;
  // QDir::Files lists no folders, QDir::Hidden adds dot files, and QDir::Name gives the name order
  // that Result::files reports.
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
    if (pattern.match(name).hasMatch() && QFileInfo(dir.absoluteFilePath(name)) != archiveInfo) names << name;
  if (names.isEmpty())
    return failure(QStringLiteral("압축할 파일이 없습니다: %1")
                       .arg(QDir::toNativeSeparators(dir.absoluteFilePath(mask))));

  int code = 0;
  // ZIP_TRUNCATE starts from an empty archive even when the file exists.
  zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive)
    return failure(QStringLiteral("압축 파일을 만들 수 없습니다: %1 (%2)")
                       .arg(QDir::toNativeSeparators(archivePath), libzipText(code)));
  // From here on, every early return discards the half-built archive and writes nothing.
  ArchiveCloser closer{archive};
  for (const QString& name : names) {
    const QString path = dir.absoluteFilePath(name);
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))  // libzip would only notice at the end
      return failure(QStringLiteral("파일을 읽을 수 없습니다: %1").arg(QDir::toNativeSeparators(path)));
    probe.close();
    // Offset 0 and length -1 take the whole file; libzip reads the data only at zip_close.
    zip_source_t* source = zip_source_file(archive, QFile::encodeName(path).constData(), 0, -1);
    if (!source)
      return failure(QStringLiteral("파일을 읽을 수 없습니다: %1 (%2)").arg(QDir::toNativeSeparators(path), archiveText(archive)));
    // When the add fails, the source still belongs to this code and has to be freed. Once it is
    // added, the archive owns it.
    const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(source);
      return failure(QStringLiteral("압축 파일에 추가할 수 없습니다: %1 (%2)").arg(name, archiveText(archive)));
    }
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) != 0)
      return failure(QStringLiteral("압축 방식을 정할 수 없습니다: %1 (%2)").arg(name, archiveText(archive)));
  }
  // libzip writes a temporary file beside the archive and renames it at close, so a failure
  // here leaves any earlier archive of that name as it was.
  if (zip_close(archive) != 0)
    return failure(QStringLiteral("압축 파일을 만들 수 없습니다: %1 (%2)")
                       .arg(QDir::toNativeSeparators(archivePath), archiveText(archive)));
  // zip_close has freed the handle; the pointer is cleared so the closer leaves it alone.
  closer.archive = nullptr;
  Result r;
  r.files = names;
  return r;
}

Result entries(const QString& archivePath) {
  QString error;
  zip_t* archive = openForReading(archivePath, error);
  if (!archive) return failure(error);
  ArchiveCloser closer{archive};
  Result r;
  QList<zip_uint64_t> indexes;
  // These are the same checks extractAll makes, so the list shows exactly the names it would
  // write. A bad name gives an error with no partial list.
  if (!checkedNames(archive, r.files, indexes, error)) return failure(error);
  return r;
}

Result extractAll(const QString& archivePath, const QString& folder, qint64 maxBytes) {
  QString error;
  zip_t* archive = openForReading(archivePath, error);
  if (!archive) return failure(error);
  ArchiveCloser closer{archive};
  QStringList names;
  QList<zip_uint64_t> indexes;
  if (!checkedNames(archive, names, indexes, error)) return failure(error);
  // Both size checks use this one text, so the user sees the same message whichever check trips.
  const QString tooLarge =
      QStringLiteral("압축을 풀면 %1 바이트를 넘습니다. 손상되었거나 잘못 만들어진 압축 파일이므로 풀지 않습니다: %2")
          .arg(maxBytes)
          .arg(QDir::toNativeSeparators(archivePath));
  // The sizes the archive declares refuse most oversized archives before anything is written;
  // the bytes actually inflated are counted as well, since a hostile archive can understate them.
  if (maxBytes >= 0) {
    // An entry whose stat fails or reports no size adds 0 here; the count kept while reading still
    // bounds it. With maxBytes 100 and two entries declaring 60 and 50, the sum reaches 110 at the
    // second entry and the call fails before the folder is even made.
    zip_uint64_t declared = 0;
    for (const zip_uint64_t index : indexes) {
      zip_stat_t st;
      zip_stat_init(&st);
      if (zip_stat_index(archive, index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) declared += st.size;
      if (declared > static_cast<zip_uint64_t>(maxBytes)) return failure(tooLarge);
    }
  }
  // The folder is created only after the names and declared sizes have passed, so a refused
  // archive leaves no folder behind.
  if (!QDir().mkpath(folder))
    return failure(QStringLiteral("폴더를 만들 수 없습니다: %1").arg(QDir::toNativeSeparators(folder)));
  const QDir dir(folder);

  Result r;
  // One 64 KiB buffer is reused for every entry.
  QByteArray buffer(64 * 1024, Qt::Uninitialized);
  qint64 total = 0;
  for (qsizetype i = 0; i < names.size(); ++i) {
    const QString target = dir.absoluteFilePath(names[i]);
    zip_file_t* entry = zip_fopen_index(archive, indexes[i], 0);
    if (!entry)
      return failure(QStringLiteral("압축 파일의 항목을 읽을 수 없습니다: %1 (%2)").arg(names[i], archiveText(archive)));
    // QSaveFile writes to a temporary file and renames it on commit, so a file of the same name is
    // replaced only by a complete entry.
    QSaveFile out(target);
    bool ok = out.open(QIODevice::WriteOnly);
    // When open fails the read loop is skipped, and the error branch below reports this reason.
    QString why = ok ? QString() : out.errorString();
    while (ok) {
      const zip_int64_t n = zip_fread(entry, buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
      if (n < 0) {  // a damaged entry, a CRC mismatch
        ok = false;
        why = QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(entry)));
        break;
      }
      if (n == 0) break;
      // total runs across all entries, so the limit covers the whole archive. With maxBytes 100
      // and a first entry of 70 bytes already committed, reading 40 bytes of the second entry
      // brings total to 110. That second file is cancelled, and the first stays on disk.
      total += n;
      if (maxBytes >= 0 && total > maxBytes) {
        zip_fclose(entry);
        out.cancelWriting();
        Result f = failure(tooLarge);
        // The failure still lists the entries already committed, which remain in the folder.
        f.files = r.files;
        return f;
      }
      // A short write sets ok to false, which ends the loop at its next test.
      if (out.write(buffer.constData(), n) != n) {
        ok = false;
        why = out.errorString();
      }
    }
    zip_fclose(entry);
    // commit can fail after a clean read, when flushing or renaming. In that case why is still
    // empty, so its text is taken from out.
    if (!ok || !out.commit()) {
      if (ok) why = out.errorString();
      out.cancelWriting();
      Result f = failure(QStringLiteral("압축을 풀 수 없습니다: %1 (%2)").arg(QDir::toNativeSeparators(target), why));
      f.files = r.files;
      return f;
    }
    // A name is recorded only after its file is committed, so files lists only what is in place.
    r.files << names[i];
  }
  return r;
}

}  // namespace ziparchive
