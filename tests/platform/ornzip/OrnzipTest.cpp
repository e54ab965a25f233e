/*
 * Checks the gzip export ZipUnzip end to end on files in a temporary folder. Direction 1
 * compresses a file beside itself (SEND.TMP gives SEND.TMZ), and direction -1 expands a .gz name
 * into the same name without the suffix. The small helpers build deterministic content and convert
 * Qt paths into the char strings the exports take. The tests cover a round trip, agreement with
 * the system gzip in both directions, damaged or oversized input that must leave no output, and
 * the argument contract.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/ornzip/Ornzip.h"

namespace {

// An unopenable file reads as an empty array, so a missing output equals only empty expected
// content.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE here ends only this helper on failure, not the calling test, which then goes on with
// an unwritten file.
void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A fixed seed makes every run produce the same bytes: even indices take the next letter of the
// phrase and odd indices the top byte of the generator state. For n = 4 that gives 'E', noise,
// 'I', noise.
QByteArray mixedBytes(int n) {
  QByteArray b;
  quint32 x = 12345;
  for (int i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    // Half repetitive text, half noise, so both deflate paths are used.
    b.append(i % 2 ? static_cast<char>(x >> 24) : "EDI DOCUMENT LINE "[i % 18]);
  }
  return b;
}

// The exports take narrow paths, so the Qt path is converted with the local file-name encoding.
std::string local(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

TEST(Ornzip, CompressesToTheZNameAndExpandsBack) {
  QTemporaryDir dir;
  // Three contents: empty, a single CRLF line, and 3 << 20 = 3145728 mixed bytes.
  for (const QByteArray& content : {QByteArray(), QByteArray("one line\r\n"), mixedBytes(3 << 20)}) {
    const QString tmp = dir.filePath("SEND.TMP");
    writeAll(tmp, content);
    // The first argument is reserved and must be 0; the second selects compression.
    ASSERT_EQ(ZipUnzip(0, 1, local(tmp).c_str()), 0);
    const QString tmz = dir.filePath("SEND.TMZ");
    ASSERT_TRUE(QFile::exists(tmz));
    EXPECT_EQ(readAll(tmp), content) << "the source stays";

    const QString gz = dir.filePath("batchedi.gz");
    // QFile::copy does not overwrite an existing file, so the copy left by the previous content is
    // removed first.
    QFile::remove(gz);
    ASSERT_TRUE(QFile::copy(tmz, gz));
    ASSERT_EQ(ZipUnzip(0, -1, local(gz).c_str()), 0);
    EXPECT_EQ(readAll(dir.filePath("batchedi")), content);
  }
}

TEST(Ornzip, WritesRealGzip) {
  const QString gzip = QStandardPaths::findExecutable("gzip");
  if (gzip.isEmpty()) GTEST_SKIP() << "gzip is not installed";
  QTemporaryDir dir;
  const QByteArray content = mixedBytes(100000);
  writeAll(dir.filePath("SEND.TMP"), content);
  ASSERT_EQ(ZipUnzip(0, 1, local(dir.filePath("SEND.TMP")).c_str()), 0);
  QProcess p;
  p.start(gzip, {"-dc", dir.filePath("SEND.TMZ")});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.readAllStandardOutput(), content);

  // And what gzip writes (two members back to back) expands here.
  writeAll(dir.filePath("a.txt"), "first member\n");
  writeAll(dir.filePath("b.txt"), "second member\n");
  QProcess z;
  z.setStandardOutputFile(dir.filePath("two.gz"));
  // With -c and two inputs, gzip writes two complete members one after the other to standard
  // output, which is redirected into two.gz.
  z.start(gzip, {"-c", dir.filePath("a.txt"), dir.filePath("b.txt")});
  ASSERT_TRUE(z.waitForFinished(30000));
  // Expansion has to go on past the first member's trailer, or only "first member\n" would come
  // out.
  ASSERT_EQ(ZipUnzip(0, -1, local(dir.filePath("two.gz")).c_str()), 0);
  EXPECT_EQ(readAll(dir.filePath("two")), "first member\nsecond member\n");
}

TEST(Ornzip, RefusesDamagedOrOversizedInputAndLeavesNoOutput) {
  QTemporaryDir dir;
  const QByteArray content = mixedBytes(200000);
  writeAll(dir.filePath("SEND.TMP"), content);
  ASSERT_EQ(ZipUnzip(0, 1, local(dir.filePath("SEND.TMP")).c_str()), 0);
  // The valid compressed bytes are the base from which each damaged case is cut.
  const QByteArray good = readAll(dir.filePath("SEND.TMZ"));

  struct Case {
    const char* name;
    QByteArray bytes;
    std::uint64_t limit;
  } cases[] = {
      {"truncated", good.left(good.size() / 2), ornzip::kDefaultExpandLimit},
      {"no trailer", good.left(good.size() - 4), ornzip::kDefaultExpandLimit},
      {"not gzip", QByteArray("plain text, never compressed"), ornzip::kDefaultExpandLimit},
      {"empty", QByteArray(), ornzip::kDefaultExpandLimit},
      {"trailing garbage", good + "garbage", ornzip::kDefaultExpandLimit},
      {"one byte over the bound", good, static_cast<std::uint64_t>(content.size() - 1)},
  };
  // The last case keeps the good bytes but sets the limit one byte below the real size, so only
  // the bound can make it fail.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeAll(dir.filePath("doc.gz"), c.bytes);
    EXPECT_EQ(ZipUnzipBounded(-1, local(dir.filePath("doc.gz")).c_str(), c.limit), -1);
    // Each refusal must remove any partial output, not merely return -1.
    EXPECT_FALSE(QFile::exists(dir.filePath("doc")));
  }
  writeAll(dir.filePath("doc.gz"), good);
  std::uint64_t written = 0;
  // A limit equal to the expanded size is accepted, so the bound is inclusive; written reports the
  // byte count.
  EXPECT_TRUE(ornzip::expandFile(local(dir.filePath("doc.gz")), local(dir.filePath("doc")),
                                 static_cast<std::uint64_t>(content.size()), &written));
  EXPECT_EQ(written, static_cast<std::uint64_t>(content.size()));
}

TEST(Ornzip, KeepsItsContract) {
  QTemporaryDir dir;
  writeAll(dir.filePath("SEND.TMP"), "x");
  // Each call breaks one rule: a nonzero reserved argument, direction 0, expansion of a name
  // without .gz, a missing file, a null path.
  EXPECT_EQ(ZipUnzip(1, 1, local(dir.filePath("SEND.TMP")).c_str()), -1) << "reserved must be 0";
  EXPECT_EQ(ZipUnzip(0, 0, local(dir.filePath("SEND.TMP")).c_str()), -1);
  EXPECT_EQ(ZipUnzip(0, -1, local(dir.filePath("SEND.TMP")).c_str()), -1) << "expansion needs a .gz name";
  EXPECT_EQ(ZipUnzip(0, 1, local(dir.filePath("missing")).c_str()), -1);
  EXPECT_EQ(ZipUnzip(0, 1, nullptr), -1);
  EXPECT_EQ(ornzip::compressedName("DIR/SEND.TMP"), "DIR/SEND.TMZ");
  // The suffix is matched without regard to case, and a bare "gz" with no ".gz" to drop yields an
  // empty name.
  EXPECT_EQ(ornzip::expandedName("DIR/batchedi.GZ"), "DIR/batchedi");
  EXPECT_EQ(ornzip::expandedName("gz"), "");
}
