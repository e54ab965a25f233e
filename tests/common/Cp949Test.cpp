#include <gtest/gtest.h>

#include "common/Cp949.h"

TEST(Cp949, RoundTripsKoreanAndAscii) {
  const QString text = QStringLiteral("가온 보담 ABC 123 똠방각하");
  const auto bytes = cp949::encode(text);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 2 * 8 + 10);  // eight Hangul syllables, ten ASCII bytes (spaces included)
  EXPECT_EQ(bytes->left(2), QByteArray("\xB0\xA1"));  // 가
  EXPECT_EQ(cp949::decode(*bytes), text);
}

TEST(Cp949, ReportsWhatItCannotHoldInsteadOfQuestionMarks) {
  int bad = -1;
  EXPECT_FALSE(cp949::encode(QStringLiteral("홍길동😀님"), &bad));
  EXPECT_EQ(bad, 3);
  EXPECT_EQ(cp949::firstUnencodable(QStringLiteral("홍길동😀님")), QStringLiteral("😀"));
  EXPECT_TRUE(cp949::unencodableMessage(QStringLiteral("a😀")).contains(QStringLiteral("😀")));
}

TEST(Cp949, RefusesBytesThatAreNotCp949) {
  int bad = -1;
  // A lone lead byte at the end, and 0xFF which is no character at all.
  EXPECT_FALSE(cp949::decode(QByteArray("AB\xB0"), &bad));
  EXPECT_FALSE(cp949::decode(QByteArray("A\xFF" "B"), &bad));
  EXPECT_EQ(bad, 1);
  EXPECT_EQ(cp949::decodeLossy(QByteArray("A\xFF" "B")), QStringLiteral("A\uFFFDB"));
  // A pair the converter refuses only when a letter follows; any bytes end in a text.
  EXPECT_FALSE(cp949::decodeLossy(QByteArray("\xA2\xE8x")).isEmpty());
  QByteArray noise;
  for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919 + i / 13) & 0xFF);
  EXPECT_GE(cp949::decodeLossy(noise).size(), 1024);
}
