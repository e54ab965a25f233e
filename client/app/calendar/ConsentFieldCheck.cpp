/*
 * Checks one import cell by type and returns whether it is accepted, together with the value to
 * store, which is usually the trimmed or normalized text. The bank code check keeps the padded
 * code in bank_, and the account check hands that code to the account validator. Bypass accepts
 * the untrimmed text for every type.
 */
#include "client/app/calendar/ConsentFieldCheck.h"

#include "client/app/calendar/TextOps.h"
#include "common/Texts.h"

namespace {

ConsentFieldCheck::Result accept(const QString& value) { return {true, value}; }
ConsentFieldCheck::Result reject(const QString& trimmed) { return {false, trimmed}; }

QString withoutHyphensAndBlanks(const QString& text) {
  QString out = text;
  out.remove(u'-').remove(u' ');
  return out;
}

}  // namespace

ConsentFieldCheck::ConsentFieldCheck(QStringList institutionCodes, QStringList bankCodes,
                                     std::function<bool(const QString&, const QString&)> accountValid)
    : institutionCodes_(std::move(institutionCodes)),
      bankCodes_(std::move(bankCodes)),
      accountValid_(std::move(accountValid)) {}

ConsentFieldCheck::Result ConsentFieldCheck::bankCode(const QString& trimmed) {
  // A one-character code gets a leading zero, so "4" becomes "04". bank_ is set before any
  // rejection, so even a rejected code replaces the remembered bank.
  const QString padded = trimmed.size() == 1 ? QStringLiteral("0") + trimmed : trimmed;
  bank_ = padded;
  if (trimmed.isEmpty() || trimmed.size() > 2) return reject(trimmed);
  if (!textops::allDigits(padded) || padded.toInt() <= 0 || !bankCodes_.contains(padded)) return reject(trimmed);
  const int code = padded.toInt();
  // Codes 10 and 11 are stored as "11", and 12 through 15 as "12". bank_ keeps the padded code, so
  // "13" is remembered as "13" but stored as "12".
  if (code == 10 || code == 11) return accept(QStringLiteral("11"));
  if (code >= 12 && code <= 15) return accept(QStringLiteral("12"));
  return accept(padded);
}

ConsentFieldCheck::Result ConsentFieldCheck::account(const QString& trimmed) const {
  // The 16-character limit counts hyphens and blanks, but only the digits are stored, so "123-456
  // 78" gives "12345678".
  if (trimmed.isEmpty() || trimmed.size() > 16) return reject(trimmed);
  const QString digits = withoutHyphensAndBlanks(trimmed);
  if (!textops::allDigits(digits)) return reject(trimmed);
  // Bank "88" skips the validator. Any other bank needs a validator that returns true, and an
  // empty function rejects.
  if (bank_ != QLatin1String("88") && !(accountValid_ && accountValid_(bank_, digits))) return reject(trimmed);
  return accept(digits);
}

ConsentFieldCheck::Result ConsentFieldCheck::check(int type, const QString& text, const QDate& today) {
  if (bypass_) return accept(text);
  const QString trimmed = text.trimmed();
  switch (type) {
    case Name:
      return trimmed.size() >= 1 && trimmed.size() <= 50 ? accept(trimmed) : reject(trimmed);
    case InstitutionCode:
      return trimmed.size() >= 1 && trimmed.size() <= 10 && institutionCodes_.contains(trimmed) ? accept(trimmed)
                                                                                              : reject(trimmed);
    case BankCode:
      return bankCode(trimmed);
    case Account:
      return account(trimmed);
    case PayerNumber:
      return trimmed.size() >= 1 && trimmed.size() <= 13 && !textops::hasDoubleByteCharacters(trimmed)
                 ? accept(trimmed)
                 : reject(trimmed);
    case ResidentNumber: {
      const QString withoutHyphens = textops::removeCharacter(trimmed, u'-');
      const QString digits = withoutHyphensAndBlanks(trimmed);
      if (withoutHyphens.isEmpty() || withoutHyphens.size() > 13 || !textops::allDigits(digits)) return reject(trimmed);
      return accept(digits);
    }
    case ApplicationDate: {
      const QString compact = textops::removeCharacter(trimmed, u'-');
      // An empty date takes today in ISO form. Otherwise exactly eight digits must remain once
      // hyphens are removed.
      if (compact.isEmpty()) return today.isValid() ? accept(texts::isoDate(today)) : reject(trimmed);
      if (compact.size() != 8 || !textops::allDigits(compact)) return reject(trimmed);
      const QDate date = texts::fromCompactDate(compact);
      return date.isValid() ? accept(texts::isoDate(date)) : reject(trimmed);
    }
    case PaymentDay: {
      if (trimmed.isEmpty()) return accept(trimmed);
      // An empty day is accepted. Otherwise one or two digits up to 31 are needed, so "0" and "00"
      // also pass.
      if (trimmed.size() > 2 || !textops::allDigits(trimmed) || trimmed.toInt() > 31) return reject(trimmed);
      return accept(trimmed);
    }
    case BranchCode:
      return trimmed.size() <= 3 ? accept(trimmed) : reject(trimmed);
    case ResidentCheckFlag:
      return accept(trimmed.toUpper());
    default:
      return reject(trimmed);
  }
}
