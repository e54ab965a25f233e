// The column checks of the consent workbook import.

#include <gtest/gtest.h>

#include "client/app/calendar/ConsentFieldCheck.h"

namespace {

// One column check: the column number, the raw text, whether it must be accepted, and the value
// the check must give back, which is compared whether the text is accepted or refused.
struct Cell {
  int type;
  const char* text;
  bool accepted;
  const char* value;
};

// A stand-in for the account check: valid when the bank is "11" and the account has 13 digits.
// It records what it was asked.
struct AccountCheckProbe {
  // Each call adds "bank/account", so a test can tell whether the check was asked and with which
  // bank code.
  QStringList asked;
  bool operator()(const QString& bank, const QString& account) {
    asked << bank + QLatin1Char('/') + account;
    return bank == QLatin1String("11") && account.size() == 13;
  }
};

// The check is built with the two values column 1 accepts, a list of bank codes and the probe as
// account check. The lambda captures the fixture, so the probe's record stays readable after the
// checks. The date column's empty text becomes today, fixed here to 2008-11-05.
class CalendarConsentCheck : public ::testing::Test {
 protected:
  AccountCheckProbe probe;
  ConsentFieldCheck check{{QStringLiteral("9900012345"), QStringLiteral("A1")},
                          {QStringLiteral("07"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("13"),
                           QStringLiteral("20"), QStringLiteral("88"), QStringLiteral("00")},
                          [this](const QString& b, const QString& a) { return probe(b, a); }};
  const QDate today{2008, 11, 5};

  // All cells go through the same check object in order, so a bank code accepted in one cell is
  // the one used for the next account cell.
  void run(const std::vector<Cell>& cells) {
    for (const Cell& c : cells) {
      SCOPED_TRACE(std::to_string(c.type) + " [" + c.text + "]");
      const auto r = check.check(c.type, QString::fromUtf8(c.text), today);
      EXPECT_EQ(r.accepted, c.accepted);
      EXPECT_EQ(r.value.toStdString(), c.value);
    }
  }
};

// Refused texts come back as given, except the blank name, which comes back empty. The name allows
// up to 50 characters after trimming. The identity number drops its hyphen and needs 13 digits.
// The date takes ISO or yyyyMMdd and turns empty into today. The day column is empty or 1 to 31.
// Column 9 is uppercased. Columns 10 and -1 are refused.
TEST_F(CalendarConsentCheck, ColumnsOtherThanBankAndAccount) {
  const std::string fifty(50, 'x');
  const std::string fiftyOne(51, 'x');
  run({
      {0, " 홍길동 ", true, "홍길동"}, {0, "   ", false, ""},
      {0, fifty.c_str(), true, fifty.c_str()}, {0, fiftyOne.c_str(), false, fiftyOne.c_str()},
      {1, " A1 ", true, "A1"}, {1, "9900012345", true, "9900012345"}, {1, "B2", false, "B2"}, {1, "", false, ""},
      {4, "AB-123", true, "AB-123"}, {4, "1234567890123", true, "1234567890123"},
      {4, "12345678901234", false, "12345678901234"}, {4, "가12", false, "가12"}, {4, "", false, ""},
      {5, "800101-1234567", true, "8001011234567"}, {5, "800101 1234567", false, "800101 1234567"},
      {5, "800101-12345678", false, "800101-12345678"}, {5, "80A101", false, "80A101"}, {5, "-", false, "-"},
      {6, "2008-10-31", true, "2008-10-31"}, {6, "20081031", true, "2008-10-31"}, {6, "", true, "2008-11-05"},
      {6, "2008-02-30", false, "2008-02-30"}, {6, "2008.10.31", false, "2008.10.31"}, {6, "081031", false, "081031"},
      {7, "", true, ""}, {7, " 5 ", true, "5"}, {7, "31", true, "31"}, {7, "32", false, "32"},
      {7, "5일", false, "5일"}, {7, "100", false, "100"},
      {8, "", true, ""}, {8, "012", true, "012"}, {8, "0123", false, "0123"},
      {9, " y ", true, "Y"}, {9, "", true, ""},
      {10, "x", false, "x"}, {-1, "x", false, "x"},
  });
  // No column other than the account number consults the account check.
  EXPECT_TRUE(probe.asked.isEmpty());
}

// An accepted code is padded to two digits and may be mapped: "10" gives "11" and "13" gives "12".
// The account after bank 13 is refused because the probe saw bank 13, not the returned 12. "00" is
// refused although the check's list holds it.
TEST_F(CalendarConsentCheck, BankCodeIsMappedAndRememberedForTheAccount) {
  run({
      {2, " 11", true, "11"}, {3, "301-1234-5678-90", true, "3011234567890"},
      {2, "10", true, "11"}, {2, "13", true, "12"}, {3, "3011234567890", false, "3011234567890"},
      {2, "7", true, "07"}, {2, "20", true, "20"},
      {2, "00", false, "00"}, {2, "12", false, "12"},  // 12 is not a known code
      {2, "1A", false, "1A"}, {2, "011", false, "011"}, {2, "", false, ""},
  });
  // The remembered code is the padded code as given; the account check saw bank 13 above.
  EXPECT_EQ(probe.asked, QStringList({QStringLiteral("11/3011234567890"), QStringLiteral("13/3011234567890")}));
}

// Spaces and hyphens are removed before the account check is asked.
TEST_F(CalendarConsentCheck, AccountNumber) {
  run({
      {2, "11", true, "11"},
      {3, "301 1234 5678 90", true, "3011234567890"},
      {3, "30112345678", false, "30112345678"},           // the account check refuses it
      {3, "301-1234-5678-9X", false, "301-1234-5678-9X"},  // not digits
      {3, "12345678901234567", false, "12345678901234567"},  // 17 characters
      {3, "", false, ""},
      {3, "--", false, "--"},
      // Bank 88: every all-digit account of up to 16 characters, without asking the check.
      {2, "88", true, "88"},
      {3, "1234567890123456", true, "1234567890123456"},
      {3, "1", true, "1"},
      {3, "12345678901234567", false, "12345678901234567"},
      {3, "12a", false, "12a"},
  });
  // Only the two digit-only numbers under bank 11 reached the probe. The number with a letter, the
  // 17-digit one, the empty one, the hyphens-only one and every bank 88 account were decided
  // without it.
  EXPECT_EQ(probe.asked.size(), 2);
}

// With bypass on, each column tried here keeps its text exactly, spaces included, and the account
// check is never asked.
TEST_F(CalendarConsentCheck, BypassAcceptsEveryValueUnchanged) {
  check.setBypass(true);
  run({{2, " 99 ", true, " 99 "}, {3, "abc", true, "abc"}, {6, "someday", true, "someday"}, {9, "y", true, "y"}});
  EXPECT_TRUE(probe.asked.isEmpty());
}

}  // namespace
