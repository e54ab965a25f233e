/*
 * Sorts bank codes into the central association, its member cooperatives and all other banks, and
 * from that group forms the bank code and account written into transfer and consent D records.
 * Every function goes through bankGroup, which works only on the code's numeric value.
 */
#include "client/documents/BankGroup.h"

#include "client/app/calendar/TextOps.h"

namespace documents {

// A code is read as a number after trimming, so "011", " 11" and "11" all give 11; an empty or
// non-numeric code gives -1 and so falls into BankGroup::Other.
int bankCodeValue(const QString& code) {
  bool ok = false;
  const int value = code.trimmed().toInt(&ok);
  return ok ? value : -1;
}

BankGroup bankGroup(const QString& code) {
  const int value = bankCodeValue(code);
  if (value >= 10 && value <= 11) return BankGroup::Central;
  if (value >= 12 && value <= 15) return BankGroup::Member;
  return BankGroup::Other;
}

namespace {

QString zeroPadded(const QString& text, int width) {
  // Pads on the left with zeros ("4" at width 3 gives "004") or keeps the first `width` characters
  // of a longer text ("1234" gives "123").
  return text.size() >= width ? text.left(width) : QString(width - text.size(), u'0') + text;
}

}  // namespace

QString transferBankCode(const QString& code) {
  switch (bankGroup(code)) {
    case BankGroup::Central: return QStringLiteral("011");
    case BankGroup::Member: return QStringLiteral("012");
    case BankGroup::Other: break;
  }
  // Reached only for BankGroup::Other, so "004" and "4" both give "004" here.
  return zeroPadded(code.trimmed(), 3);
}

QString consentBankCode(const QString& code) {
  switch (bankGroup(code)) {
    case BankGroup::Central: return QStringLiteral("11");
    case BankGroup::Member: return QStringLiteral("12");
    case BankGroup::Other: break;
  }
  return zeroPadded(code.trimmed(), 2);
}

QString consentAccount(const QString& bankCode, const QString& bankNo) {
  const QString digits = textops::digitsOnly(bankNo);
  // Other banks keep every digit at any length; only the central association and the cooperatives
  // get exactly fourteen digits.
  return bankGroup(bankCode) == BankGroup::Other ? digits : zeroPadded(digits, 14);
}

}  // namespace documents
