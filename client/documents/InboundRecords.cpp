/*
 * Turns received fixed-width records into typed values: the 200-byte and short transfer results,
 * consent results and three kinds of account data. Each reader resolves its field positions once,
 * by name, from a RecordLayout into cached Slots. It then decodes every field through fieldText,
 * which trims trailing blanks, rejects control bytes and decodes CP949. A value that cannot be
 * converted throws RecordError with a Korean message naming the field. Account data is described
 * by tables: each ColumnLayout pairs a column name with an offset, length and Conversion.
 * accountDataKinds groups each kind's start, detail and end layouts by line length.
 */
#include "client/documents/InboundRecords.h"

#include <QList>
#include <limits>
#include <stdexcept>

#include "client/app/calendar/InputChecks.h"
#include "client/app/calendar/TextOps.h"
#include "client/documents/OutboundRecords.h"
#include "common/Cp949.h"
#include "common/FixedField.h"

namespace documents {

// The UTF-8 copy is built from message_ after the text has been moved in, not from the moved-from
// parameter.
RecordError::RecordError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

namespace {

// --- Fields -----------------------------------------------------------------------------------

// Where a field lies, resolved once from its layout (the readers run per record).
struct Slot {
  // The byte offset from the record's start, counted from 0, and the byte length.
  int offset = 0;
  int length = 0;
};

Slot slot(const RecordLayout& layout, const char* name) {
  const FieldDef* f = layout.field(QString::fromLatin1(name));
  // A name missing from its layout is a programming error, not bad data, so this throws
  // std::logic_error rather than RecordError. Slots are resolved in function-local statics, so the
  // error surfaces on a reader's first use.
  if (!f) throw std::logic_error(QStringLiteral("%1 has no field %2").arg(layout.name(), QLatin1String(name)).toStdString());
  return {f->offset, f->length};
}

// Every field read goes through fieldText, so the control-byte and CP949 checks apply to all
// fields, and trailing blanks are already gone.
QString text(const QByteArray& record, Slot s) { return fieldText(record, s.offset, s.length); }
QString trimmed(const QByteArray& record, Slot s) { return text(record, s).trimmed(); }
// The bytes of a field as Latin-1 text, untrimmed (for fields whose characters count one by one).
QString raw(const QByteArray& record, Slot s) { return text(record, s); }

// A whole number written in digits (blanks around it allowed); RecordError naming `what`.
qint64 number(const QString& value, const QString& what) {
  // Blanks around the digits are allowed; anything else fails. " 0042 " gives 42, while "4 2", an
  // all-blank field or a value beyond the qint64 range throws, because ok stays false in each
  // case.
  const QString t = value.trimmed();
  bool ok = false;
  const qint64 n = textops::allDigits(t) ? t.toLongLong(&ok) : 0;
  if (!ok) throw RecordError(QStringLiteral("%1 항목이 숫자가 아닙니다 (\"%2\").").arg(what, value));
  return n;
}

int smallNumber(const QString& value, const QString& what) {
  const qint64 n = number(value, what);
  // Sequence and batch numbers are narrowed to int. A value above INT_MAX, such as 3000000000,
  // throws instead of wrapping.
  if (n > std::numeric_limits<int>::max())
    throw RecordError(QStringLiteral("%1 항목의 값이 너무 큽니다 (\"%2\").").arg(what, value));
  return static_cast<int>(n);
}

// YYYYMMDD; a text that is not a number at all cannot be a date.
QDate longDate(const QString& value, const QString& what) {
  const std::optional<QDate> date = inputs::longDate(value);
  // Any text that inputs::longDate cannot read as a date throws, with the raw field value quoted
  // in the message.
  if (!date) throw RecordError(QStringLiteral("%1 항목이 날짜가 아닙니다 (\"%2\").").arg(what, value));
  return *date;
}

QTime timeOf(const QString& value, const QString& what) {
  // Callers that accept a blank time (OptionalTime) test for blank before calling; here a blank or
  // invalid time throws.
  const std::optional<QTime> t = inputs::time(value);
  if (!t) throw RecordError(QStringLiteral("%1 항목이 올바른 시각이 아닙니다 (\"%2\").").arg(what, value));
  return *t;
}

// Characters 2-3 of a three-character bank or fund code ("011" gives "11").
QString lastTwo(const QString& code) { return code.mid(1, 2).trimmed(); }

// --- 200-byte transfer results ------------------------------------------------------------------

struct StartSlots {
  // Default member initialisers resolve the 200-byte S record's fields. The single static instance
  // in readResultStart does this once.
  Slot bank = slot(transferStartLayout(), "Bank");
  Slot institution = slot(transferStartLayout(), "Institution");
  Slot transferDate = slot(transferStartLayout(), "TransferDate");
  Slot sendDate = slot(transferStartLayout(), "SendDate");
  Slot divisor = slot(transferStartLayout(), "Divisor");
  Slot parent = slot(transferStartLayout(), "ParentAccount");
};

// Built once for each 200-byte D layout, transfer and apartment, so the same names resolve against
// whichever layout the kind uses.
struct DetailSlots {
  explicit DetailSlots(const RecordLayout& l)
      : sequence(slot(l, "Sequence")), fundCode(slot(l, "FundCode")), bankCode(slot(l, "BankCode")),
        account(slot(l, "Account")), amount(slot(l, "Amount")), fundName(slot(l, "FundName")),
        payer(slot(l, "PayerNumber")), key(slot(l, "BatchKey")), flag(slot(l, "TransferFlag")),
        result(slot(l, "ResultCode")) {}
  Slot sequence, fundCode, bankCode, account, amount, fundName, payer, key, flag, result;
};

// Dong and Ho are only looked up in the apartment layout, so they sit apart from DetailSlots,
// which both layouts must satisfy.
struct AptSlots {
  Slot dong = slot(apartmentDetailLayout(), "Dong");
  Slot ho = slot(apartmentDetailLayout(), "Ho");
};

}  // namespace

QString fieldText(const QByteArray& record, int offset, int length) {
  // Trailing blanks are dropped first, so an all-space field yields an empty string and padding
  // never reaches the decoder.
  QByteArray bytes = fixed::slice(record, offset, length);
  while (!bytes.isEmpty() && bytes.back() == ' ') bytes.chop(1);
  bool ascii = true;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes of 0x80 and up only mark the field as non-ASCII. Any control byte below 0x20, or 0x7F,
    // fails the whole record; CR and LF are included.
    if (b >= 0x80) ascii = false;
    else if (b < 0x20 || b == 0x7F)
      throw RecordError(QStringLiteral("제어 문자(0x%1)가 들어 있습니다.").arg(b, 2, 16, QLatin1Char('0')));
  }
  // A pure-ASCII field skips CP949 decoding; Latin-1 maps those bytes one to one.
  if (ascii) return QString::fromLatin1(bytes);
  // A double-byte character cut in half by the field's end: the field ends before it.
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (!cp949::isLeadByte(static_cast<unsigned char>(bytes[i]))) continue;
    if (i + 1 == bytes.size()) {
      bytes.chop(1);
      break;
    }
    ++i;
  }
  int bad = -1;
  const std::optional<QString> decoded = cp949::decode(bytes, &bad);
  // bad is taken as the index within the field of the rejected byte. Adding offset and 1 turns it
  // into a 1-based byte of the record: bad 3 in a field at offset 40 reports byte 44.
  if (!decoded) throw RecordError(QStringLiteral("한글 코드(CP949)가 아닌 바이트가 있습니다 (%1번째 바이트).").arg(offset + bad + 1));
  return *decoded;
}

ResultStart readResultStart(const QByteArray& record, ResultKind kind) {
  static const StartSlots s;
  ResultStart start;
  // Apartment results always take bank code "11", whatever the record holds. Other kinds take
  // characters 2-3 of the Bank field.
  start.bankCode = kind == ResultKind::Apartment ? QStringLiteral("11") : lastTwo(raw(record, s.bank));
  start.institution = trimmed(record, s.institution);
  start.transferDate = longDate(text(record, s.transferDate), QStringLiteral("이체일자"));
  // The 200-byte S record has only one transfer date, so the last transfer date copies it. The
  // send time and batch number are not set here, and the Divisor field is stored as pass.
  start.lastTransferDate = start.transferDate;
  start.sendDate = longDate(text(record, s.sendDate), QStringLiteral("송신일자"));
  start.pass = trimmed(record, s.divisor);
  start.parentAccount = trimmed(record, s.parent);
  return start;
}

// The key is base-62 text. Its value, written as at least nine zero-padded decimal digits, carries
// the send time in the first six digits and the batch number in the last three. A value of
// 93015007 pads to "093015007": time text "093015", batch 7. A value of ten or more digits cannot
// be split and throws.
TransferKey apartmentKey(const QString& encoded) {
  const quint64 value = inputs::base62Value(encoded.trimmed());
  const QString digits = QStringLiteral("%1").arg(value, 9, 10, QLatin1Char('0'));
  if (digits.size() > 9) throw RecordError(QStringLiteral("배치 키가 올바르지 않습니다 (\"%1\").").arg(encoded));
  return {digits.mid(6, 3).toInt(), timeOf(digits.left(6), QStringLiteral("배치 키의 송신시각"))};
}

ResultDetail readResultDetail(const QByteArray& record, ResultKind kind) {
  static const DetailSlots transfer(transferDetailLayout());
  static const DetailSlots apartment(apartmentDetailLayout());
  static const AptSlots apt;
  // The kind picks the D layout: apartment results use the apartment layout, deposits and
  // withdrawals the transfer layout.
  const DetailSlots& s = kind == ResultKind::Apartment ? apartment : transfer;
  ResultDetail d;
  d.sequence = smallNumber(text(record, s.sequence), QStringLiteral("일련번호"));
  d.gubun = lastTwo(raw(record, s.fundCode));
  d.bankCode = lastTwo(raw(record, s.bankCode));
  d.account = trimmed(record, s.account);
  d.amount = number(text(record, s.amount), QStringLiteral("이체금액"));
  // Only deposits read a fund name; for the other kinds it stays empty.
  if (kind == ResultKind::Deposit) d.fundName = trimmed(record, s.fundName);
  d.payerNumber = trimmed(record, s.payer);
  const QString key = raw(record, s.key);
  if (kind == ResultKind::Apartment) {
    const TransferKey k = apartmentKey(key);
    d.batchNumber = k.number;
    d.keyTime = k.time;
    d.dong = trimmed(record, apt.dong);
    d.ho = trimmed(record, apt.ho);
  } else {
    // A non-apartment key holds a three-character batch ordinal, then six characters of send time.
    // A non-numeric ordinal falls back to batch 1 instead of failing, while a bad time still
    // throws.
    const QString ordinal = key.left(3);
    d.batchNumber = textops::allDigits(ordinal) ? ordinal.toInt() : 1;
    d.keyTime = timeOf(key.mid(3, 6), QStringLiteral("배치 키의 송신시각"));
  }
  d.flag = trimmed(record, s.flag);
  d.resultCode = trimmed(record, s.result);
  return d;
}

// --- Short transfer results ---------------------------------------------------------------------

namespace {

// Text fields use Padding::Left and number fields Padding::Zero, with no default value. Only the
// Type field below carries one.
FieldDef textField(const char* name, int offset, int length) {
  return {QString::fromLatin1(name), offset, length, Padding::Left, {}};
}
FieldDef numberField(const char* name, int offset, int length) {
  return {QString::fromLatin1(name), offset, length, Padding::Zero, {}};
}
// The record type letter, "S" or "D", is the Type field's default at offset 0.
FieldDef typeField(const char* letter) { return {QStringLiteral("Type"), 0, 1, Padding::Left, QByteArray(letter)}; }

}  // namespace

const RecordLayout& shortStartLayout() {
  // Bytes 11-12 and 63-67 belong to no field, so they are never read. TransferDate,
  // LastTransferDate and SendDate are six-digit dates.
  static const RecordLayout layout(QStringLiteral("short S"), kShortRecordLength,
                                   {
                                       typeField("S"),
                                       numberField("BankCode", 1, 2),
                                       textField("Institution", 3, 8),
                                       numberField("TransferDate", 13, 6),  // YYMMDD
                                       numberField("LastTransferDate", 19, 6),
                                       numberField("SendDate", 25, 6),
                                       textField("Pass", 31, 8),
                                       textField("ParentAccount", 39, 15),
                                       numberField("SendTime", 54, 6),  // HHNNSS
                                       numberField("BatchNumber", 60, 3),
                                       textField("Layout", 68, 1),  // "Y" or "X": D layout A
                                   });
  return layout;
}

namespace {

// The fields every short D record has, around the kind's own ones (offsets 44 to 67).
std::vector<FieldDef> shortDetailFields(std::initializer_list<FieldDef> own) {
  // Every short D has the same fields at 0 and 9-43 and the same fields after 67. Each kind's own
  // fields fill offsets 44-67. Bytes 1-8 belong to no field.
  std::vector<FieldDef> f{typeField("D"),
                          textField("Code", 9, 2),  // deposits: the fund-kind code; else Gubun
                          numberField("BankCode", 11, 2),
                          textField("Account", 13, 15),
                          numberField("Sequence", 28, 6),
                          numberField("Amount", 34, 10)};
  f.insert(f.end(), own);
  // The flag (68), a two-character result code (69-70) and a per-record transfer date (71-76)
  // close every short D.
  f.insert(f.end(), {textField("TransferFlag", 68, 1), textField("ResultCode", 69, 2), numberField("TransferDate", 71, 6)});
  return f;
}

}  // namespace

// Deposits: the fund name (characters 1-10) and the payer number (characters 10-21) share one
// field: the bank reads the payer number from the name's last character on.
const RecordLayout& shortDepositDetailLayout() {
  // FundAndPayer covers bytes 44-65 and the batch number takes the two bytes 66-67.
  static const RecordLayout layout(QStringLiteral("short deposit D"), kShortRecordLength,
                                   shortDetailFields({textField("FundAndPayer", 44, 22), numberField("BatchNumber", 66, 2)}));
  return layout;
}

const RecordLayout& shortDetailLayoutA() {
  // Layout A gives the payer 13 bytes (44-56) and the batch number 11 bytes (57-67). That batch
  // value can exceed an int, which readShortDetail checks before trusting the layout.
  static const RecordLayout layout(QStringLiteral("short D, layout A"), kShortRecordLength,
                                   shortDetailFields({textField("PayerNumber", 44, 13), numberField("BatchNumber", 57, 11)}));
  return layout;
}

const RecordLayout& shortWithdrawalDetailLayoutB() {
  // Withdrawal layout B: a 22-byte payer number and a two-digit batch number, as in the deposit
  // layout.
  static const RecordLayout layout(QStringLiteral("short withdrawal D, layout B"), kShortRecordLength,
                                   shortDetailFields({textField("PayerNumber", 44, 22), numberField("BatchNumber", 66, 2)}));
  return layout;
}

const RecordLayout& shortApartmentDetailLayoutB() {
  // Apartment layout B: payer 44-56, Dong 57-60, Ho 62-65 and batch 66-67. Byte 61 between Dong
  // and Ho is not read.
  static const RecordLayout layout(QStringLiteral("short apartment D, layout B"), kShortRecordLength,
                                   shortDetailFields({textField("PayerNumber", 44, 13), textField("Dong", 57, 4),
                                                      textField("Ho", 62, 4), numberField("BatchNumber", 66, 2)}));
  return layout;
}

// Lets a caller read the institution before choosing a reader, given only whether the file uses
// the short format.
QString resultInstitution(const QByteArray& record, bool shortFormat) {
  static const Slot longSlot = slot(transferStartLayout(), "Institution");
  static const Slot shortSlot = slot(shortStartLayout(), "Institution");
  return trimmed(record, shortFormat ? shortSlot : longSlot);
}

ResultStart readShortStart(const QByteArray& record, ResultKind kind) {
  static const RecordLayout& l = shortStartLayout();
  // Resolved once on first call; every later record reuses these offsets.
  static const Slot bank = slot(l, "BankCode"), institution = slot(l, "Institution"), transfer = slot(l, "TransferDate"),
                    last = slot(l, "LastTransferDate"), send = slot(l, "SendDate"), pass = slot(l, "Pass"),
                    parent = slot(l, "ParentAccount"), time = slot(l, "SendTime"), batch = slot(l, "BatchNumber"),
                    layout = slot(l, "Layout");
  ResultStart start;
  start.bankCode = trimmed(record, bank);
  start.institution = trimmed(record, institution);
  start.transferDate = inputs::shortDate(text(record, transfer));
  start.lastTransferDate = inputs::shortDate(text(record, last));
  start.sendDate = inputs::shortDate(text(record, send));
  start.pass = trimmed(record, pass);
  start.parentAccount = trimmed(record, parent);
  start.sendTime = timeOf(text(record, time), QStringLiteral("송신시각"));
  start.batchNumber = smallNumber(text(record, batch), QStringLiteral("배치번호"));
  const QString choice = raw(record, layout);
  // Deposits never use layout A. For other kinds, "Y" or "X" in the Layout byte selects it. The
  // flag is only a starting choice, because readShortDetail takes a layout-A flag by reference and
  // may clear it.
  start.layoutA = kind != ResultKind::Deposit && (choice == QLatin1String("Y") || choice == QLatin1String("X"));
  return start;
}

namespace {

// Fields common to all short D layouts, resolved separately per layout because BatchNumber moves:
// 57 in layout A, 66 elsewhere.
struct ShortSlots {
  explicit ShortSlots(const RecordLayout& l)
      : code(slot(l, "Code")), bankCode(slot(l, "BankCode")), account(slot(l, "Account")), sequence(slot(l, "Sequence")),
        amount(slot(l, "Amount")), batch(slot(l, "BatchNumber")), flag(slot(l, "TransferFlag")),
        result(slot(l, "ResultCode")), transferDate(slot(l, "TransferDate")) {}
  Slot code, bankCode, account, sequence, amount, batch, flag, result, transferDate;
};

// "05" is stored as "5": the old codes have one significant digit.
QString shortResultCode(const QString& code) {
  // Only a two-character code with a leading zero loses that zero: "05" gives "5" and "00" gives
  // "0", while "10" and "5" stay as they are.
  return (code.startsWith(u'0') && code.size() == 2 ? code.mid(1) : code).trimmed();
}

}  // namespace

ResultDetail readShortDetail(const QByteArray& record, ResultKind kind, bool& layoutA) {
  static const ShortSlots deposit(shortDepositDetailLayout());
  static const ShortSlots a(shortDetailLayoutA());
  static const ShortSlots withdrawalB(shortWithdrawalDetailLayoutB());
  static const ShortSlots apartmentB(shortApartmentDetailLayoutB());
  static const Slot fundAndPayer = slot(shortDepositDetailLayout(), "FundAndPayer");
  static const Slot payerA = slot(shortDetailLayoutA(), "PayerNumber");
  static const Slot payerWithdrawalB = slot(shortWithdrawalDetailLayoutB(), "PayerNumber");
  static const Slot payerApartmentB = slot(shortApartmentDetailLayoutB(), "PayerNumber");
  static const Slot dong = slot(shortApartmentDetailLayoutB(), "Dong");
  static const Slot ho = slot(shortApartmentDetailLayoutB(), "Ho");

  ResultDetail d;
  // Layout A stays chosen only while its 11-byte batch field is all digits within 32 bits.
  // "00000000012" gives batch 12. "99999999999" is over 2147483647, so layoutA is cleared through
  // the reference. This record, and later ones read with the same flag, then use layout B.
  if (kind != ResultKind::Deposit && layoutA) {
    // Layout A holds while its batch number is a number of 32 bits.
    const QString batch = raw(record, a.batch);
    bool ok = textops::allDigits(batch);
    const qint64 n = ok ? batch.toLongLong(&ok) : 0;
    if (ok && n <= std::numeric_limits<qint32>::max()) d.batchNumber = static_cast<int>(n);
    else layoutA = false;
  }
  // Deposits always use the deposit layout. Otherwise layout A, or else the kind's B layout,
  // supplies the common slots.
  const ShortSlots& s = kind == ResultKind::Deposit ? deposit
                        : layoutA                  ? a
                        : kind == ResultKind::Withdrawal ? withdrawalB
                                                         : apartmentB;
  // Deposits and layout B read the two-digit batch field at 66; layout A has already set the batch
  // number above.
  if (kind == ResultKind::Deposit || !layoutA) d.batchNumber = smallNumber(text(record, s.batch), QStringLiteral("배치번호"));

  const QString code = text(record, s.code);
  if (kind == ResultKind::Deposit) {
    // For deposits, Code holds the salary kind as a number. The value 66 is stored as 3 and all
    // others as they stand; for other kinds Code is kept as trimmed text in gubun.
    const int salary = smallNumber(code, QStringLiteral("급여구분"));
    d.salary = salary == 66 ? 3 : salary;
  } else {
    d.gubun = code.trimmed();
  }
  d.bankCode = trimmed(record, s.bankCode);
  d.account = trimmed(record, s.account);
  d.sequence = smallNumber(text(record, s.sequence), QStringLiteral("일련번호"));
  d.amount = number(text(record, s.amount), QStringLiteral("이체금액"));
  if (kind == ResultKind::Deposit) {
    // The fund name is bytes 1-10 of the field and the payer number is read from byte 10 on;
    // when byte 10 is the second half of the name's last character it is the name's alone.
    d.fundName = fieldText(record, fundAndPayer.offset, 10).trimmed();
    // With the field at 44, payer starts at 53, the field's tenth byte. The loop walks characters
    // from 44, skipping each trail byte. If a trail byte lands on 53, as when bytes 52-53 form one
    // two-byte character, payer moves to 54. If a character starts at 53, the name's fieldText
    // drops its cut lead byte and the payer keeps the whole character.
    int payer = fundAndPayer.offset + 9;
    for (int i = fundAndPayer.offset; i < payer && i < record.size(); ++i)
      if (cp949::isLeadByte(static_cast<unsigned char>(record.at(i))) && ++i == payer) ++payer;
    // The payer text runs from payer to byte 64: 12 bytes normally, 11 when shifted. Byte 65, the
    // field's last, is not part of it.
    d.payerNumber = fieldText(record, payer, fundAndPayer.offset + fundAndPayer.length - 1 - payer).trimmed();
  } else if (layoutA) {
    d.payerNumber = trimmed(record, payerA);
  } else if (kind == ResultKind::Withdrawal) {
    d.payerNumber = trimmed(record, payerWithdrawalB);
  } else {
    d.payerNumber = trimmed(record, payerApartmentB);
    d.dong = trimmed(record, dong);
    d.ho = trimmed(record, ho);
  }
  d.flag = trimmed(record, s.flag);
  // The result code is the only field normalised beyond trimming; the transfer date comes per
  // record from the D line's own date field.
  d.resultCode = shortResultCode(text(record, s.result));
  d.transferDate = inputs::shortDate(text(record, s.transferDate));
  return d;
}

// --- Consent results ----------------------------------------------------------------------------

const RecordLayout& consentResultStartLayout() {
  static const RecordLayout layout(QStringLiteral("consent result S"), kConsentRecordLength,
                                   {typeField("S"), textField("Code", 1, 2), textField("Institution", 3, 10)});
  return layout;
}

QString readConsentInstitution(const QByteArray& record) {
  static const Slot institution = slot(consentResultStartLayout(), "Institution");
  return trimmed(record, institution);
}

ConsentResult readConsentResult(const QByteArray& record) {
  static const RecordLayout& l = consentDetailLayout();
  static const Slot sequence = slot(l, "Sequence"), bank = slot(l, "BankCode"), account = slot(l, "Account"),
                    kind = slot(l, "RequestKind"), flag = slot(l, "ResultFlag"), code = slot(l, "ResultCode"),
                    payer = slot(l, "PayerNumber");
  ConsentResult r;
  // Sequence, flag and result code stay as text with trailing blanks removed. The bank code keeps
  // only its digits, and registration is true only when the request kind is exactly "1".
  r.sequence = raw(record, sequence);
  r.bankCode = textops::digitsOnly(trimmed(record, bank));
  r.account = trimmed(record, account);
  r.payerNumber = trimmed(record, payer);
  r.registration = raw(record, kind) == QLatin1String("1");
  r.flag = raw(record, flag);
  r.resultCode = raw(record, code);
  return r;
}

// A result code is converted only when a caller asks for it, under the same digits-only rule and
// int limit as other numbers.
int consentResultCode(const QString& text) { return smallNumber(text, QStringLiteral("결과코드")); }

// --- Account data -------------------------------------------------------------------------------

QString normalisedAccount(const QString& text) {
  const QString t = text.trimmed();
  // A 14-character account starting with "000" keeps its last 11 characters, so "00012345678901"
  // gives "12345678901". Any other value is only trimmed.
  return t.size() == 14 && t.startsWith(QLatin1String("000")) ? t.right(11) : t;
}

QString squeezed(const QString& text) {
  QString t = text.trimmed();
  // Removes every space, including inner ones: " AB CD " gives "ABCD".
  t.remove(u' ');
  return t;
}

namespace {

std::vector<FieldDef> fieldDefs(const std::vector<ColumnField>& fields) {
  std::vector<FieldDef> out;
  for (const ColumnField& f : fields) {
    Padding padding = Padding::Left;
    // Conversions that read dates, times, counts and amounts get Padding::Zero in the generated
    // layout; text-like ones keep Padding::Left.
    switch (f.conversion) {
      case Conversion::Date:
      case Conversion::Time:
      case Conversion::OptionalTime:
      case Conversion::Amount:
      case Conversion::Count:
      case Conversion::RecordCount:
      case Conversion::LenientCount:
      case Conversion::LenientAmount:
      case Conversion::LenientRecordCount: padding = Padding::Zero; break;
      default: break;
    }
    out.push_back({QString::fromLatin1(f.column), f.offset, f.length, padding, {}});
  }
  return out;
}

qint64 amountOf(const QString& value, const QString& what) {
  // A blank amount is 0. Otherwise the qint64 minimum is passed as inputs::amount's fallback, so
  // getting it back marks an amount that could not be read.
  if (value.trimmed().isEmpty()) return 0;
  constexpr qint64 unreadable = std::numeric_limits<qint64>::min();
  const qint64 n = inputs::amount(value, unreadable);
  if (n == unreadable) throw RecordError(QStringLiteral("%1 항목이 금액이 아닙니다 (\"%2\").").arg(what, value));
  return n;
}

// A blank count reads as 0; anything else must pass the digits-only rule of number.
qint64 countOf(const QString& value, const QString& what) { return value.trimmed().isEmpty() ? 0 : number(value, what); }

// Never fails: a blank, non-digit or overflowing field reads as 0.
qint64 lenientNumber(const QString& value) {
  const QString t = value.trimmed();
  bool ok = false;
  const qint64 n = textops::allDigits(t) ? t.toLongLong(&ok) : 0;
  return ok ? n : 0;
}

}  // namespace

ColumnLayout::ColumnLayout(QString name, int length, std::vector<ColumnField> fields)
    : layout_(std::move(name), length, fieldDefs(fields)), fields_(std::move(fields)) {
  // columns_ lists the converted fields in field order, skipping None. read() returns its values
  // in that same order, so the two pair up by index.
  for (const ColumnField& f : fields_)
    if (f.conversion != Conversion::None) columns_ << QString::fromLatin1(f.column);
}

// A field that fails its conversion throws, and the partly filled vector is discarded with it.
std::vector<QVariant> ColumnLayout::read(const QByteArray& record) const {
  std::vector<QVariant> values;
  values.reserve(fields_.size());
  for (const ColumnField& f : fields_) {
    if (f.conversion == Conversion::None) continue;
    const QString what = QString::fromLatin1(f.column);
    const QString value = fieldText(record, f.offset, f.length);
    switch (f.conversion) {
      case Conversion::None: break;
      case Conversion::Text: values.emplace_back(value); break;
      case Conversion::Trimmed: values.emplace_back(value.trimmed()); break;
      // The value is checked as a number but stored as trimmed text, keeping leading zeros: "07"
      // stays "07".
      case Conversion::Digits:
        number(value, what);
        values.emplace_back(value.trimmed());
        break;
      case Conversion::Date: values.emplace_back(inputs::shortDate(value)); break;
      case Conversion::Time: values.emplace_back(timeOf(value, what)); break;
      case Conversion::OptionalTime:
        values.emplace_back(value.trimmed().isEmpty() ? QVariant() : QVariant(timeOf(value, what)));
        break;
      case Conversion::Amount: values.emplace_back(amountOf(value, what)); break;
      case Conversion::Count: values.emplace_back(countOf(value, what)); break;
      // The total is reduced by 2: "00012" gives 10. A lenient field that cannot be read gives 0 -
      // 2 = -2.
      case Conversion::RecordCount: values.emplace_back(countOf(value, what) - 2); break;
      case Conversion::LenientCount:
      case Conversion::LenientAmount: values.emplace_back(lenientNumber(value)); break;
      case Conversion::LenientRecordCount: values.emplace_back(lenientNumber(value) - 2); break;
      case Conversion::Account: values.emplace_back(normalisedAccount(value)); break;
      case Conversion::Squeezed: values.emplace_back(squeezed(value)); break;
    }
  }
  return values;
}

namespace {

using C = Conversion;

// S lines of fund receipts and notes; `length` is the kind's line length.
std::vector<ColumnField> accountStart(const char* institution) {
  // Bytes 1-2 are not read. Each kind names its institution column differently, so the caller
  // passes it in; the send time may be blank.
  return {{"Type", 0, 1, C::None},        {institution, 3, 5, C::Trimmed}, {"Trade_Dt", 8, 6, C::Date},
          {"Trans_Dt", 14, 6, C::Date},   {"Bank_No", 20, 14, C::Account}, {"Trans_Ti", 34, 6, C::OptionalTime}};
}

// E lines of fund receipts and notes: the counts and amounts of the document.
std::vector<ColumnField> accountEnd(bool lenient) {
  // Collection E lines are read leniently and notes E lines strictly, as the calls below choose.
  // Both store Tot_No reduced by 2.
  const C count = lenient ? C::LenientCount : C::Count;
  const C amount = lenient ? C::LenientAmount : C::Amount;
  return {{"Type", 0, 1, C::None},
          {"Tot_No", 1, 5, lenient ? C::LenientRecordCount : C::RecordCount},
          {"Tot_Ok_In_No", 6, 5, count},
          {"Tot_Ok_In_Pay", 11, 12, amount},
          {"Tot_No_In_No", 23, 5, count},
          {"Tot_No_In_Pay", 28, 12, amount},
          {"Tot_Ok_Out_No", 40, 5, count},
          {"Tot_Ok_Out_Pay", 45, 12, amount},
          {"Tot_No_Out_No", 57, 5, count},
          {"Tot_No_Out_Pay", 62, 12, amount}};
}

const ColumnLayout& collectionStart() {
  // Each layout is a function-local static built on first use. The kinds' lines are 78, 158 and
  // 198 bytes, and every layout of a kind uses that length.
  static const ColumnLayout l(QStringLiteral("CMS자금수납 S"), 78, accountStart("GiganCode"));
  return l;
}
const ColumnLayout& collectionDetail() {
  static const ColumnLayout l(QStringLiteral("CMS자금수납 D"), 78,
                              {{"Type", 0, 1, C::None},
                               {"Bank_No", 1, 14, C::Account},
                               {"Trade_Dt", 15, 6, C::Date},
                               {"Trade_Id", 21, 1, C::Text},
                               {"Cancel_Id", 22, 1, C::Text},
                               {"Custom_Id", 23, 7, C::Text},
                               {"Gyta_Id", 30, 7, C::Text},
                               {"Trade_Pay", 37, 11, C::Amount},
                               {"Trade_After_Pay", 48, 12, C::Amount},
                               {"Samuso", 60, 6, C::Text},
                               {"Ip_Name", 66, 11, C::Squeezed}});
  return l;
}
const ColumnLayout& collectionEnd() {
  static const ColumnLayout l(QStringLiteral("CMS자금수납 E"), 78, accountEnd(true));
  return l;
}

const ColumnLayout& notesStart() {
  static const ColumnLayout l(QStringLiteral("CMS받을어음 S"), 158, accountStart("Gygan_Id"));
  return l;
}
const ColumnLayout& notesDetail() {
  static const ColumnLayout l(QStringLiteral("CMS받을어음 D"), 158,
                              {{"Type", 0, 1, C::None},
                               {"Deal_Bank", 1, 6, C::Text},
                               {"Deal_Ti", 7, 6, C::Time},
                               {"Trade_Num", 13, 6, C::Text},
                               {"CodeA", 19, 2, C::Text},
                               {"Trade_Pay", 21, 11, C::Amount},
                               {"Tbank_Id1", 32, 2, C::Text},
                               {"Tbank_Pay1", 34, 11, C::Amount},
                               {"Tbank_Id2", 45, 2, C::Text},
                               {"Tbank_Pay2", 47, 11, C::Amount},
                               {"Tbank_Id3", 58, 2, C::Text},
                               {"Tbank_Pay3", 60, 11, C::Amount},
                               {"Cust_Id", 71, 10, C::Text},
                               {"Buseo_Id", 81, 10, C::Text},
                               {"Article_Id", 91, 10, C::Text},
                               {"Note_Out_Bank", 101, 2, C::Text},
                               {"Note_No", 103, 10, C::Text},
                               {"Note_Account_Dt", 113, 6, C::Date},
                               {"CodeB", 119, 2, C::Text},
                               {"Before_Bank", 121, 6, C::Text},
                               {"Before_Dt", 127, 6, C::Date},
                               {"Befor_No", 133, 6, C::Text},
                               {"Name", 139, 12, C::Squeezed}});
  return l;
}
const ColumnLayout& notesEnd() {
  // The notes E line adds seven fields from offset 74, right where Tot_No_Out_Pay ends (62 + 12).
  static const ColumnLayout l(QStringLiteral("CMS받을어음 E"), 158, [] {
    std::vector<ColumnField> f = accountEnd(false);
    f.insert(f.end(), {{"Tot_Tajum1", 74, 11, C::Amount},
                       {"Tot_Tajum2", 85, 11, C::Amount},
                       {"Tot_Tajum3", 96, 11, C::Amount},
                       {"Jan_Pay", 107, 11, C::Amount},
                       {"Jan_Pay_Ok", 118, 11, C::Amount},
                       {"Tot_Su_Ok", 129, 5, C::Count},
                       {"Tot_Su_No", 134, 5, C::Count}});
    return f;
  }());
  return l;
}

const ColumnLayout& historyStart() {
  // Unlike the other two start layouts, the history S line has no account column.
  static const ColumnLayout l(QStringLiteral("통장거래내역 S"), 198,
                              {{"Type", 0, 1, C::None},
                               {"Gigan_Id", 3, 5, C::Trimmed},
                               {"Trade_Dt", 8, 6, C::Date},
                               {"Trans_Dt", 14, 6, C::Date},
                               {"Trans_Ti", 20, 6, C::OptionalTime}});
  return l;
}
const ColumnLayout& historyDetail() {
  static const ColumnLayout l(QStringLiteral("통장거래내역 D"), 198,
                              {{"Type", 0, 1, C::None},
                               {"Trade_Num", 1, 6, C::Text},
                               {"Gubun", 7, 2, C::Digits},
                               {"Trade_Dt", 9, 6, C::Date},
                               {"Kisan_Dt", 15, 6, C::Date},
                               {"Trade_Ti", 21, 6, C::Time},
                               {"Samuso", 27, 6, C::Text},
                               {"Bank_No", 33, 14, C::Account},
                               {"Trade_Mon", 47, 11, C::Amount},
                               {"Af_Jan_Bu", 58, 1, C::Text},
                               {"Af_Jan", 59, 13, C::Amount},
                               {"SuSu", 72, 8, C::Amount},
                               {"Hyun", 80, 11, C::Amount},
                               {"Datche", 91, 11, C::Amount},
                               {"Ta_Id1", 102, 2, C::Text},
                               {"Ta_Mon1", 104, 11, C::Amount},
                               {"Ta_Id2", 115, 2, C::Text},
                               {"Ta_Mon2", 117, 11, C::Amount},
                               {"Ip_P_Id", 128, 20, C::Squeezed},
                               {"Ji_Bank_Id", 148, 2, C::Text},
                               {"Magam", 150, 2, C::Text}});
  return l;
}

}  // namespace

const QList<const AccountDataKind*>& accountDataKinds() {
  // The numbers 4, 5 and 6 are the report kinds of these documents in TEdiInfo's numbering.
  // History has no E layout, so its end pointer is null and callers must check it.
  static const AccountDataKind collection{AccountKind::Collection, 4, 78, QStringLiteral("Hyun1"), QStringLiteral("Hyun2"),
                                          QStringLiteral("Hyun_Id"), QStringLiteral("BankCode"), QStringLiteral("GiganCode"),
                                          true, collectionStart(), collectionDetail(), &collectionEnd()};
  static const AccountDataKind notes{AccountKind::Notes, 5, 158, QStringLiteral("Eum1"), QStringLiteral("Eum2"),
                                     QStringLiteral("Note_Id"), QStringLiteral("Bank_Id"), QStringLiteral("Gygan_Id"),
                                     true, notesStart(), notesDetail(), &notesEnd()};
  static const AccountDataKind history{AccountKind::History, 6, 198, QStringLiteral("Ilban1"), QStringLiteral("Ilban2"),
                                       QStringLiteral("Ilban_Id"), QStringLiteral("Bank_Id"), QStringLiteral("Gigan_Id"),
                                       false, historyStart(), historyDetail(), nullptr};
  static const QList<const AccountDataKind*> kinds{&collection, &notes, &history};
  return kinds;
}

// The three line lengths differ, so at most one kind matches; any other length gives null.
const AccountDataKind* accountKindOfLength(int length) {
  for (const AccountDataKind* k : accountDataKinds())
    if (k->lineLength == length) return k;
  return nullptr;
}

QList<const RecordLayout*> inboundLayouts() {
  // Collects the short result layouts, the consent S layout and each account kind's start and
  // detail layouts, plus the end layout where one exists.
  QList<const RecordLayout*> out{&shortStartLayout(),         &shortDepositDetailLayout(),
                                 &shortDetailLayoutA(),       &shortWithdrawalDetailLayoutB(),
                                 &shortApartmentDetailLayoutB(), &consentResultStartLayout()};
  for (const AccountDataKind* k : accountDataKinds()) {
    out << &k->start.layout() << &k->detail.layout();
    if (k->end) out << &k->end->layout();
  }
  return out;
}

}  // namespace documents
