/*
 * Tests the ziparchive component both against archives it writes itself and against archives
 * written directly through libzip. It covers packing the files that match a pattern, extracting
 * them back, reducing entry names to bare file names, refusing unsafe or repeated names, and
 * reporting damaged input. Each fixture test works inside its own temporary directory. Listing
 * that directory shows that a failure leaves no partial or temporary file behind.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "common/Cp949.h"
#include "platform/ziparchive/ZipArchive.h"

namespace {

// Missing parent folders are made first. ASSERT_TRUE in a void helper returns only from the
// helper, so the calling test goes on after a failed open.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Gives empty bytes when the file cannot be opened, so a missing file compares as empty.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An archive with entries named exactly as given (the way another program might write them).
void writeRawArchive(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& entries) {
  // Names are passed as the given byte strings without conversion. The source buffers point into
  // `entries`, which lives past zip_close, where libzip reads them.
  int error = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(z, nullptr);
  for (const auto& [name, data] : entries) {
    zip_source_t* s = zip_source_buffer(z, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
    ASSERT_GE(zip_file_add(z, name.constData(), s, ZIP_FL_ENC_RAW), 0);
  }
  ASSERT_EQ(zip_close(z), 0);
}

// Files, folders and hidden entries are all listed, sorted by name, so any leftover temporary file
// or folder shows up in a comparison.
QStringList filesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Each test gets a fresh QTemporaryDir, which is removed with its contents when the fixture is
// destroyed.
class ZipArchiveTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path(const QString& relative) const { return dir.filePath(relative); }
};

TEST_F(ZipArchiveTest, PacksMatchingFilesUnderBareNamesAndExtractsThemBack) {
  // 16 bytes repeated 20000 times make 320000 bytes. The archive must stay under a twentieth of
  // that (16000 bytes), which only compression reaches.
  const QByteArray big = QByteArray("0123456789abcdef").repeated(20000);
  writeFile(path("data/FbTarn.db"), big);
  writeFile(path("data/OLD.DB"), "upper-case extension");
  writeFile(path("data/notes.txt"), "not packed");
  writeFile(path("data/sub/inner.db"), "files of sub folders are not packed");

  // Only top-level files match, and the upper-case OLD.DB is taken too, so the pattern ignores
  // case. notes.txt and sub/inner.db are left out.
  const ziparchive::Result made = ziparchive::create(path("set.zip"), path("data"), QStringLiteral("*.db"));
  ASSERT_TRUE(made.ok) << made.error.toStdString();
  EXPECT_EQ(made.files, (QStringList{"FbTarn.db", "OLD.DB"}));
  EXPECT_LT(QFileInfo(path("set.zip")).size(), big.size() / 20);  // deflated

  // A standard archive: the system's unzip tests it and lists the same bare names.
  QProcess unzip;
  // -Z1 lists only entry names, one per line; -tq tests every entry's data quietly. The unzip
  // program must be installed where the test runs.
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path("set.zip")});
  ASSERT_TRUE(unzip.waitForFinished());
  EXPECT_EQ(unzip.exitCode(), 0);
  EXPECT_EQ(QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
            (QStringList{"FbTarn.db", "OLD.DB"}));
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), path("set.zip")});
  ASSERT_TRUE(unzip.waitForFinished());
  EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();

  // A file already at the target must be replaced by the extracted content.
  writeFile(path("out/FbTarn.db"), "older content is replaced");
  const ziparchive::Result back = ziparchive::extractAll(path("set.zip"), path("out"));
  ASSERT_TRUE(back.ok) << back.error.toStdString();
  EXPECT_EQ(readFile(path("out/FbTarn.db")), big);
  EXPECT_EQ(readFile(path("out/OLD.DB")), "upper-case extension");
  EXPECT_EQ(filesIn(path("out")), (QStringList{"FbTarn.db", "OLD.DB"}));
}

TEST_F(ZipArchiveTest, AFailedCreateKeepsTheEarlierArchive) {
  writeFile(path("data/a.db"), "first");
  ASSERT_TRUE(ziparchive::create(path("set.zip"), path("data"), QStringLiteral("*.db")).ok);
  const QByteArray before = readFile(path("set.zip"));

  // A pattern that matches nothing fails with a message, and the earlier set.zip stays byte for
  // byte the same; so does a source folder that does not exist.
  const ziparchive::Result none = ziparchive::create(path("set.zip"), path("data"), QStringLiteral("*.xyz"));
  EXPECT_FALSE(none.ok);
  EXPECT_FALSE(none.error.isEmpty());
  EXPECT_EQ(readFile(path("set.zip")), before);

  EXPECT_FALSE(ziparchive::create(path("set.zip"), path("missing"), QStringLiteral("*.db")).ok);
  EXPECT_EQ(readFile(path("set.zip")), before);
  EXPECT_EQ(filesIn(dir.path()), (QStringList{"data", "set.zip"}));  // no temporary files left
}

TEST_F(ZipArchiveTest, EntryNamesAreReducedToBareFileNames) {
  // Covers folders, parent references, a drive path, an absolute path, a folder entry, and Korean
  // names in CP949 and in UTF-8. cp949::encode returns an optional, which is dereferenced here.
  writeRawArchive(path("paths.zip"), {{"folder/inner/one.db", "1"},
                                      {"../../escape.db", "2"},
                                      {"C:\\Data\\three.db", "3"},
                                      {"/abs/four.db", "4"},
                                      {"emptydir/", ""},
                                      {*cp949::encode(QStringLiteral("백업/급여.db")), "5"},
                                      {QStringLiteral("자료/이체.db").toUtf8(), "6"}});
  const ziparchive::Result r = ziparchive::extractAll(path("paths.zip"), path("out"));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  // r.files keeps archive order and skips the folder entry, whereas filesIn sorts by name.
  EXPECT_EQ(r.files, (QStringList{"one.db", "escape.db", "three.db", "four.db", "급여.db", "이체.db"}));
  EXPECT_EQ(filesIn(path("out")), (QStringList{"escape.db", "four.db", "one.db", "three.db", "급여.db", "이체.db"}));
  // Only out and paths.zip exist, so "../../escape.db" was written inside out.
  EXPECT_EQ(filesIn(dir.path()), (QStringList{"out", "paths.zip"}));  // nothing written beside the folder
}

TEST_F(ZipArchiveTest, RefusesUnsafeOrRepeatedNamesBeforeWritingAnything) {
  // Each archive fails on its last entry: a name that reduces to "..", a control character, and
  // two names equal apart from case once their folders are dropped.
  const QList<QList<std::pair<QByteArray, QByteArray>>> archives{
      {{"good.db", "1"}, {"sub/..", "2"}},
      {{"good.db", "1"}, {"bad\x01name.db", "2"}},
      {{"a/same.db", "1"}, {"b/SAME.db", "2"}},
  };
  for (const auto& entries : archives) {
    writeRawArchive(path("bad.zip"), entries);
    const ziparchive::Result r = ziparchive::extractAll(path("bad.zip"), path("out"));
    EXPECT_FALSE(r.ok) << entries.last().first.toStdString();
    EXPECT_FALSE(r.error.isEmpty());
    // The valid first entry is not written either, so the names are checked before any file is
    // extracted.
    EXPECT_TRUE(filesIn(path("out")).isEmpty());
  }
}

TEST_F(ZipArchiveTest, DamagedArchivesAreReportedAndLeaveNoPartialFile) {
  writeFile(path("garbage.zip"), "this is not a zip archive at all");
  EXPECT_FALSE(ziparchive::extractAll(path("garbage.zip"), path("out")).ok);
  EXPECT_FALSE(ziparchive::extractAll(path("missing.zip"), path("out")).ok);

  // Flip a byte inside the stored data of an entry: the CRC check fails.
  const QByteArray content = QByteArray("payload-").repeated(100);
  // The entry is stored uncompressed so its text appears in the archive bytes, and changing one of
  // those bytes breaks the CRC.
  int error = 0;
  zip_t* z = zip_open(QFile::encodeName(path("crc.zip")).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(z, nullptr);
  const zip_int64_t i = zip_file_add(z, "a.db", zip_source_buffer(z, content.constData(), content.size(), 0), 0);
  zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
  ASSERT_EQ(zip_close(z), 0);
  QByteArray bytes = readFile(path("crc.zip"));
  // The local header comes before the data, so a match at offset 0 would mean the search went
  // wrong.
  const qsizetype at = bytes.indexOf("payload-payload");
  ASSERT_GT(at, 0);
  bytes[at + 3] = 'X';
  writeFile(path("crc.zip"), bytes);
  // An existing out/a.db must keep its content when extraction fails.
  writeFile(path("out/a.db"), "kept");
  const ziparchive::Result r = ziparchive::extractAll(path("crc.zip"), path("out"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(readFile(path("out/a.db")), "kept");
  EXPECT_EQ(filesIn(path("out")), QStringList{"a.db"});
}

// Keeps the text after the last '/' or '\\'. Names that end in a separator, end in "." or "..", or
// carry a drive prefix such as "c:" give an empty name.
TEST(ZipArchiveNames, BareName) {
  const std::pair<const char*, const char*> cases[] = {
      {"a.db", "a.db"}, {"x/y/a.db", "a.db"}, {"x\\y\\a.db", "a.db"}, {"../a.db", "a.db"},
      {"..", ""},       {"x/.", ""},         {"x/", ""},             {"c:a.db", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ziparchive::bareName(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

}  // namespace
