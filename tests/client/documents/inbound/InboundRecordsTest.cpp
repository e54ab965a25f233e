// The inbound record layouts and the readers of single records and fields.
#include <gtest/gtest.h>

#include "client/documents/BatchKey.h"
#include "client/documents/InboundRecords.h"
#include "client/documents/OutboundRecords.h"
#include "client/documents/TransferResults.h"

using namespace documents;

namespace {

// Every inbound layout must be consistent, and each account-data kind's S and D layouts must both
// be its line length, which accountKindOfLength maps back to that kind; 80, the short result
// length, maps to none.
TEST(InboundRecords, EveryLayoutIsConsistent) {
  for (const RecordLayout* layout : inboundLayouts()) {
    QString problem;
    EXPECT_TRUE(layout->isConsistent(&problem)) << problem.toStdString();
  }
  for (const AccountDataKind* kind : accountDataKinds()) {
    EXPECT_EQ(kind->start.layout().length(), kind->lineLength);
    EXPECT_EQ(kind->detail.layout().length(), kind->lineLength);
    EXPECT_EQ(accountKindOfLength(kind->lineLength), kind);
  }
  EXPECT_EQ(accountKindOfLength(80), nullptr);
}

TEST(InboundRecords, FieldTextIsDecodedStrictly) {
  const QByteArray hangul = "\xb0\xa1\xb3\xaa";  // 가나
  // Trailing spaces are dropped, leading ones kept.
  EXPECT_EQ(fieldText("AB  CD   ", 0, 9), QStringLiteral("AB  CD"));
  EXPECT_EQ(fieldText(" " + hangul + "  ", 0, 7), QStringLiteral(" 가나"));
  // A character cut in half by the end of the field: the field ends before it.
  EXPECT_EQ(fieldText(hangul + "x", 0, 3), QStringLiteral("가"));
  // A field starting past the end of the data reads as empty instead of throwing.
  EXPECT_EQ(fieldText("AB", 5, 3), QString());
  // Bytes that do not decode, a NUL and a tab each throw RecordError.
  EXPECT_THROW(fieldText("A\xff\xfe" "B", 0, 4), RecordError);
  EXPECT_THROW(fieldText(QByteArray("A\0B", 3), 0, 3), RecordError);
  EXPECT_THROW(fieldText("A\tB", 0, 3), RecordError);
}

TEST(InboundRecords, AccountConversions) {
  const std::pair<const char*, const char*> accounts[] = {{"00012345678901", "12345678901"},
                                                          {" 00012345678901 ", "12345678901"},
                                                          {"12345678901234", "12345678901234"},
                                                          {"0001234", "0001234"},
                                                          {"000123456789012", "000123456789012"}};
  // Only a value of 14 characters after trimming loses its leading zeros; the 7- and 15-character
  // values pass unchanged.
  for (const auto& [in, out] : accounts) EXPECT_EQ(normalisedAccount(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
  EXPECT_EQ(squeezed(QStringLiteral(" 가 나  다 ")), QStringLiteral("가나다"));
}

TEST(InboundRecords, BatchKeysOfResultRecords) {
  // Apartment keys: the generator's own keys decode back; blank padding is not a digit.
  for (const QTime& t : {QTime(9, 5, 7), QTime(1, 2, 3), QTime(0, 0, 1), QTime(23, 59, 59)}) {
    const QString key = apartmentBatchKey(7, t);
    // Each generated key, space-padded to five, must decode to batch 7 and the same time.
    EXPECT_EQ(apartmentKey(key.leftJustified(5, u' ')), (TransferKey{7, t})) << key.toStdString();
  }
  EXPECT_EQ(apartmentKey(QStringLiteral("67l0L")), (TransferKey{1, QTime(9, 5, 7)}));
  EXPECT_THROW(apartmentKey(QStringLiteral("zzzzz")), RecordError);  // 91:61:32

  // Deposits and withdrawals: an ordinal that is not a number counts as 1.
  RecordValues values{{QStringLiteral("Sequence"), "12"}, {QStringLiteral("Amount"), "1500"},
                      {QStringLiteral("BankCode"), "004"}, {QStringLiteral("FundCode"), "099"},
                      {QStringLiteral("BatchKey"), "A1 143000"}};
  // Reading the written record back: "A1 143000" gives batch 1 and 14:30:00, and the codes "004"
  // and "099" come back as "04" and "99".
  const ResultDetail d = readResultDetail(transferDetailLayout().write(values), ResultKind::Withdrawal);
  EXPECT_EQ(d.batchNumber, 1);
  EXPECT_EQ(d.keyTime, QTime(14, 30, 0));
  EXPECT_EQ(d.sequence, 12);
  EXPECT_EQ(d.amount, 1500);
  EXPECT_EQ(d.bankCode, QStringLiteral("04"));
  EXPECT_EQ(d.gubun, QStringLiteral("99"));
}

TEST(InboundRecords, ShortDetailsChooseTheirLayout) {
  RecordValues values{{QStringLiteral("Sequence"), "3"}, {QStringLiteral("Amount"), "100"},
                      {QStringLiteral("ResultCode"), "05"}, {QStringLiteral("BatchNumber"), "99999999999"}};
  // layoutA goes in as the section's current layout and comes out as the one the record was read
  // with.
  bool layoutA = true;
  // A batch number beyond 32 bits is no layout-A record: read as layout B, batch number "99".
  const ResultDetail b = readShortDetail(shortDetailLayoutA().write(values), ResultKind::Withdrawal, layoutA);
  EXPECT_FALSE(layoutA);
  EXPECT_EQ(b.batchNumber, 99);
  values.insert(QStringLiteral("BatchNumber"), "00000000042");
  // Reset, because the previous read turned it off, so this record is read as at the start of a
  // section.
  layoutA = true;
  const ResultDetail d = readShortDetail(shortDetailLayoutA().write(values), ResultKind::Withdrawal, layoutA);
  EXPECT_TRUE(layoutA);
  EXPECT_EQ(d.batchNumber, 42);
  // The old two-character code "05" is kept as "5".
  EXPECT_EQ(d.resultCode, QStringLiteral("5"));
}

}  // namespace
