/*
 * Writes the waiting transfer batches of one kind as documents and stamps the rows they carry, all
 * inside one database transaction. buildTransferDocuments reads the batches in state 1 and the
 * institutions' UserCode rows, and rejects anything that would stop the kind before a byte is
 * written. It then picks a check divisor and hands over to TransferWriter. The writer opens a new
 * document whenever the institution or transfer date changes, writes its S record, and streams
 * each batch's D records while counting totals and check weights. It stamps header and details,
 * and closes each document with an E record. Report lines and the run's withdrawal flag change
 * only after the commit.
 */
#include "client/documents/TransferDocuments.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>
#include <vector>

#include "client/db/Sql.h"
#include "client/documents/BankGroup.h"
#include "client/documents/BatchKey.h"
#include "client/documents/CheckDigits.h"
#include "client/documents/EnvelopeHeader.h"
#include "client/documents/OutboundDocuments.h"
#include "client/documents/PendingDocuments.h"
#include "common/Cp949.h"
#include "common/FixedField.h"
#include "common/Progress.h"
#include "common/Texts.h"

namespace documents {

// Any character CP949 cannot hold stops the whole kind; the GenerationError carries the codec's
// message naming the text.
QByteArray recordText(const QString& text) {
  if (auto bytes = cp949::encode(text)) return *bytes;
  throw GenerationError(cp949::unencodableMessage(text));
}

// For example " 123-456-78 " becomes "12345678"; only hyphens and outer whitespace go, so any
// other separator stays in the account.
QString recordAccount(const QString& bankNo) {
  QString account = bankNo.trimmed();
  account.remove(u'-');
  return account;
}

GeneratorProgress::GeneratorProgress(Progress* progress, const QString& kindName, int steps)
    : progress_(progress), kindName_(kindName) {
  if (progress_) progress_->start(QStringLiteral("%1 송신 자료를 만들고 있습니다.").arg(kindName_), steps);
}

GeneratorProgress::~GeneratorProgress() {
  if (progress_) progress_->finish();
}

void GeneratorProgress::step() {
  // Called once per batch; a false answer from the progress throws GenerationCancelled, which
  // leaves write before publish and commit are reached.
  if (progress_ && !progress_->step())
    throw GenerationCancelled(QStringLiteral("[%1] 송신 자료 만들기를 취소하였습니다.").arg(kindName_));
}

namespace {

// The institution's row of UserCode for one kind.
struct Institution {
  QString name;
  QString document;
  QString receiver;
};

// Totals of one document, overall and per bank group, with the sum of the check weights.
struct FileTotals {
  qint64 count = 0, amount = 0;
  qint64 centralCount = 0, centralAmount = 0;
  qint64 memberCount = 0, memberAmount = 0;
  qint64 otherCount = 0, otherAmount = 0;
  qint64 weights = 0;

  void add(const TransferDetail& detail, qint64 weight) {
    ++count;
    amount += detail.amount;
    weights += weight;
    switch (bankGroup(detail.bankCode)) {
      case BankGroup::Central: ++centralCount, centralAmount += detail.amount; break;
      case BankGroup::Member: ++memberCount, memberAmount += detail.amount; break;
      case BankGroup::Other: ++otherCount, otherAmount += detail.amount; break;
    }
  }
};

QString storeMessage(const db::Status& status) { return QStringLiteral("송신 자료를 기록할 수 없습니다.\r") + status.text(); }

void store(const db::Status& status) {
  // Every write of the generator goes through this check, so a failed statement ends the kind
  // instead of leaving a document whose rows were not stamped.
  if (!status) throw GenerationError(storeMessage(status));
}

// The largest amount a D record can carry (13 digits).
constexpr qint64 kMaxAmount = 9999999999999LL;

QString batchLabel(const TransferKind& kind, const TransferBatch& batch) {
  return QStringLiteral("[%1] 기관코드 %2, 이체일자 %3").arg(kind.name, batch.institution, texts::isoDate(batch.transferDate));
}

// Every waiting batch of the kind, in the order the documents are written.
std::vector<TransferBatch> waitingBatches(db::Connection& connection, const TransferKind& kind) {
  // Sorting by trimmed institution, then transfer date, then id keeps the batches that share a
  // document next to each other, which write relies on to open one file per group; the kind's own
  // header columns start at index 3.
  db::Query query(connection, QStringLiteral("SELECT %1, TRIM(COALESCE(GiganID10, '')), IcheDate%2 FROM %3 WHERE State = 1 "
                                             "ORDER BY TRIM(COALESCE(GiganID10, '')), IcheDate, %1")
                                  .arg(kind.headerId, kind.headerColumns, kind.headerTable));
  query.execOrThrow();
  std::vector<TransferBatch> batches;
  while (query.next()) {
    TransferBatch batch;
    batch.id = query.value(0).toLongLong();
    batch.institution = query.value(1).toString();
    batch.transferDate = texts::fromIsoDate(query.value(2).toString());
    if (kind.readHeader) kind.readHeader(query, 3, batch);
    batches.push_back(std::move(batch));
  }
  return batches;
}

// The UserCode rows of the kind's institutions by trimmed code; the first row of a code wins.
QHash<QString, Institution> institutions(db::Connection& connection, const TransferKind& kind) {
  // Ordered by Rec so that, of duplicate codes, the row with the lowest Rec is kept; rows with an
  // empty code are skipped, so a batch of such an institution fails in checkBeforeWriting.
  db::Query query(connection, QStringLiteral("SELECT Name, %1, %2, %3 FROM UserCode ORDER BY Rec")
                                  .arg(kind.codeColumn, kind.documentColumn, kind.receiverColumn));
  query.execOrThrow();
  QHash<QString, Institution> out;
  while (query.next()) {
    const QString code = query.value(1).toString().trimmed();
    if (code.isEmpty() || out.contains(code)) continue;
    out.insert(code, Institution{query.value(0).toString().trimmed(), query.value(2).toString().trimmed(),
                                 query.value(3).toString().trimmed()});
  }
  return out;
}

FundNames fundNames(db::Connection& connection) {
  db::Query query(connection, QStringLiteral("SELECT Id, Name FROM CodeV"));
  query.execOrThrow();
  FundNames out;
  while (query.next()) out.insert(query.value(0).toString(), query.value(1).toString());
  return out;
}

// Everything that can stop the kind is checked before the first byte is written.
void checkBeforeWriting(const TransferKind& kind, const std::vector<TransferBatch>& batches,
                        const QHash<QString, Institution>& rows) {
  // The ordinal numbers batches across the whole kind, so more waiting batches than
  // kMaxBatchOrdinal stop the kind before anything is written, and the user must hold some back.
  if (static_cast<int>(batches.size()) > kMaxBatchOrdinal)
    throw GenerationError(QStringLiteral("[%1] 송신대기 자료가 %2건입니다. 한 번에 %3건까지 송신할 수 있으니 "
                                         "일부를 송신불가로 바꾼 뒤 다시 송신하십시오.")
                              .arg(kind.name)
                              .arg(batches.size())
                              .arg(kMaxBatchOrdinal));
  for (const TransferBatch& batch : batches) {
    // Every batch needs its institution's row with both a document name and a receiver, since
    // these go into the envelope header of each document.
    const auto row = rows.constFind(batch.institution);
    if (row == rows.constEnd())
      throw GenerationError(QStringLiteral("[%1] 기관코드 \"%2\"의 이용기관 정보가 없어 송신 자료를 만들 수 없습니다.\r"
                                           "환경설정의 이용자설정에서 기관을 등록한 뒤 다시 송신하십시오.")
                                .arg(kind.name, batch.institution));
    if (row->document.isEmpty() || row->receiver.isEmpty())
      throw GenerationError(QStringLiteral("[%1] 기관코드 \"%2\"(%3)의 송신화일정보 또는 거래은행 ID가 비어 있어 송신 자료를 "
                                           "만들 수 없습니다.\r환경설정의 이용자설정에서 입력한 뒤 다시 송신하십시오.")
                                .arg(kind.name, batch.institution, row->name));
    if (!batch.transferDate.isValid())
      throw GenerationError(QStringLiteral("%1: 이체일자가 없습니다.").arg(batchLabel(kind, batch)));
  }
}

// The last character of the account as a digit.
std::optional<int> accountDigit(const QString& account) {
  // QChar::isDigit also accepts other scripts' digits, which all lie above '9'; the second test
  // keeps only 0 to 9. For example, "1234" gives 4 and "12A" gives nothing.
  if (account.isEmpty() || !account.back().isDigit() || account.back().unicode() > u'9') return std::nullopt;
  return account.back().unicode() - u'0';
}

class TransferWriter {
 public:
  // The send date is fixed once from run.generatedAt, so every S record of the kind carries the
  // same date; fund names are read only for kinds that set readsFundNames.
  TransferWriter(OutboundRun& run, const TransferKind& kind, int divisor, db::Transaction& transaction)
      : run_(run), kind_(kind), divisor_(divisor), transaction_(transaction), documents_(run.sendFolder),
        sendDate_(texts::compactDate(run.generatedAt.date()).toLatin1()) {
    if (kind.readsFundNames) funds_ = fundNames(run.connection);
  }

  void write(const std::vector<TransferBatch>& batches, const QHash<QString, Institution>& rows) {
    // Guarded by State = 1 so that a batch no longer waiting updates no row, which the
    // rowsAffected check turns into an error.
    db::Query stampHeader(run_.connection, QStringLiteral("UPDATE %1 SET SendDate = :date, Stime = :time, DataNo = :ordinal "
                                                          "WHERE %2 = :id AND State = 1")
                                               .arg(kind_.headerTable, kind_.headerId));
    // The details of a batch are stamped by one statement: their sequence in the document
    // follows the order they were read and written in (by row id), counted on from :first. The
    // usual batch holds one run of row ids and needs no numbering; rows of batches entered in
    // turns are numbered by the window.
    db::Query stampRun(run_.connection, QStringLiteral("UPDATE %1 SET DataNo = :first + %2 - :low, IcheDate = :date "
                                                       "WHERE %3 = :batch")
                                            .arg(kind_.detailTable, kind_.detailId, kind_.headerId));
    // Fallback numbering: ROW_NUMBER over the detail ids gives 1, 2, 3 to ids 101, 102, 105, so
    // with :first 5 they get DataNo 5, 6, 7.
    db::Query stampNumbered(run_.connection,
                            QStringLiteral("UPDATE %1 SET DataNo = :first + n.pos - 1, IcheDate = :date "
                                           "FROM (SELECT %2 AS id, ROW_NUMBER() OVER (ORDER BY %2) AS pos FROM %1 "
                                           "WHERE %3 = :batch) AS n WHERE %1.%2 = n.id")
                                .arg(kind_.detailTable, kind_.detailId, kind_.headerId));
    // The kind's own detail columns follow the six common ones, from index 6, as readDetail
    // expects.
    db::Query details(run_.connection, QStringLiteral("SELECT %1, Gubun, BankCode, BankNo, IcheMoney, NapbuNo%2 FROM %3 "
                                                      "WHERE %4 = :id ORDER BY %4, %1")
                                           .arg(kind_.detailId, kind_.detailColumns, kind_.detailTable, kind_.headerId));
    GeneratorProgress progress(run_.progress, kind_.name, static_cast<int>(batches.size()));
    // ordinal numbers every batch of the kind from 1 and goes into the header stamp and the batch
    // key; fileCounter numbers the documents, each of which may hold several batches.
    int ordinal = 1;
    int fileCounter = 1;
    // Points at the first batch of the open document; the vector is const for the whole loop, so
    // the pointer stays valid.
    const TransferBatch* open = nullptr;
    for (const TransferBatch& batch : batches) {
      // A new institution or transfer date ends the open document with its E record and starts the
      // next one, whose sequence restarts at 1 and whose totals restart at zero.
      if (!open || open->institution != batch.institution || open->transferDate != batch.transferDate) {
        if (open) endFile();
        institution_ = rows.value(batch.institution);
        documents_.begin(kind_.filePrefix + QString::number(fileCounter++));
        documents_.write(envelopeHeaderLine(run_.loginId, institution_.document, institution_.receiver));
        documents_.write(startRecord(batch));
        totals_ = FileTotals{};
        sequence_ = 1;
        open = &batch;
      }
      stampHeader.bind(QStringLiteral(":date"), run_.generatedAt.date())
          .bind(QStringLiteral(":time"), run_.generatedAt.time())
          .bind(QStringLiteral(":ordinal"), ordinal)
          .bind(QStringLiteral(":id"), batch.id);
      store(stampHeader.exec());
      // Any count but one means the batch is no longer found waiting, and the kind stops rather
      // than write a batch whose header is unstamped.
      if (stampHeader.rowsAffected() != 1)
        throw GenerationError(QStringLiteral("%1: 송신대기 자료를 찾을 수 없습니다.").arg(batchLabel(kind_, batch)));

      // The same ordinal and time are stamped on the header as DataNo and Stime, which the header
      // lookup in TransferResults matches against a result's key.
      batchKey_ = (kind_.apartmentKey ? apartmentBatchKey(ordinal, run_.generatedAt.time())
                                      : transferBatchKey(ordinal, run_.generatedAt.time()))
                      .toLatin1();
      const QString transferDate = texts::isoDate(batch.transferDate);  // as stored, converted once
      TEdiInfo line{kind_.ediKind, institution_.name, institution_.document, 0, 0};
      const int first = sequence_;
      // The details are written as they are read, so that a batch of any size needs the memory
      // of one row; the stamps follow when the reading is done.
      qint64 low = 0, high = 0;
      int written = 0;
      details.bind(QStringLiteral(":id"), batch.id);
      store(details.exec());
      while (details.next()) {
        const TransferDetail detail = readDetail(details);
        documents_.write(detailRecord(batch, detail));
        // low and high are the first and last row ids read; because the details are read in id
        // order, they bound the batch's ids.
        if (written == 0) low = detail.rowId;
        high = detail.rowId;
        ++written;
        ++sequence_;
        ++line.count;
        line.amount += detail.amount;
      }
      // A read that stopped on an error is not the end of the batch.
      if (const QSqlError error = details.raw().lastError(); error.isValid())
        throw GenerationError(QStringLiteral("송신 자료를 읽을 수 없습니다.\r") + error.text());
      details.finish();
      if (written > 0) {
        // For ids 101, 102, 103, high minus low plus 1 equals the 3 written, so DataNo = :first +
        // id - :low; any gap in the ids sends the batch to stampNumbered.
        const bool oneRun = high - low + 1 == written;  // read in the order of the row ids
        db::Query& stamp = oneRun ? stampRun : stampNumbered;
        stamp.bind(QStringLiteral(":first"), first)
            .bind(QStringLiteral(":date"), transferDate)
            .bind(QStringLiteral(":batch"), batch.id);
        if (oneRun) stamp.bind(QStringLiteral(":low"), low);
        store(stamp.exec());
        // Every record written must carry its stamp, or results could not find their rows.
        if (stamp.rowsAffected() != written)
          throw GenerationError(QStringLiteral("%1: 송신 자료에 쓴 %2건 중 %3건만 기록되어 송신 자료를 만들지 않았습니다.")
                                    .arg(batchLabel(kind_, batch))
                                    .arg(written)
                                    .arg(stamp.rowsAffected()));
      }
      if (kind_.writesWithdrawalRows && written > 0) withdrawalRows_ = true;
      lines_.push_back(line);
      ++ordinal;
      progress.step();
    }
    if (open) endFile();

    // The documents go into the send folder first: a failed move rolls the stamps back, and a
    // failed commit takes the documents out again.
    documents_.publish();
    if (const db::Status committed = transaction_.commit(); !committed) {
      documents_.withdraw();
      throw GenerationError(storeMessage(committed));
    }
    if (withdrawalRows_) run_.withdrawalRowsWritten = true;
    for (const TEdiInfo& line : lines_) run_.report.addLine(line);
  }

 private:
  TransferDetail readDetail(const db::Query& query) const {
    TransferDetail detail;
    detail.rowId = query.value(0).toLongLong();
    detail.gubun = query.value(1).toString();
    detail.bankCode = query.value(2).toString().trimmed();
    detail.bankNo = query.value(3).toString();
    detail.amount = query.value(4).toLongLong();
    detail.payerNumber = query.value(5).toString();
    if (kind_.readDetail) kind_.readDetail(query, 6, detail);
    return detail;
  }

  QByteArray startRecord(const TransferBatch& batch) const {
    return recordLine(transferStartLayout(), {{QStringLiteral("Institution"), recordText(batch.institution)},
                                              {QStringLiteral("Business"), kind_.business},
                                              {QStringLiteral("Job"), kind_.job},
                                              {QStringLiteral("TransferDate"), texts::compactDate(batch.transferDate).toLatin1()},
                                              {QStringLiteral("SendDate"), sendDate_},
                                              {QStringLiteral("Divisor"), QByteArray::number(divisor_)}});
  }

  QByteArray detailRecord(const TransferBatch& batch, const TransferDetail& detail) {
    try {
      const QString account = recordAccount(detail.bankNo);
      // Amounts must fit the 13 digits of the D record's amount field; a negative amount is
      // refused too.
      if (detail.amount < 0 || detail.amount > kMaxAmount)
        throw GenerationError(QStringLiteral("이체금액 %1원은 보낼 수 없습니다.").arg(texts::money(detail.amount)));
      // The last digit of the account enters both check sums where the kind uses it; elsewhere
      // the file's sum takes the bank code instead.
      const bool usesDigit = kind_.usesAccountDigit(detail);
      int k = 0;
      if (usesDigit) {
        const std::optional<int> digit = accountDigit(account);
        if (!digit) throw GenerationError(QStringLiteral("계좌번호 \"%1\"가 숫자로 끝나지 않습니다.").arg(account));
        k = *digit;
      }
      // For example, an amount of 50000 with a transfer date on the 25th from an account ending in
      // 7 gives r = 50032, which is checked with the divisor.
      const qint64 r = detail.amount + batch.transferDate.day() + k;
      // The file's weight is the account digit where the kind uses it, else the mapped bank code
      // as a number; a code that does not parse counts as 0, since toLongLong returns 0.
      totals_.add(detail, usesDigit ? k : transferBankCode(detail.bankCode).toLongLong());

      RecordValues values{
          {QStringLiteral("Sequence"), QByteArray::number(sequence_)},
          {QStringLiteral("Institution"), recordText(batch.institution)},
          {QStringLiteral("Business"), kind_.detailBusiness},
          {QStringLiteral("BankCode"), transferBankCode(detail.bankCode).toLatin1()},
          {QStringLiteral("Account"), recordText(account)},
          {QStringLiteral("Amount"), QByteArray::number(detail.amount)},
          {QStringLiteral("BatchKey"), batchKey_},
          {QStringLiteral("CheckDigits"), detailCheckDigits(r, divisor_)},
      };
      // The kind adds its own fields (fund, payer number, salary, building, unit) before the
      // layout turns the values into one record line.
      kind_.kindFields(values, detail, batch, funds_);
      return recordLine(kind_.detailLayout(), values);
    } catch (const GenerationError& e) {
      throw GenerationError(QStringLiteral("%1, 계좌번호 %2: %3").arg(batchLabel(kind_, batch), detail.bankNo.trimmed(),
                                                                     e.message()));
    }
  }

  void endFile() {
    const FileTotals& t = totals_;
    // For example, two details of 1000 and 2000 with weights 3 and 4 give 2 + 3000 + 7 = 3009,
    // checked against 2 plus the divisor.
    const QByteArray check = fileCheckDigits(t.count + t.amount + t.weights, t.count + divisor_);
    // Records counts the S and E records as well as the details, so two details give 4.
    RecordValues values{
        {QStringLiteral("Records"), QByteArray::number(t.count + 2)},
        {QStringLiteral("Count"), QByteArray::number(t.count)},
        {QStringLiteral("Amount"), QByteArray::number(t.amount)},
        {QStringLiteral("CentralCount"), QByteArray::number(t.centralCount)},
        {QStringLiteral("CentralAmount"), QByteArray::number(t.centralAmount)},
        {QStringLiteral("MemberCount"), QByteArray::number(t.memberCount)},
        {QStringLiteral("MemberAmount"), QByteArray::number(t.memberAmount)},
        {QStringLiteral("OtherCount"), kind_.countsOtherBanks ? QByteArray::number(t.otherCount) : QByteArray("0")},
        {QStringLiteral("OtherAmount"), kind_.countsOtherBanks ? QByteArray::number(t.otherAmount) : QByteArray("0")},
        {QStringLiteral("CheckDigits"), check},
    };
    documents_.write(recordLine(transferEndLayout(), values));
    documents_.finish();
  }

  OutboundRun& run_;
  const TransferKind& kind_;
  const int divisor_;
  db::Transaction& transaction_;
  // Holds the documents being written until publish moves them into the send folder, or until
  // withdraw takes them out again.
  PendingDocuments documents_;
  const QByteArray sendDate_;
  FundNames funds_;
  Institution institution_;
  FileTotals totals_;
  int sequence_ = 1;
  QByteArray batchKey_;  // of the batch being written
  bool withdrawalRows_ = false;
  // Report lines gathered per batch, added to the run's report only after the commit.
  QList<TEdiInfo> lines_;
};

}  // namespace

bool buildTransferDocuments(OutboundRun& run, const TransferKind& kind) {
  // What is read, written and stamped is one view of the tables.
  db::Transaction transaction(run.connection);
  if (!transaction.active()) throw GenerationError(storeMessage(transaction.beginStatus()));
  try {
    const std::vector<TransferBatch> batches = waitingBatches(run.connection, kind);
    // With no waiting batch nothing is written, and false tells the caller that this kind produced
    // no document.
    if (batches.empty()) return false;
    const QHash<QString, Institution> rows = institutions(run.connection, kind);
    checkBeforeWriting(kind, batches, rows);
    // run.chooseDivisor, when it is set, replaces the random divisor, so a run can fix the check
    // digits.
    const int divisor = run.chooseDivisor ? run.chooseDivisor() : randomCheckDivisor();
    TransferWriter(run, kind, divisor, transaction).write(batches, rows);
  } catch (const db::DbError& e) {
    throw GenerationError(QStringLiteral("송신 자료를 읽을 수 없습니다.\r") + e.message());
  }
  return true;
}

}  // namespace documents
