/*
 * Builds the fixed-width layouts of every outbound record as function-local statics and sends each
 * record through recordLine. Each layout is a list of fields, each with a name, offset, length,
 * padding kind and, for constants, fixed bytes. recordLine rejects value names the layout lacks
 * and appends CR LF. In every layout the fields run back to back from offset 0 to the record
 * length with no gap, so moving or resizing one field means shifting every field after it.
 */
#include "client/documents/OutboundRecords.h"

#include <QList>
#include <stdexcept>

namespace documents {
namespace {

// Free-text fields take Padding::Left and carry no fixed bytes, so their content comes only from
// the values a generator passes.
FieldDef text(const char* name, int offset, int length) {
  return {QString::fromLatin1(name), offset, length, Padding::Left, {}};
}
// Numeric fields differ from text fields only in taking Padding::Zero.
FieldDef number(const char* name, int offset, int length) {
  return {QString::fromLatin1(name), offset, length, Padding::Zero, {}};
}
// The field's length is the byte count of `value`: "999" gives 3 bytes and "0000000000000" gives
// 13. With no value passed under its name, the layout writes these bytes.
FieldDef constant(const char* name, int offset, const char* value) {
  const QByteArray bytes(value);
  return {QString::fromLatin1(name), offset, static_cast<int>(bytes.size()), Padding::Left, bytes};
}
// Used for fillers and for the places the bank fills in its results: the parent account, the
// transfer flag and the result codes.
FieldDef blank(const char* name, int offset, int length) {
  return {QString::fromLatin1(name), offset, length, Padding::Blank, {}};
}

}  // namespace

// Twelve fields cover bytes 0 to 197; for example, Institution spans 8..17 and Divisor 37..40, and
// then 16 + 141 blank bytes fill 41..197. The layout is built on the first call only, because a
// function-local static is initialized once even with concurrent callers, and every call returns
// the same object.
const RecordLayout& transferStartLayout() {
  static const RecordLayout layout(QStringLiteral("transfer S"), kTransferRecordLength,
                                   {
                                       constant("Type", 0, "S"),
                                       constant("Code", 1, "999"),
                                       constant("Bank", 4, "011"),
                                       constant("One", 7, "1"),
                                       text("Institution", 8, 10),
                                       text("Business", 18, 1),     // 1 deposit, 2 withdrawal and apartment
                                       text("Job", 19, 2),          // 11 deposit, 21 withdrawal and apartment
                                       text("TransferDate", 21, 8),  // YYYYMMDD
                                       text("SendDate", 29, 8),      // YYYYMMDD, the generation date
                                       number("Divisor", 37, 4),
                                       blank("ParentAccount", 41, 16),  // filled by the bank in results
                                       blank("Filler", 57, 141),
                                   });
  return layout;
}

// Deposits and withdrawals; what each kind writes into a field is its generator's business.
const RecordLayout& transferDetailLayout() {
  // The offsets add up to 198: the 13 constant zeros fill 55..67, BatchKey 114..128 and
  // CheckDigits 149..152, and after the bank-filled bytes 154..158 there are 39 filler bytes up to
  // 197.
  static const RecordLayout layout(QStringLiteral("transfer D"), kTransferRecordLength,
                                   {
                                       constant("Type", 0, "D"),
                                       number("Sequence", 1, 7),  // within the file, from 1
                                       text("Institution", 8, 10),
                                       constant("One", 18, "1"),
                                       text("Business", 19, 1),
                                       number("FundCode", 20, 3),
                                       number("BankCode", 23, 3),
                                       text("Account", 26, 16),
                                       number("Amount", 42, 13),
                                       constant("Zeros", 55, "0000000000000"),
                                       text("FundName", 68, 12),
                                       constant("Zero", 80, "0"),
                                       blank("Filler81", 81, 13),
                                       text("PayerNumber", 94, 20),
                                       text("BatchKey", 114, 15),
                                       blank("Filler129", 129, 20),
                                       number("CheckDigits", 149, 4),
                                       text("Salary", 153, 1),
                                       blank("TransferFlag", 154, 1),  // filled by the bank
                                       blank("ResultCode", 155, 4),    // likewise
                                       blank("Filler159", 159, 39),
                                   });
  return layout;
}

// Apartment batches: the batch key field carries the encoded key, the building and the unit.
const RecordLayout& apartmentDetailLayout() {
  // Identical to the transfer D layout except that its 15-byte span 114..128 is split into
  // BatchKey 114..118, Dong 119..123 and Ho 124..128, so every other field sits at the same offset
  // in both.
  static const RecordLayout layout(QStringLiteral("apartment D"), kTransferRecordLength,
                                   {
                                       constant("Type", 0, "D"),
                                       number("Sequence", 1, 7),  // within the file, from 1
                                       text("Institution", 8, 10),
                                       constant("One", 18, "1"),
                                       text("Business", 19, 1),
                                       number("FundCode", 20, 3),
                                       number("BankCode", 23, 3),
                                       text("Account", 26, 16),
                                       number("Amount", 42, 13),
                                       constant("Zeros", 55, "0000000000000"),
                                       text("FundName", 68, 12),
                                       constant("Zero", 80, "0"),
                                       blank("Filler81", 81, 13),
                                       text("PayerNumber", 94, 20),
                                       text("BatchKey", 114, 5),
                                       text("Dong", 119, 5),
                                       text("Ho", 124, 5),
                                       blank("Filler129", 129, 20),
                                       number("CheckDigits", 149, 4),
                                       text("Salary", 153, 1),
                                       blank("TransferFlag", 154, 1),  // filled by the bank
                                       blank("ResultCode", 155, 4),    // likewise
                                       blank("Filler159", 159, 39),
                                   });
  return layout;
}

// After the type byte, ten numeric fields fill 1..99 (for example, CentralCount 30..36 and
// CentralAmount 37..51), and 98 blank bytes close the record at 197.
const RecordLayout& transferEndLayout() {
  static const RecordLayout layout(QStringLiteral("transfer E"), kTransferRecordLength,
                                   {
                                       constant("Type", 0, "E"),
                                       number("Records", 1, 7),  // D records + 2
                                       number("Count", 8, 7),
                                       number("Amount", 15, 15),
                                       number("CentralCount", 30, 7),  // bank codes 10 and 11
                                       number("CentralAmount", 37, 15),
                                       number("MemberCount", 52, 7),  // bank codes 12 to 15
                                       number("MemberAmount", 59, 15),
                                       number("OtherCount", 74, 7),
                                       number("OtherAmount", 81, 15),
                                       number("CheckDigits", 96, 4),
                                       blank("Filler", 100, 98),
                                   });
  return layout;
}

// Consent records are 98 bytes long. The constants "E1" (1..2) and "11" (13..14) take their
// lengths from their text, so Institution starts at 3 and SendDate at 15, and the filler runs from
// 24 to 97.
const RecordLayout& consentStartLayout() {
  static const RecordLayout layout(QStringLiteral("consent S"), kConsentRecordLength,
                                   {
                                       constant("Type", 0, "S"),
                                       constant("Code", 1, "E1"),
                                       text("Institution", 3, 10),
                                       constant("Bank", 13, "11"),
                                       text("SendDate", 15, 8),
                                       constant("One", 23, "1"),
                                       blank("Filler", 24, 74),
                                   });
  return layout;
}

// The fields run back to back to 98 bytes, for example JuminNo 49..61, PayerNumber 62..81 and
// Filler 82..97. WithdrawalDay is declared as text, not number, which matches its allowed value of
// two spaces.
const RecordLayout& consentDetailLayout() {
  static const RecordLayout layout(QStringLiteral("consent D"), kConsentRecordLength,
                                   {
                                       constant("Type", 0, "D"),
                                       number("Sequence", 1, 7),
                                       text("BankCode", 8, 2),
                                       text("Account", 10, 16),
                                       text("RequestKind", 26, 1),    // 1 registration, 2 cancellation
                                       text("WithdrawalDay", 27, 2),  // two digits or two spaces
                                       number("BranchCode", 29, 6),
                                       text("RequestDate", 35, 8),
                                       blank("ResultFlag", 43, 1),  // filled by the bank
                                       blank("ResultCode", 44, 4),  // likewise
                                       text("CheckJumin", 48, 1),
                                       text("JuminNo", 49, 13),
                                       text("PayerNumber", 62, 20),
                                       blank("Filler", 82, 16),
                                   });
  return layout;
}

// The 28-byte run of zeros fills 22..49 and the 48 filler bytes fill 50..97, which ends the record
// at the consent length of 98.
const RecordLayout& consentEndLayout() {
  static const RecordLayout layout(QStringLiteral("consent E"), kConsentRecordLength,
                                   {
                                       constant("Type", 0, "E"),
                                       number("Records", 1, 7),
                                       number("Registrations", 8, 7),
                                       number("Cancellations", 15, 7),
                                       constant("Zeros", 22, "0000000000000000000000000000"),
                                       blank("Filler", 50, 48),
                                   });
  return layout;
}

// Returns the seven layouts in declaration order. The pointers refer to the function-local statics
// above, so they stay valid for the rest of the program.
QList<const RecordLayout*> outboundLayouts() {
  return {&transferStartLayout(), &transferDetailLayout(), &apartmentDetailLayout(), &transferEndLayout(),
          &consentStartLayout(),  &consentDetailLayout(),  &consentEndLayout()};
}

// Throws std::logic_error before anything is written, naming the layout and the field, for example
// "transfer E has no field Total". A field that the values leave out is not an error.
QByteArray recordLine(const RecordLayout& layout, const RecordValues& values) {
  // A value under a name the layout does not have would silently leave its field blank.
  for (auto it = values.constBegin(); it != values.constEnd(); ++it)
    if (!layout.field(it.key()))
      throw std::logic_error(QStringLiteral("%1 has no field %2").arg(layout.name(), it.key()).toStdString());
  QByteArray line = layout.write(values);
  // The CR LF goes after the record, so each line is two bytes longer than its record length.
  line += "\r\n";
  return line;
}

}  // namespace documents
