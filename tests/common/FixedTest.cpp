/*
 * Checks the fixed-width helpers and RecordLayout against exact CP949 byte strings, so each
 * expectation pins down the bytes written, not just the decoded text. Expected values are built
 * with k, and every record written is compared whole, including the bytes between and after
 * fields.
 */
#include <gtest/gtest.h>

#include "common/Cp949.h"
#include "common/FixedField.h"
#include "common/FixedRecord.h"

namespace {
// The optional from cp949::encode is dereferenced unchecked, so every literal passed here must be
// encodable in CP949.
QByteArray k(const char* utf8) { return *cp949::encode(QString::fromUtf8(utf8)); }
}  // namespace

TEST(Fixed, CutsKoreanTextWithoutSplittingACharacter) {
  struct Case {
    const char* text;
    int width;
    QByteArray expected;
  } cases[] = {
      {"홍길동", 6, k("홍길동")},
      {"홍길동", 5, k("홍길") + " "},      // the cut would fall inside 동: ends before it
      {"홍길동", 8, k("홍길동") + "  "},
      {"A홍길동", 4, k("A홍") + " "},
      {"A홍길동", 5, k("A홍길")},
      {"", 3, "   "},
  };
  // Each case also checks the result is exactly width bytes. For "A홍길동" at width 4, A takes 1 byte
  // and 홍 brings it to 3; 길 would reach 5, so it is dropped and one space pads to 4.
  for (const Case& c : cases) {
    const QByteArray got = fixed::left(QString::fromUtf8(c.text), c.width);
    EXPECT_EQ(got, c.expected) << c.text << " / " << c.width;
    EXPECT_EQ(got.size(), c.width);
  }
}

TEST(Fixed, PadsNumbersAndTexts) {
  // 1000 is padded on the left with '0' to 13 digits. A value longer than its width is cut to its
  // first bytes, so "123456" becomes "123".
  EXPECT_EQ(fixed::zero(1000, 13), QByteArray("0000000001000"));
  EXPECT_EQ(fixed::zero(QByteArray("123456"), 3), QByteArray("123"));
  EXPECT_EQ(fixed::right(QByteArray("12"), 5), QByteArray("   12"));
  // Reads 8 bytes from offset 0 and drops trailing spaces: 김철수 is 6 bytes plus 2 spaces, and the X
  // at byte 8 lies outside the field.
  EXPECT_EQ(fixed::text(k("김철수  ") + "X", 0, 8), QStringLiteral("김철수"));
}

TEST(FixedRecord, WritesAndReadsEveryFieldByItsLayout) {
  // kind has the default "D", written when no value is given. filler, with Blank padding, is
  // written as spaces.
  const RecordLayout layout(QStringLiteral("T"), 20,
                            {{QStringLiteral("kind"), 0, 1, Padding::Left, "D"},
                             {QStringLiteral("name"), 1, 7, Padding::Left, {}},
                             {QStringLiteral("amount"), 8, 10, Padding::Zero, {}},
                             {QStringLiteral("filler"), 18, 2, Padding::Blank, {}}});
  ASSERT_TRUE(layout.isConsistent());
  const QByteArray record =
      layout.write({{QStringLiteral("name"), fixed::left(QStringLiteral("홍길동순"), 7)}, {QStringLiteral("amount"), "1000"}});
  // The name value is already 7 bytes: 홍길동 is 6 bytes and 순 would cross the cut, so one space
  // follows. The amount is zero-filled to 10.
  EXPECT_EQ(record, "D" + k("홍길동") + " " + "0000001000" + "  ");
  EXPECT_EQ(layout.text(record, QStringLiteral("name")), QStringLiteral("홍길동"));
  EXPECT_EQ(layout.text(record, QStringLiteral("amount")), QStringLiteral("0000001000"));

  // Every padding with values shorter than, as long as and longer than the field, a Korean
  // character across the cut, and no value: the field holds what the fixed:: helper makes.
  const QByteArray values[] = {"", "7", "12345", "1234567", k("가나다"), "1" + k("가나")};
  const Padding paddings[] = {Padding::Left, Padding::Right, Padding::Zero};
  for (const Padding padding : paddings)
    for (const QByteArray& value : values) {
      // The record is 9 bytes with v at bytes 2 to 6. Byte 1 and bytes 7 and 8 belong to no field
      // and come out as spaces.
      const RecordLayout one(QStringLiteral("One"), 9,
                             {{QStringLiteral("lead"), 0, 1, Padding::Left, "S"}, {QStringLiteral("v"), 2, 5, padding, {}}});
      const QByteArray cell = padding == Padding::Left    ? fixed::left(value, 5)
                              : padding == Padding::Right ? fixed::right(value, 5)
                                                          : fixed::zero(value, 5);
      EXPECT_EQ(one.write({{QStringLiteral("v"), value}}), "S " + cell + "  ") << value.toHex().constData();
      // With no value, a Zero field fills with '0' and the other paddings fill with spaces.
      EXPECT_EQ(one.write({}), padding == Padding::Zero ? QByteArray("S 00000  ") : QByteArray("S        "));
    }

  // a covers bytes 0 to 4 and b starts at byte 4, so they share a byte.
  const RecordLayout overlapping(QStringLiteral("Bad"), 10,
                                 {{QStringLiteral("a"), 0, 5, Padding::Left, {}}, {QStringLiteral("b"), 4, 2, Padding::Left, {}}});
  QString problem;
  EXPECT_FALSE(overlapping.isConsistent(&problem));
  EXPECT_TRUE(problem.contains(QStringLiteral("overlaps")));
}
