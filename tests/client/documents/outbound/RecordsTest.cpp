// The record layouts and the small rules every outbound document is built from.
#include <gtest/gtest.h>

#include <QTime>
#include <algorithm>
#include <set>

#include "client/documents/BankGroup.h"
#include "client/documents/BatchKey.h"
#include "client/documents/CheckDigits.h"
#include "client/documents/EnvelopeHeader.h"
#include "client/documents/OutboundRecords.h"

using namespace documents;

namespace {

// The shared layout list is extended with the envelope header so that one loop checks every record
// layout: it must be self-consistent, its field lengths must add up to the record length, and a
// line built with no values must still be full width plus CR LF.
TEST(OutboundRecords, LayoutsAreConsistentAndCoverTheirRecord) {
  QList<const RecordLayout*> layouts = outboundLayouts();
  layouts << &envelopeHeaderLayout();
  for (const RecordLayout* layout : layouts) {
    QString problem;
    EXPECT_TRUE(layout->isConsistent(&problem)) << problem.toStdString();
    // Every byte belongs to a named field: nothing is left to chance.
    int covered = 0;
    for (const FieldDef& f : layout->fields()) covered += f.length;
    EXPECT_EQ(covered, layout->length()) << layout->name().toStdString();
    // Passing no values still yields a full-length line, so fields without a value are filled
    // rather than left out.
    const QByteArray line = recordLine(*layout, {});
    EXPECT_EQ(line.size(), layout->length() + 2);
    EXPECT_TRUE(line.endsWith("\r\n"));
  }
  // These fixed totals pin the two detail widths, so a field that is widened or added anywhere in
  // them is caught here.
  EXPECT_EQ(transferDetailLayout().length(), 198);
  EXPECT_EQ(consentDetailLayout().length(), 98);
}

TEST(OutboundRecords, AValueUnderAnUnknownNameIsRefused) {
  // A value keyed by a name that the layout does not have makes recordLine throw logic_error
  // instead of dropping the value.
  EXPECT_THROW(recordLine(transferEndLayout(), {{QStringLiteral("Cuont"), "1"}}), std::logic_error);
}

TEST(OutboundRecords, EnvelopeHeaderLine) {
  // The fields are the user (10 bytes), the document name upper-cased to 6 bytes ("tg001" becomes
  // "TG001 "), the fixed "001", and the receiver (10 bytes), all after the fixed prefix.
  EXPECT_EQ(envelopeHeaderLine(QStringLiteral("FBUSER1"), QStringLiteral("tg001"), QStringLiteral("GAON001")),
            QByteArray("<<NEHEAD>>1N0000000000          FBUSER1   TG001 001GAON001   \r\n"));
  // Longer values are cut to their fields.
  EXPECT_EQ(envelopeHeaderLine(QStringLiteral("ABCDEFGHIJKL"), QStringLiteral("DOCUMENT"), QStringLiteral("RECEIVER123")),
            QByteArray("<<NEHEAD>>1N0000000000          ABCDEFGHIJDOCUME001RECEIVER12\r\n"));
}

TEST(OutboundRecords, BankCodesByGroup) {
  struct Case {
    const char* code;
    const char* transfer;
    const char* consent;
    BankGroup group;
  };
  // Codes 10 and 11 both become transfer "011" and consent "11" (Central), and 12 and 15 both
  // become "012" and "12" (Member). Any other code keeps its own number, zero-padded to three or
  // two digits ("4" becomes "004" and "04"), and the empty code gives "000" and "00".
  const Case cases[] = {
      {"10", "011", "11", BankGroup::Central}, {"11", "011", "11", BankGroup::Central},
      {"12", "012", "12", BankGroup::Member},  {"15", "012", "12", BankGroup::Member},
      {"16", "016", "16", BankGroup::Other},   {"04", "004", "04", BankGroup::Other},
      {"4", "004", "04", BankGroup::Other},    {"88", "088", "88", BankGroup::Other},
      {"", "000", "00", BankGroup::Other},
  };
  for (const Case& c : cases) {
    const QString code = QString::fromLatin1(c.code);
    EXPECT_EQ(transferBankCode(code), QString::fromLatin1(c.transfer)) << c.code;
    EXPECT_EQ(consentBankCode(code), QString::fromLatin1(c.consent)) << c.code;
    EXPECT_EQ(bankGroup(code), c.group) << c.code;
  }
}

TEST(OutboundRecords, BatchKeys) {
  // A transfer key is the sequence as three digits followed by hhmmss, so 1 at 09:05:07 gives
  // "001"+"090507".
  EXPECT_EQ(transferBatchKey(1, QTime(9, 5, 7)), QStringLiteral("001090507"));
  EXPECT_EQ(transferBatchKey(42, QTime(23, 59, 59)), QStringLiteral("042235959"));
  EXPECT_EQ(apartmentBatchKey(1, QTime(9, 5, 7)), QStringLiteral("67l0L"));  // 90507001
  // At midnight with sequence 1 the key is just "1", so leading zeros are not kept, while sequence
  // 999 at 23:59:59 fixes the widest key at five characters.
  EXPECT_EQ(apartmentBatchKey(1, QTime(0, 0, 0)), QStringLiteral("1"));
  EXPECT_EQ(apartmentBatchKey(999, QTime(23, 59, 59)).size(), 5);  // the largest key
  // A four-digit sequence gives the same key as its first three digits at the same second, so a
  // sequence past 999 never widens the key.
  EXPECT_EQ(apartmentBatchKey(1234, QTime(0, 0, 1)), apartmentBatchKey(123, QTime(0, 0, 1)));
}

TEST(OutboundRecords, CheckDivisorsAreTheHundredPrimesAboveAThousand) {
  // The list holds exactly 100 divisors, running from 1009 up to 1721.
  const std::vector<int>& primes = checkDivisors();
  ASSERT_EQ(primes.size(), 100u);
  EXPECT_EQ(primes.front(), 1009);
  EXPECT_EQ(primes.back(), 1721);
  std::set<int> drawn;
  // Each random draw must come from the list, and 2000 draws must reach more than 90 distinct
  // primes.
  for (int i = 0; i < 2000; ++i) {
    const int p = randomCheckDivisor();
    EXPECT_TRUE(std::find(primes.begin(), primes.end(), p) != primes.end()) << p;
    drawn.insert(p);
  }
  EXPECT_GT(drawn.size(), 90u);  // every prime has its chance (2000 draws miss one with p < 1e-6)
}

TEST(OutboundRecords, CheckDigits) {
  // The first four decimals of r / P.
  EXPECT_EQ(detailCheckDigits(1025, 1009), QByteArray("0158"));  // 1,000 won, day 25, bank 04
  // The digits are truncated, not rounded: 1009/1009 has no fraction, and 1008/1009 = 0.99900…
  // gives "9990".
  EXPECT_EQ(detailCheckDigits(1009, 1009), QByteArray("0000"));
  EXPECT_EQ(detailCheckDigits(1008, 1009), QByteArray("9990"));  // 0.99900...
  // A 13-digit numerator must still give exact decimals: the quotient by 1721 ends in .97210…,
  // which gives "9721".
  EXPECT_EQ(detailCheckDigits(9999999999999LL + 31 + 9, 1721), QByteArray("9721"));  // 5810575246.97210...
  // x / y in double precision with 18 decimals.
  EXPECT_EQ(fileCheckDigits(0, 1009), QByteArray("0000"));
  // 1030/1010 = 1.0198…, so the integer part is dropped and "0198" is kept. Likewise 2/3 gives
  // "6666", not "6667".
  EXPECT_EQ(fileCheckDigits(1030, 1010), QByteArray("0198"));  // 1.019801980...
  EXPECT_EQ(fileCheckDigits(2, 3), QByteArray("6666"));        // not rounded
}

}  // namespace
