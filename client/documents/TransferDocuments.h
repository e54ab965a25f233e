#pragma once
// The walk shared by the three transfer generators (deposit, withdrawal, apartment): batches in
// state 1 grouped into one document per institution and transfer date, S, D and E records,
// check digits, stamps and report lines. What differs per kind is described by a TransferKind,
// defined in the kind's own file.

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

#include "client/documents/OutboundRecords.h"

class Progress;

namespace db {
class Query;
}

namespace documents {

struct OutboundRun;

struct TransferBatch {
  qint64 id = 0;
  QString institution;  // GiganID10, trimmed
  QDate transferDate;
  QVariant salary;  // deposits: the batch's salary kind
};

struct TransferDetail {
  qint64 rowId = 0;
  QString gubun;
  QString bankCode;
  QString bankNo;
  qint64 amount = 0;
  QString payerNumber;
  // the kind's own columns
  QString remark;  // deposits: Kita
  QVariant salary;  // deposits
  QString dong, ho;  // apartments
};

// Fund names of the deposit fund kinds (CodeV): code -> name.
using FundNames = QHash<QString, QString>;

struct TransferKind {
  int ediKind;       // 1, 2, 3
  QString name;      // "대량입금", for messages
  QString headerTable, detailTable, headerId, detailId;
  QString headerColumns;  // the kind's own header columns after the common ones (", Salary")
  QString detailColumns;  // likewise for details (", Kita, Salary")
  QString filePrefix;     // "Tong1_"
  QString codeColumn, documentColumn, receiverColumn;  // of UserCode
  QByteArray business;        // S record: "1" or "2"
  QByteArray job;             // S record: "11" or "21"
  QByteArray detailBusiness;  // D record offset 19
  const RecordLayout& (*detailLayout)();
  bool apartmentKey;          // the base-62 key with building and unit
  bool readsFundNames;        // CodeV is read (deposits)
  bool countsOtherBanks;      // the E record counts other banks (deposits)
  bool writesWithdrawalRows;  // sets the run's withdrawal-rows flag

  // Reads the kind's own columns (after the common ones) of a header or detail row.
  void (*readHeader)(const db::Query& query, int column, TransferBatch& batch);
  void (*readDetail)(const db::Query& query, int column, TransferDetail& detail);
  // Fills the kind's own D fields: fund code and name, payer number, salary, building, unit.
  void (*kindFields)(RecordValues& values, const TransferDetail& detail, const TransferBatch& batch,
                     const FundNames& fundNames);
  // Whether the last digit of a detail's account enters its check digits and the file's (the
  // file's sum takes the mapped bank code otherwise).
  bool (*usesAccountDigit)(const TransferDetail& detail);
};

bool buildTransferDocuments(OutboundRun& run, const TransferKind& kind);

// A generator's progress: started with its number of steps, finished however it ends; a step
// answered with false throws GenerationError (the generator then writes nothing).
class GeneratorProgress {
 public:
  GeneratorProgress(Progress* progress, const QString& kindName, int steps);
  ~GeneratorProgress();
  GeneratorProgress(const GeneratorProgress&) = delete;
  GeneratorProgress& operator=(const GeneratorProgress&) = delete;
  void step();

 private:
  Progress* progress_;
  QString kindName_;
};

// The CP949 bytes of a text for a record; GenerationError naming the character when the code
// page cannot hold it.
QByteArray recordText(const QString& text);

// The account as written: trimmed, every "-" removed.
QString recordAccount(const QString& bankNo);

}  // namespace documents
