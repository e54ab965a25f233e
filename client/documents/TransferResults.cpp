// Transfer results: the bank's answers to the deposit, withdrawal and apartment documents,
// written back into the batches they answer.

#include "client/documents/TransferResults.h"

#include <QHash>
#include <optional>

#include "client/db/Sql.h"
#include "client/documents/BankGroup.h"
#include "client/documents/InboundDocuments.h"
#include "client/documents/InboundFiles.h"
#include "client/documents/OutboundRecords.h"

namespace documents {

namespace {

// What differs between the three kinds.
struct ResultTables {
  ResultKind kind;
  int ediKind;
  QString name;  // for messages
  QString headerTable, detailTable, headerId, detailId;
  QString codeColumn;       // UserCode: the institution code of 200-byte files
  QString shortCodeColumn;  // of short files
  QString fileColumn;       // the result document's name
  int toIO;                 // written at the end of a batch; 0: none
};

// The positional fields follow the order of ResultTables: kind, EDI kind, name, header and detail
// tables, their id columns, the UserCode code columns for 200-byte and short files, the
// result-document column, and toIO.
const ResultTables kDeposit{ResultKind::Deposit,     1,
                            QStringLiteral("대량입금"), QStringLiteral("Tong1"),
                            QStringLiteral("Tong2"),   QStringLiteral("TongID"),
                            QStringLiteral("Tong2ID"), QStringLiteral("TOID10"),
                            QStringLiteral("TOID"),    QStringLiteral("TONGIN"),
                            1};
const ResultTables kWithdrawal{ResultKind::Withdrawal,  2,
                               QStringLiteral("대량출금"), QStringLiteral("Tong21"),
                               QStringLiteral("Tong22"),  QStringLiteral("TongID"),
                               QStringLiteral("Tong2ID"), QStringLiteral("TOID210"),
                               QStringLiteral("TOID2"),   QStringLiteral("TONG2IN"),
                               2};
const ResultTables kApartment{ResultKind::Apartment,    3,
                              QStringLiteral("아파트뱅킹"), QStringLiteral("Apt1"),
                              QStringLiteral("Apt2"),      QStringLiteral("AptID"),
                              QStringLiteral("Apt2ID"),    QStringLiteral("APID10"),
                              QStringLiteral("APID"),      QStringLiteral("APIN"),
                              0};

// The salary kind a deposit's fund name stands for.
int fundKindOf(const QString& fundName) {
  // Only these two fund names are told apart; any other name, an empty one included, maps to 2.
  if (fundName == u"급여") return 1;
  if (fundName == u"정부지원") return 3;
  return 2;
}

// Counts and amounts of one batch, overall and transferred per bank group.
struct BatchTotals {
  qint64 count = 0, amount = 0;
  qint64 centralCount = 0, centralAmount = 0;
  qint64 memberCount = 0, memberAmount = 0;
  qint64 otherCount = 0, otherAmount = 0;

  // count and amount take every detail, but the per-group figures take only transferred ones; for
  // example, a refused 5000 raises amount but no group amount.
  void add(qint64 money, const QString& bankCode, bool transferred) {
    ++count;
    amount += money;
    if (!transferred) return;
    switch (bankGroup(bankCode)) {
      case BankGroup::Central: ++centralCount, centralAmount += money; break;
      case BankGroup::Member: ++memberCount, memberAmount += money; break;
      case BankGroup::Other: ++otherCount, otherAmount += money; break;
    }
  }
};

class ResultApplier final : public ResultSink {
 public:
  // Every statement is prepared once per file and rebound per record; the short format also stores
  // the institution code in GiganID, and UserCode and CodeV are loaded before any record arrives.
  ResultApplier(InboundRun& run, const ResultTables& t, const ReceivedFile& file, bool shortFormat, QList<TEdiInfo>& lines)
      : run_(run), t_(t), file_(file), short_(shortFormat), lines_(lines), today_(run.now.date()),
        findHeader_(run.connection, findHeaderSql(t, shortFormat)),
        nextHeader_(run.connection, QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(t.headerId, t.headerTable)),
        insertHeader_(run.connection,
                      QStringLiteral("INSERT INTO %1 (%2, GiganID10, %3FileGubun, BankCode, MoBankNo, IcheDate, IcheEDate, "
                                     "SendDate, Pass, Rdate, Stime, DataNo) VALUES (:id, :gigan, %4'11', :bank, :parent, "
                                     ":transfer, :last, :send, :pass, :today, :time, :number)")
                          .arg(t.headerTable, t.headerId, shortFormat ? QStringLiteral("GiganID, ") : QString(),
                               shortFormat ? QStringLiteral(":gigan, ") : QString())),
        findDetail_(run.connection, QStringLiteral("SELECT %1, IcheMoney, BankCode FROM %2 WHERE %3 = :header AND "
                                                   "DataNo = :sequence ORDER BY %1 LIMIT 1")
                                        .arg(t.detailId, t.detailTable, t.headerId)),
        updateDetail_(run.connection, QStringLiteral("UPDATE %1 SET IcheYebu = :flag, %2 = :code, Rdate = :today, State = 3 "
                                                     "WHERE %3 = :id")
                                          .arg(t.detailTable, resultColumn(), t.detailId)),
        insertDetail_(run.connection, insertDetailSql()),
        closeHeader_(run.connection, closeHeaderSql()) {
    loadInstitutions();
    if (t.kind == ResultKind::Deposit) loadFundKinds();
  }

  // A record of an institution that is not registered for this file name is declined; an accepted
  // one sets the name that closeBatch writes into the report line.
  bool accepts(const QString& institution) override {
    const auto row = institutions_.constFind(institution);
    if (row == institutions_.constEnd()) return false;
    institutionName_ = row.value();
    return true;
  }

  // Keeps the S record, whose send date, institution and transfer date the next header lookup
  // uses, and forgets the batch so that the next detail opens one anew.
  void section(const ResultStart& start) override {
    start_ = start;
    batch_.reset();
  }

  void detail(const ResultDetail& d, const TransferKey& key) override {
    // A detail of another batch ends the current one.
    if (!batch_ || !(batch_->key == key)) {
      closeBatch();
      openBatch(key);
    }
    Batch& b = *batch_;
    // A detail is matched by its batch and its DataNo, the sequence stamped when the document was
    // written; of duplicates, the lowest id is taken.
    findDetail_.bind(QStringLiteral(":header"), b.id).bind(QStringLiteral(":sequence"), d.sequence);
    stored(findDetail_.exec());
    qint64 money = d.amount;
    QString bankCode = d.bankCode;
    if (findDetail_.next()) {
      const qint64 id = findDetail_.value(0).toLongLong();
      // When the row exists, the stored amount and bank code go into the totals rather than the
      // result's own values.
      money = findDetail_.value(1).toLongLong();
      bankCode = findDetail_.value(2).toString();
      findDetail_.finish();
      updateDetail_.bind(QStringLiteral(":flag"), d.flag)
          .bind(QStringLiteral(":code"), d.resultCode)
          .bind(QStringLiteral(":today"), today_)
          .bind(QStringLiteral(":id"), id);
      stored(updateDetail_.exec());
    } else {
      findDetail_.finish();
      insertDetail(b, d);
    }
    // For deposits the batch's salary kind is that of its last detail: the record's salary field
    // in short files, otherwise the fund name mapped by fundKindOf.
    if (t_.kind == ResultKind::Deposit) b.fundKind = short_ ? d.salary : fundKindOf(d.fundName);
    // Only the flag "Y" counts as transferred in the per-group totals.
    b.totals.add(money, bankCode, d.flag == QLatin1String("Y"));
  }

  void end() override {
    // The last batch of the file has no following key change, so it is closed here.
    closeBatch();
    batch_.reset();
  }

 private:
  struct Batch {
    qint64 id = 0;
    TransferKey key;
    BatchTotals totals;
    // Salary kind written on close for deposits; it stays 1 until a detail sets it.
    int fundKind = 1;
  };

  // The batch a result answers is the one sent on the S record's send date with the key's
  // ordinal and send time; the 200-byte S record also names the institution and the transfer
  // date it was sent with. Scheduled sends repeat the same time of day, so the key alone is
  // not enough. Two rows are fetched so that a key that still fits two batches is seen.
  // A header stored without a send date (by an older program) is found by the key alone, and
  // only when no header carries the date.
  static QString findHeaderSql(const ResultTables& t, bool shortFormat) {
    // LIMIT 2 is enough here, because openBatch only needs to know whether a second candidate of
    // the same kind exists.
    QString sql = QStringLiteral("SELECT %1, SendDate IS NULL FROM %2 WHERE DataNo = :number AND Stime = :time AND "
                                 "(SendDate = :send OR SendDate IS NULL)")
                      .arg(t.headerId, t.headerTable);
    if (!shortFormat) sql += QStringLiteral(" AND TRIM(COALESCE(GiganID10, '')) = :gigan AND IcheDate = :transfer");
    return sql + QStringLiteral(" ORDER BY SendDate IS NULL, %1 LIMIT 2").arg(t.headerId);
  }

  // Short and 200-byte results write the result code into different detail columns.
  QString resultColumn() const { return short_ ? QStringLiteral("ResultID") : QStringLiteral("ResultID4"); }

  QString insertDetailSql() const {
    // Inserted details get State 3 at once, as updated ones do; deposits add Salary, and
    // apartments add Dong and Ho, matching the binds in insertDetail.
    QString columns = QStringLiteral("%1, BankCode, BankNo, IcheDate, IcheMoney, IcheYebu, %2, NapbuNo, DataNo, Rdate, State, Gubun")
                          .arg(t_.headerId, resultColumn());
    QString values = QStringLiteral(":header, :bank, :account, :transfer, :money, :flag, :code, :payer, :sequence, :today, 3, :gubun");
    if (t_.kind == ResultKind::Deposit) {
      columns += QStringLiteral(", Salary");
      values += QStringLiteral(", :salary");
    }
    if (t_.kind == ResultKind::Apartment) {
      columns += QStringLiteral(", Dong, Ho");
      values += QStringLiteral(", :dong, :ho");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t_.detailTable, columns, values);
  }

  QString closeHeaderSql() const {
    // Counts and amounts are written to both the E1 and the Tot columns, and the header goes to
    // State 3 like its details.
    QString extra;
    if (t_.kind == ResultKind::Deposit) extra += QStringLiteral(", Salary = :salary");
    if (t_.toIO) extra += QStringLiteral(", TOIO = %1").arg(t_.toIO);
    return QStringLiteral("UPDATE %1 SET E1TotNo = :count, TotNo = :count, E1TotMon = :amount, TotMoney = :amount, "
                          "E1JunNo = :centralCount, E1JunMon = :centralAmount, E1JoNo = :memberCount, "
                          "E1JoMon = :memberAmount, E1SucNo = :otherCount, E1SucMon = :otherAmount, State = 3, "
                          "Rdate = :today%2 WHERE %3 = :id")
        .arg(t_.headerTable, extra, t_.headerId);
  }

  // The institutions whose result document this file is: code -> name; the first row wins.
  void loadInstitutions() {
    // The code column depends on the format, and only rows whose result-document column equals
    // this file's name, ignoring case, take part.
    db::Query q(run_.connection, QStringLiteral("SELECT Name, TRIM(COALESCE(%1, '')), TRIM(COALESCE(%2, '')) FROM UserCode "
                                                "ORDER BY Rec")
                                     .arg(short_ ? t_.shortCodeColumn : t_.codeColumn, t_.fileColumn));
    stored(q.exec());
    while (q.next()) {
      const QString code = q.value(1).toString();
      if (code.isEmpty() || q.value(2).toString().compare(file_.name, Qt::CaseInsensitive) != 0 ||
          institutions_.contains(code))
        continue;
      institutions_.insert(code, q.value(0).toString().trimmed());
    }
  }

  // Deposit fund kinds by name: name -> code; the first row wins.
  void loadFundKinds() {
    // Maps names to Ids and fills the Gubun of details that a result inserts; names are trimmed
    // before they are used as keys.
    db::Query q(run_.connection, QStringLiteral("SELECT Id, Name FROM CodeV ORDER BY Id"));
    stored(q.exec());
    while (q.next()) {
      const QString name = q.value(1).toString().trimmed();
      if (!fundKinds_.contains(name)) fundKinds_.insert(name, q.value(0).toString());
    }
  }

  void openBatch(const TransferKey& key) {
    Batch b;
    b.key = key;
    findHeader_.bind(QStringLiteral(":number"), key.number)
        .bind(QStringLiteral(":time"), key.time)
        .bind(QStringLiteral(":send"), start_.sendDate);
    // Only the long format's query has :gigan and :transfer, so they are bound only then.
    if (!short_) findHeader_.bind(QStringLiteral(":gigan"), start_.institution).bind(QStringLiteral(":transfer"), start_.transferDate);
    stored(findHeader_.exec());
    if (findHeader_.next()) {
      b.id = findHeader_.value(0).toLongLong();
      const bool undated = findHeader_.value(1).toBool();
      // A second row with the same undated flag means two equally good candidates; a dated first
      // row followed by an undated one is not a clash, and the dated row is used.
      const bool twice = findHeader_.next() && findHeader_.value(1).toBool() == undated;
      findHeader_.finish();
      // The thrown RecordError leaves the batch unopened; its message tells the user that this
      // file's results were not applied.
      if (twice)
        throw RecordError(QStringLiteral("%1 %2에 송신한 묶음번호 %3의 이체자료가 둘 이상 있어 어느 자료의 결과인지 알 수 "
                                         "없습니다. 이 파일의 결과는 반영하지 않았습니다.")
                              .arg(start_.sendDate.toString(QStringLiteral("yyyy-MM-dd")), key.time.toString(QStringLiteral("HH:mm:ss")))
                              .arg(key.number));
    } else {
      // A batch this database does not hold (another PC sent it, or it was deleted): the result
      // creates it so that it can be viewed.
      findHeader_.finish();
      // A new header takes MAX(id) + 1; COALESCE makes an empty table give 1, and the fallback of
      // 1 covers a query that returns no row.
      stored(nextHeader_.exec());
      b.id = nextHeader_.next() ? nextHeader_.value(0).toLongLong() : 1;
      nextHeader_.finish();
      // The new header is filled from the S record and the key, so it carries the same DataNo and
      // Stime that a later result of this batch would match.
      insertHeader_.bind(QStringLiteral(":id"), b.id)
          .bind(QStringLiteral(":gigan"), start_.institution)
          .bind(QStringLiteral(":bank"), start_.bankCode)
          .bind(QStringLiteral(":parent"), start_.parentAccount)
          .bind(QStringLiteral(":transfer"), start_.transferDate)
          .bind(QStringLiteral(":last"), start_.lastTransferDate)
          .bind(QStringLiteral(":send"), start_.sendDate)
          .bind(QStringLiteral(":pass"), start_.pass)
          .bind(QStringLiteral(":today"), today_)
          .bind(QStringLiteral(":time"), key.time)
          .bind(QStringLiteral(":number"), key.number);
      stored(insertHeader_.exec());
    }
    batch_ = b;
  }

  void insertDetail(const Batch& b, const ResultDetail& d) {
    QString account = d.account;
    QString gubun = d.gubun;
    // For example, a short deposit record for bank 10 with account "00123456789012" is stored as
    // "123456789012"; for bank 11 three leading zeros go and 11 characters stay.
    if (short_) {
      // The short format carries the central association's accounts zero-padded.
      if (t_.kind == ResultKind::Deposit && d.bankCode == QLatin1String("10") && account.startsWith(QLatin1String("00")))
        account = account.mid(2, 12);
      else if (d.bankCode == QLatin1String("11") && account.startsWith(QLatin1String("000")))
        account = account.mid(3, 11);
    }
    // A fund name missing from CodeV leaves Gubun empty, since QHash::value returns an empty
    // string.
    if (t_.kind == ResultKind::Deposit) gubun = fundKinds_.value(d.fundName);
    // The transfer date comes from the detail in short files and from the S record in 200-byte
    // files.
    insertDetail_.bind(QStringLiteral(":header"), b.id)
        .bind(QStringLiteral(":bank"), d.bankCode)
        .bind(QStringLiteral(":account"), account)
        .bind(QStringLiteral(":transfer"), short_ ? d.transferDate : start_.transferDate)
        .bind(QStringLiteral(":money"), d.amount)
        .bind(QStringLiteral(":flag"), d.flag)
        .bind(QStringLiteral(":code"), d.resultCode)
        .bind(QStringLiteral(":payer"), d.payerNumber)
        .bind(QStringLiteral(":sequence"), d.sequence)
        .bind(QStringLiteral(":today"), today_)
        .bind(QStringLiteral(":gubun"), gubun);
    if (t_.kind == ResultKind::Deposit)
      insertDetail_.bind(QStringLiteral(":salary"), short_ ? d.salary : fundKindOf(d.fundName));
    if (t_.kind == ResultKind::Apartment) insertDetail_.bind(QStringLiteral(":dong"), d.dong).bind(QStringLiteral(":ho"), d.ho);
    stored(insertDetail_.exec());
  }

  void closeBatch() {
    // Called on every change of key and at the end; with no open batch there is nothing to close.
    if (!batch_) return;
    const Batch& b = *batch_;
    const BatchTotals& x = b.totals;
    closeHeader_.bind(QStringLiteral(":count"), x.count)
        .bind(QStringLiteral(":amount"), x.amount)
        .bind(QStringLiteral(":centralCount"), x.centralCount)
        .bind(QStringLiteral(":centralAmount"), x.centralAmount)
        .bind(QStringLiteral(":memberCount"), x.memberCount)
        .bind(QStringLiteral(":memberAmount"), x.memberAmount)
        .bind(QStringLiteral(":otherCount"), x.otherCount)
        .bind(QStringLiteral(":otherAmount"), x.otherAmount)
        .bind(QStringLiteral(":today"), today_)
        .bind(QStringLiteral(":id"), b.id);
    if (t_.kind == ResultKind::Deposit) closeHeader_.bind(QStringLiteral(":salary"), b.fundKind);
    stored(closeHeader_.exec());
    // One report line per batch, named by the institution accepted last and this file's name, with
    // every detail counted, transferred or not.
    lines_.push_back(TEdiInfo{t_.ediKind, institutionName_, file_.fileName, x.count, x.amount});
    batch_.reset();
  }

  InboundRun& run_;
  const ResultTables& t_;
  const ReceivedFile& file_;
  const bool short_;
  QList<TEdiInfo>& lines_;
  const QDate today_;
  db::Query findHeader_, nextHeader_, insertHeader_, findDetail_, updateDetail_, insertDetail_, closeHeader_;
  QHash<QString, QString> institutions_;
  QHash<QString, QString> fundKinds_;
  QString institutionName_;
  ResultStart start_;
  // The batch being filled; empty between S records and after end.
  std::optional<Batch> batch_;
};

bool processTransferResults(InboundRun& run, const ResultTables& t) {
  // The document names come from the kind's result-document column in UserCode, and each matching
  // received file is read into memory whole.
  const QList<ReceivedFile> files = receivedFiles(run.receiveFolder, documentNames(run.connection, t.fileColumn));
  for (const ReceivedFile& file : files) {
    const QByteArray data = readReceivedFile(file);
    // Each file is applied in its own call, with its own applier and its own report lines.
    applyInOneTransaction(run, t.name, file, [&](QList<TEdiInfo>& lines) {
      // The format is told per file, so short and 200-byte files of one kind can arrive together.
      const bool shortFormat = !isLongResultFile(data);
      ResultApplier applier(run, t, file, shortFormat, lines);
      // The progress total is the number of fixed-size records in the file for its format;
      // readTransferResults steps it through the callback.
      FileProgress progress(run.progress, QStringLiteral("[%1] %2 결과를 반영하고 있습니다.").arg(t.name, file.fileName),
                            FixedRecords(data, shortFormat ? kShortRecordSize : kResultRecordSize,
                                         shortFormat ? kShortRecordLength : kTransferRecordLength)
                                .count());
      readTransferResults(data, t.kind, applier, [&] { progress.step(); });
    });
  }
  // True when any result file of the kind was found, whatever applying it did.
  return !files.isEmpty();
}

}  // namespace

// The three entry points differ only in the table set they pass.
bool ProcessDepositResults(InboundRun& run) { return processTransferResults(run, kDeposit); }
bool ProcessWithdrawalResults(InboundRun& run) { return processTransferResults(run, kWithdrawal); }
bool ProcessAptResults(InboundRun& run) { return processTransferResults(run, kApartment); }

}  // namespace documents
