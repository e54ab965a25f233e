// The exports of libKontra.so, called as the client calls them.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/kontra/Kontra.h"

namespace {

std::string hyphenate(const char* bank, const char* account) {
  std::array<char, 256> out;
  out.fill('#');
  Hyphenate(bank, account, out.data());
  return std::string(out.data());
}

struct Case {
  const char* bank;
  const char* account;
  bool valid;
  const char* display;
};

TEST(KontraRules, ValidityAndDisplayFollowTheBankTable) {
  const Case cases[] = {
      // The partner bank: 11 to 14 digits, hyphens in the input replaced by the bank's own.
      {"11", "30112345678", true, "301-12-345678"},
      {"11", "301123456789", true, "301-123-456789"},
      {"11", "3011234567890", true, "301-1234-5678-90"},
      {"11", "301-1234-5678-90", true, "301-1234-5678-90"},
      {"11", "3-0-1-1234567890", true, "301-1234-5678-90"},
      {"12", "30112345678901", true, "301123-45-678901"},
      {"16", " 3011234567890 ", true, "301-1234-5678-90"},
      {"10", "3011234567", false, "3011234567"},           // 10 digits: too short for 10 to 16
      {"11", "301123456789012", false, "301123456789012"},  // 15 digits: too long
      // Other banks: 10 to 16 digits.
      {"04", "1234567890", true, "123-456-7890"},
      {"20", "12345678901234", true, "123-456789-01234"},
      {"88", "1234567890123456", true, "1234-5678-9012-3456"},
      {"88", "123456789", false, "123456789"},
      {"88", "12345678901234567", false, "12345678901234567"},
      {" 88 ", "1234567890", true, "123-456-7890"},
      // What no bank accepts.
      {"00", "1234567890", false, "1234567890"},
      {"7", "1234567890", false, "1234567890"},
      {"1A", "1234567890", false, "1234567890"},
      {"", "1234567890", false, "1234567890"},
      {"11", "", false, ""},
      {"11", "---", false, "---"},
      {"11", "301 1234 5678 90", false, "301 1234 5678 90"},
      {"11", "30112345678O", false, "30112345678O"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bank) + " / " + c.account);
    EXPECT_EQ(KontraIsValid(c.bank, c.account) != 0, c.valid);
    EXPECT_EQ(hyphenate(c.bank, c.account), c.display);
  }
}

TEST(KontraRules, NullArgumentsAreInvalidAndNeverCrash) {
  EXPECT_EQ(KontraIsValid(nullptr, "3011234567890"), 0);
  EXPECT_EQ(KontraIsValid("11", nullptr), 0);
  EXPECT_EQ(hyphenate("11", nullptr), "");
  EXPECT_EQ(hyphenate(nullptr, "3011234567890"), "3011234567890");
  Hyphenate("11", "3011234567890", nullptr);
}

TEST(KontraRules, OutputStaysInsideTheBufferWithoutSplittingACharacter) {
  // 200 CP949 characters of two bytes ("가" = B0 A1): a cut at 255 bytes would fall inside one.
  std::string account;
  for (int i = 0; i < 200; ++i) account += "\xB0\xA1";
  std::array<char, 300> out;
  out.fill('#');
  Hyphenate("11", account.c_str(), out.data());
  const std::size_t n = std::strlen(out.data());
  EXPECT_EQ(n, 254u);  // 127 whole characters
  EXPECT_EQ(std::string(out.data(), n), account.substr(0, n));
  EXPECT_EQ(out[256], '#');  // nothing written past the 256-byte buffer
}

}  // namespace
