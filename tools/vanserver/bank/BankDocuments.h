#pragma once
// What the bank does with a document it receives: it checks the records (their lengths, their
// order, the counts and totals of the E record, the check digits) and answers at once.
//
// The answer of a transfer document (deposit, withdrawal, apartment) is the document itself in
// 200-byte records with the bank's fields filled in: the parent account in the S records, the
// transfer flag and the four-character result code in every D record. The answer of a consent
// request carries the flag and the result code in every D record and "1E" after the S. The rule
// is the same for both: an account whose last character is "9" is refused ("N", "0101"), every
// other one is accepted ("Y", "0000").
//
// These checks are the bank's own code, written apart from the client's generators, so that a
// fault in one cannot hide behind the same fault in the other.

#include <QByteArray>
#include <QString>

#include "tools/vanserver/bank/BankConfig.h"

namespace van::bank {

struct Answer {
  bool ok = false;
  // Why the document was refused: the text of the sender's delivery record (at most 15 bytes)
  // and the detail for the server log.
  QString refusal;
  QString detail;
  QByteArray body;  // the answer document
  int records = 0;  // D records
  int accepted = 0;
  qint64 amount = 0;  // of all D records
};

// The short refusal texts of the delivery records.
inline const QString kLengthError = QStringLiteral("레코드길이오류");
inline const QString kFormatError = QStringLiteral("전문형식오류");
inline const QString kTotalsError = QStringLiteral("건수금액오류");
inline const QString kCheckError = QStringLiteral("검증번호오류");

Answer answerTransfer(const QByteArray& body, Kind kind, const QByteArray& parentAccount);
Answer answerConsent(const QByteArray& body);

// The request to convert livestock-cooperative accounts: lines "D16" and the account (at most
// 13 characters, digits and hyphens). Every such line is answered by one line of 34 characters
// and CR LF: "D16", the old account left-justified in 13, a space, the new account zero-padded in
// 14 (its last 12 are the account), a space and the new bank code "11". The new account follows
// from the old one: "79" and the old account's last ten digits. A damaged line gets no answer
// line and is named in the detail; a request without one sound line is refused.
Answer answerLivestock(const QByteArray& body);
QByteArray livestockAccount(const QByteArray& oldAccount);

// The answer of a document that came by `route` (an outbound kind).
Answer answerDocument(const Route& route, const QByteArray& body);

// The rule: true when the bank refuses the account (its last character, after trimming, is 9).
bool refusedAccount(const QByteArray& account);
inline constexpr char kAcceptedCode[] = "0000";
inline constexpr char kRefusedCode[] = "0101";

// The check digits of the transfer documents, computed here on their own.
QByteArray detailCheck(qint64 r, int divisor);
QByteArray fileCheck(qint64 x, qint64 y);
bool isCheckDivisor(int p);

}  // namespace van::bank
