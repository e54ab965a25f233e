/*
 * Exercises IniFile on real files in a temporary folder and compares the exact bytes after each
 * write. A missing file is created only on the first write, in CP949 with CRLF line ends. Sections
 * and keys match without regard to case. Lines the class does not touch are kept byte for byte.
 * Deleting a section takes one separating blank line with it, and a value that cannot be stored
 * leaves the file as it was and sets lastError.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/Cp949.h"
#include "common/IniFile.h"

namespace {

// An unopenable or missing file reads as empty bytes.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT only returns from this helper on failure; the calling test keeps running, though it
// is marked failed.
void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

TEST(IniFile, CreatesOnFirstWriteInCp949WithCrLf) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("sub/Firm.ini"));
  IniFile ini(path);
  // A read from a missing file yields the default and, as the next line checks, creates nothing.
  EXPECT_EQ(ini.readString(QStringLiteral("General"), QStringLiteral("Notice"), QStringLiteral("x")), QStringLiteral("x"));
  EXPECT_FALSE(QFile::exists(path));
  // The sub folder does not exist yet, so this write has to create it as well as the file.
  ASSERT_TRUE(ini.writeString(QStringLiteral("General"), QStringLiteral("Notice"), QStringLiteral("공지")));
  ASSERT_TRUE(ini.writeInteger(QStringLiteral("General"), QStringLiteral("NoticeTextColor"), 65535));
  EXPECT_EQ(readAll(path), "[General]\r\nNotice=" + *cp949::encode(QStringLiteral("공지")) + "\r\nNoticeTextColor=65535\r\n");
}

TEST(IniFile, MatchesWithoutCaseAndKeepsEverythingElse) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.ini"));
  // A comment, a line in another code page (0xFF is no CP949 byte), a blank line, another section.
  const QByteArray original = "; keep me\r\n[general]\r\nkontracheck=0\r\nodd=\xFF\xFF\r\n\r\n[Bmps]\r\nMain=Main_Sea.bmp\r\n";
  writeAll(path, original);
  IniFile ini(path);
  EXPECT_FALSE(ini.readBool(QStringLiteral("GENERAL"), QStringLiteral("KontraCheck"), true));
  EXPECT_EQ(ini.undecodableLines(), std::vector<int>{4});
  // The existing line is rewritten with the key spelled as given here, while the header keeps its
  // own spelling. The new Notice key goes after the section's last key, before its blank line.
  ASSERT_TRUE(ini.writeBool(QStringLiteral("General"), QStringLiteral("KONTRACHECK"), true));
  ASSERT_TRUE(ini.writeString(QStringLiteral("General"), QStringLiteral("Notice"), QStringLiteral("n")));
  EXPECT_EQ(readAll(path),
            "; keep me\r\n[general]\r\nKONTRACHECK=1\r\nodd=\xFF\xFF\r\nNotice=n\r\n\r\n[Bmps]\r\nMain=Main_Sea.bmp\r\n");
}

TEST(IniFile, DeletingASectionTakesItsLinesAndItsSeparatorOnly) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.pbk"));
  writeAll(path, "; head\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nz=3\r\n");
  IniFile ini(path);
  ASSERT_TRUE(ini.deleteSection(QStringLiteral("b")));
  // Deleting B removes its header, its key and the blank line that followed it.
  EXPECT_EQ(readAll(path), "; head\r\n[A]\r\nx=1\r\n\r\n[C]\r\nz=3\r\n");
  ASSERT_TRUE(ini.deleteSection(QStringLiteral("C")));
  // C is last and has no blank line after it, so the blank line before it goes instead, and the
  // file ends at x=1.
  EXPECT_EQ(readAll(path), "; head\r\n[A]\r\nx=1\r\n");
  // Deleting a section that is not there counts as success and writes nothing different.
  EXPECT_TRUE(ini.deleteSection(QStringLiteral("missing")));
  EXPECT_EQ(readAll(path), "; head\r\n[A]\r\nx=1\r\n");
}

TEST(IniFile, RefusesWhatItCannotStoreAndLeavesTheFileAlone) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.ini"));
  writeAll(path, "[General]\r\nNotice=old\r\n");
  IniFile ini(path);
  // The emoji has no CP949 form, so the write fails instead of storing a substitute.
  EXPECT_FALSE(ini.writeString(QStringLiteral("General"), QStringLiteral("Notice"), QStringLiteral("새😀")));
  EXPECT_FALSE(ini.lastError().isEmpty());
  // A raw value holding a line break would split the line, so it is refused.
  EXPECT_FALSE(ini.writeRaw(QStringLiteral("General"), QStringLiteral("Password"), QByteArray("a\nb")));
  EXPECT_EQ(readAll(path), "[General]\r\nNotice=old\r\n");

  // Raw values come back byte for byte.
  ASSERT_TRUE(ini.writeRaw(QStringLiteral("General"), QStringLiteral("Password"), QByteArray("\x9E\x9D\x9C")));
  EXPECT_EQ(*ini.readRaw(QStringLiteral("general"), QStringLiteral("password")), QByteArray("\x9E\x9D\x9C"));
}

TEST(IniFile, AnUnwritableFolderFailsWithAMessage) {
  QTemporaryDir dir;
  const QString blocker = dir.filePath(QStringLiteral("file"));
  writeAll(blocker, "x");
  IniFile ini(blocker + QStringLiteral("/a.ini"));  // a folder that is a file
  EXPECT_FALSE(ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
  EXPECT_TRUE(ini.lastError().startsWith(QStringLiteral("설정 파일")));
}
