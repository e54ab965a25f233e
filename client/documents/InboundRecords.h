#pragma once
// The records the bank sends back, described as data, and the routines that read one record
// each. Every reader takes the raw bytes of one record (without its CR LF) as they came from
// outside: a field it must read as a number or a time and cannot throws RecordError, text
// fields are decoded from CP949 strictly (a byte that is not CP949 is an error, never a
// replacement character in a stored row).
//
// Transfer results in the 200-byte format are the records of OutboundRecords.h with the bank's
// fields filled in; the short (80-byte) format, the consent results and the account-data lines
// are described here.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <exception>
#include <vector>

#include "common/FixedRecord.h"

namespace documents {

// One record that cannot be read as its kind; `message()` says why, in Korean.
class RecordError : public std::exception {
 public:
  explicit RecordError(QString message);
  const QString& message() const { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
};

// Record sizes in the files, CR LF included.
constexpr int kResultRecordSize = 200;   // transfer results, 198 bytes + CR LF
constexpr int kShortRecordSize = 80;     // short transfer results, 78 bytes + CR LF
constexpr int kConsentResultSize = 100;  // consent results, 98 bytes + CR LF
constexpr int kShortRecordLength = 78;

enum class ResultKind { Deposit, Withdrawal, Apartment };

// The batch a result record answers: the batch ordinal of the send run (the header's DataNo)
// and the send time (its STime).
struct TransferKey {
  int number = 0;
  QTime time;
  bool operator==(const TransferKey& other) const { return number == other.number && time == other.time; }
};

// The S record of a result section.
struct ResultStart {
  QString bankCode;      // two characters
  QString institution;   // trimmed
  QDate transferDate;
  QDate lastTransferDate;  // short format; the transfer date in the 200-byte format
  QDate sendDate;
  QString pass;
  QString parentAccount;
  // Short format only: the send time and the batch number of the first batch, and whether the
  // D records start in layout A (withdrawals and apartments).
  QTime sendTime;
  int batchNumber = 0;
  bool layoutA = false;
};

// A D record of a result section.
struct ResultDetail {
  int sequence = 0;    // the detail's DataNo
  int batchNumber = 0;
  QTime keyTime;       // 200-byte format: the send time of the batch key
  QString gubun;       // withdrawal and apartment fund kind (200-byte: characters 2-3 of the code)
  QString fundName;    // deposits: matched against CodeV.Name
  int salary = 0;      // short deposits: the fund-kind code
  QString bankCode;
  QString account;
  qint64 amount = 0;
  QString payerNumber;
  QString dong, ho;      // apartments
  QString flag;          // IcheYebu
  QString resultCode;    // ResultID4 (200-byte) or ResultID (short)
  QDate transferDate;    // short format
};

// The institution code of an S record (200-byte or short format), read before the rest of the
// record: a section of an institution that is not ours is skipped unread.
QString resultInstitution(const QByteArray& record, bool shortFormat);

// 200-byte format.
ResultStart readResultStart(const QByteArray& record, ResultKind kind);
ResultDetail readResultDetail(const QByteArray& record, ResultKind kind);
// The batch key of an apartment D record: five base-62 characters for HHNNSS and the ordinal.
// A key shorter than five characters (sent before about 01:47) is padded with blanks, which
// are not digits of the number.
TransferKey apartmentKey(const QString& encoded);

// Short format. The D record's layout: `layoutA` is the S record's choice and becomes false,
// for this record and the ones after it, when the record's 11-character batch number is not a
// number (withdrawals and apartments; deposits have one layout).
const RecordLayout& shortStartLayout();
const RecordLayout& shortDepositDetailLayout();
const RecordLayout& shortDetailLayoutA();  // withdrawals and apartments
const RecordLayout& shortWithdrawalDetailLayoutB();
const RecordLayout& shortApartmentDetailLayoutB();
ResultStart readShortStart(const QByteArray& record, ResultKind kind);
ResultDetail readShortDetail(const QByteArray& record, ResultKind kind, bool& layoutA);

// Consent results: an S record naming the institution, D records as sent with the bank's flag
// and result code.
const RecordLayout& consentResultStartLayout();
struct ConsentResult {
  QString sequence;     // as sent
  QString bankCode;     // digits only
  QString account;      // trimmed: the account as the request wrote it
  QString payerNumber;  // trimmed
  bool registration = false;
  QString flag;
  QString resultCode;   // as sent; read as a number only for a row it applies to
};
QString readConsentInstitution(const QByteArray& record);
ConsentResult readConsentResult(const QByteArray& record);
// The result code as a number; RecordError when it is not one.
int consentResultCode(const QString& text);

// Account data: one line a record, its kind by its length.
enum class Conversion {
  None,          // not read (the record type)
  Text,          // trailing blanks removed
  Trimmed,
  Digits,        // text that must be a number (kept as text)
  Date,          // YYMMDD, forgiving
  Time,          // HHNNSS; blank is 00:00:00
  OptionalTime,  // HHNNSS; blank is no time (NULL)
  Amount,        // whole won; blank is 0
  Count,         // a number; blank is 0
  RecordCount,   // records including S and E: stored as the count less 2
  LenientCount,  // a count where anything but a number is 0
  LenientAmount,
  LenientRecordCount,
  Account,       // normalised account
  Squeezed,      // every blank removed
};

struct ColumnField {
  const char* column;
  int offset;
  int length;
  Conversion conversion;
};

// A line layout whose fields are the columns they fill.
class ColumnLayout {
 public:
  ColumnLayout(QString name, int length, std::vector<ColumnField> fields);
  const RecordLayout& layout() const { return layout_; }
  // The columns read (fields with a conversion), in order.
  const QStringList& columns() const { return columns_; }
  // Their values from `record`, in the order of columns().
  std::vector<QVariant> read(const QByteArray& record) const;

 private:
  RecordLayout layout_;
  std::vector<ColumnField> fields_;
  QStringList columns_;
};

// The three kinds of account data.
enum class AccountKind { Collection, Notes, History };

struct AccountDataKind {
  AccountKind kind;
  int ediKind;  // 4, 5, 6
  int lineLength;
  QString headerTable, detailTable, idColumn, bankColumn, institutionColumn;
  bool keyHasAccount;  // the header's key holds its account (Bank_No)
  const ColumnLayout& start;
  const ColumnLayout& detail;
  const ColumnLayout* end;  // nullptr: the E line is not read (bankbook history)
};

// The kind of a line by its length in bytes; nullptr for any other length.
const AccountDataKind* accountKindOfLength(int length);
const QList<const AccountDataKind*>& accountDataKinds();

// Field conversions of the account data, for the record readers and their tests.
QString normalisedAccount(const QString& text);
QString squeezed(const QString& text);

// Every layout of this file, for the checks that run over all of them.
QList<const RecordLayout*> inboundLayouts();

// The text of a field decoded strictly; trailing blanks removed. A double-byte character cut
// in half at the end of the field is dropped.
QString fieldText(const QByteArray& record, int offset, int length);

}  // namespace documents
