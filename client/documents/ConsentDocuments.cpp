// Consent request documents (TongRegister rows waiting for registration, status 0, or for
// cancellation, status 4, into "Register_" files, one per institution).

#include <QHash>
#include <QList>
#include <vector>

#include "client/app/calendar/TextOps.h"
#include "client/db/Sql.h"
#include "client/documents/BankGroup.h"
#include "client/documents/EnvelopeHeader.h"
#include "client/documents/OutboundDocuments.h"
#include "client/documents/OutboundRecords.h"
#include "client/documents/PendingDocuments.h"
#include "client/documents/TransferDocuments.h"
#include "common/Progress.h"
#include "common/Texts.h"

namespace documents {
namespace {

// The consent institution of a code: a withdrawal institution, else an apartment one.
struct ConsentInstitution {
  // The prefix tells which UserCode column the code was found in.
  QString name;  // "대량출금-" or "아파트-" + the institution's name
  // TRegisterOUT, the document name written into the envelope header.
  QString document;
  // The receiving bank ID (TO2BCODE or APBCODE) for the envelope header.
  QString receiver;
};

QHash<QString, ConsentInstitution> consentInstitutions(db::Connection& connection) {
  // Rows are read in Rec order, so the first row carrying a code wins within each kind.
  db::Query query(connection, QStringLiteral("SELECT Name, TOID210, TO2BCODE, APID10, APBCODE, TRegisterOUT FROM UserCode "
                                             "ORDER BY Rec"));
  query.execOrThrow();
  QHash<QString, ConsentInstitution> withdrawal, apartment;
  while (query.next()) {
    const QString name = query.value(0).toString().trimmed();
    const QString document = query.value(5).toString().trimmed();
    const QString withdrawalCode = query.value(1).toString().trimmed();
    const QString apartmentCode = query.value(3).toString().trimmed();
    if (!withdrawalCode.isEmpty() && !withdrawal.contains(withdrawalCode))
      withdrawal.insert(withdrawalCode, {QStringLiteral("대량출금-") + name, document, query.value(2).toString().trimmed()});
    if (!apartmentCode.isEmpty() && !apartment.contains(apartmentCode))
      apartment.insert(apartmentCode, {QStringLiteral("아파트-") + name, document, query.value(4).toString().trimmed()});
  }
  // A code found among withdrawal institutions keeps that entry; apartment entries fill in only
  // codes with no withdrawal entry. Empty codes are never inserted, so an empty Giganid never
  // finds an institution.
  for (auto it = apartment.constBegin(); it != apartment.constEnd(); ++it)
    if (!withdrawal.contains(it.key())) withdrawal.insert(it.key(), it.value());
  return withdrawal;
}

bool partnerChecksJumin(db::Connection& connection) {
  const QVariant value = connection.scalar(QStringLiteral("SELECT JuminCheck FROM BankCode WHERE Id = '11'"));
  // A missing row, NULL or 0 turns the check off, and then every detail record says "N".
  return !value.isNull() && value.toInt() != 0;
}

struct ConsentRow {
  qint64 rowId = 0;
  QString bankCode, account, payerNumber, juminNo, branch, requestDate;
  int status = 0;
  // Kept as a QVariant so that NULL can be told apart from a stored day.
  QVariant withdrawalDay;
};

QString storeMessage(const db::Status& status) { return QStringLiteral("송신 자료를 기록할 수 없습니다.\r") + status.text(); }

// Any failed write or read turns into a GenerationError that ends the run before the commit.
void store(const db::Status& status) {
  if (!status) throw GenerationError(storeMessage(status));
}

class ConsentWriter {
 public:
  ConsentWriter(OutboundRun& run, db::Transaction& transaction)
      : run_(run), transaction_(transaction), documents_(run.sendFolder), sendDate_(texts::compactDate(run.generatedAt.date()).toLatin1()),
        checksJumin_(partnerChecksJumin(run.connection)) {}

  // Writes one file per code in `codes`, each as an S record, one D record per waiting row and an
  // E record, stamping each row's Senddate as it goes; every code must be a key of `institutions`.
  void write(const QStringList& codes, const QHash<QString, ConsentInstitution>& institutions) {
    db::Query rows(run_.connection,
                   QStringLiteral("SELECT rowid, Bankcd, Bankno, NapbuNO, JuminNO, BanksubCD, RequestDate, Status, "
                                  "Autoichedate FROM TongRegister WHERE (Status = 0 OR Status = 4) AND TRIM(Giganid) = :code "
                                  "ORDER BY Giganid, Bankcd, Bankno, NapbuNO"));
    // The stamp joins the transaction opened by BuildConsentDocuments, so it only lasts if the
    // commit below succeeds.
    db::Query stamp(run_.connection, QStringLiteral("UPDATE TongRegister SET Senddate = :sent WHERE rowid = :id"));
    GeneratorProgress progress(run_.progress, QStringLiteral("출금동의신청"), static_cast<int>(codes.size()));
    int fileCounter = 1;
    QList<TEdiInfo> lines;
    for (const QString& code : codes) {
      const ConsentInstitution& institution = institutions[code];
      // Files are numbered from 1 in the order of `codes`, which BuildConsentDocuments sorts by
      // trimmed code.
      documents_.begin(QStringLiteral("Register_") + QString::number(fileCounter++));
      documents_.write(envelopeHeaderLine(run_.loginId, institution.document, institution.receiver));
      documents_.write(recordLine(consentStartLayout(), {{QStringLiteral("Institution"), recordText(code)},
                                                        {QStringLiteral("SendDate"), sendDate_}}));
      const std::vector<ConsentRow> waiting = read(rows, code);
      // Sequence restarts at 1 for each institution's file.
      int sequence = 1, registrations = 0, cancellations = 0;
      for (const ConsentRow& row : waiting) {
        try {
          documents_.write(detailRecord(row, sequence));
        } catch (const GenerationError& e) {
          // Adds the institution code and account to the message of a record that cannot be
          // written, which stops the whole run.
          throw GenerationError(QStringLiteral("[출금동의신청] 기관코드 %1, 계좌번호 %2: %3").arg(code, row.account, e.message()));
        }
        (row.status == 0 ? registrations : cancellations) += 1;
        stamp.bind(QStringLiteral(":sent"), run_.generatedAt).bind(QStringLiteral(":id"), row.rowId);
        store(stamp.exec());
        ++sequence;
      }
      const qint64 count = static_cast<qint64>(waiting.size());
      // Records counts the S and E records along with the D records: three waiting rows give 5.
      documents_.write(recordLine(consentEndLayout(), {{QStringLiteral("Records"), QByteArray::number(count + 2)},
                                                      {QStringLiteral("Registrations"), QByteArray::number(registrations)},
                                                      {QStringLiteral("Cancellations"), QByteArray::number(cancellations)}}));
      documents_.finish();
      // Only the D records count toward the report line.
      lines.push_back(TEdiInfo{7, institution.name, institution.document, count, 0});
      progress.step();
    }
    // The files are published before the commit and withdrawn if it fails, so the rows' Senddate
    // stamps and the published files stand or fall together.
    documents_.publish();
    if (const db::Status committed = transaction_.commit(); !committed) {
      documents_.withdraw();
      throw GenerationError(storeMessage(committed));
    }
    // Report lines are added only after a successful commit, so a failed run leaves the report
    // unchanged.
    for (const TEdiInfo& line : lines) run_.report.addLine(line);
  }

 private:
  static std::vector<ConsentRow> read(db::Query& query, const QString& code) {
    // One prepared query serves every code; finish() below releases its result set before the next
    // bind.
    query.bind(QStringLiteral(":code"), code);
    store(query.exec());
    std::vector<ConsentRow> out;
    while (query.next()) {
      ConsentRow row;
      row.rowId = query.value(0).toLongLong();
      row.bankCode = query.value(1).toString().trimmed();
      row.account = query.value(2).toString();
      row.payerNumber = query.value(3).toString();
      row.juminNo = query.value(4).toString();
      row.branch = query.value(5).toString().trimmed();
      row.requestDate = query.value(6).toString();
      row.status = query.value(7).toInt();
      row.withdrawalDay = query.value(8);
      out.push_back(std::move(row));
    }
    // The ORDER BY keeps each file's rows sorted by bank code, account and payer number.
    query.finish();
    return out;
  }

  QByteArray detailRecord(const ConsentRow& row, int sequence) const {
    const QString account = consentAccount(row.bankCode, row.account);
    // A NULL or zero day is written as two spaces; 5 becomes "05".
    const int day = row.withdrawalDay.isNull() ? 0 : row.withdrawalDay.toInt();
    // Only the first ten characters are read as an ISO date; an empty or malformed date falls back
    // to the send date.
    const QDate requested = texts::fromIsoDate(row.requestDate.left(10));
    // "Y" needs both the partner bank's check setting and a non-blank resident number on the row.
    const bool jumin = checksJumin_ && !row.juminNo.trimmed().isEmpty();
    return recordLine(consentDetailLayout(),
                      {{QStringLiteral("Sequence"), QByteArray::number(sequence)},
                       {QStringLiteral("BankCode"), consentBankCode(row.bankCode).toLatin1()},
                       {QStringLiteral("Account"), account.toLatin1()},
                       {QStringLiteral("RequestKind"), row.status == 0 ? "1" : "2"},
                       {QStringLiteral("WithdrawalDay"), day == 0 ? QByteArray("  ") : QByteArray::number(day).rightJustified(2, '0')},
                       {QStringLiteral("BranchCode"), recordText(row.branch)},
                       {QStringLiteral("RequestDate"), requested.isValid() ? texts::compactDate(requested).toLatin1() : sendDate_},
                       {QStringLiteral("CheckJumin"), jumin ? "Y" : "N"},
                       {QStringLiteral("JuminNo"), textops::digitsOnly(row.juminNo).toLatin1()},
                       {QStringLiteral("PayerNumber"), recordText(row.payerNumber)}});
  }

  OutboundRun& run_;
  db::Transaction& transaction_;
  PendingDocuments documents_;
  const QByteArray sendDate_;
  const bool checksJumin_;
};

}  // namespace

// Returns false when no row waits or no waiting code belongs to a known institution, true once the
// files are written and committed; database errors become a GenerationError.
bool BuildConsentDocuments(OutboundRun& run) {
  // What is read, written and stamped is one view of the table.
  db::Transaction transaction(run.connection);
  // Rows must be read and stamped inside one transaction; without an open one nothing is written.
  if (!transaction.active()) throw GenerationError(storeMessage(transaction.beginStatus()));
  try {
    // Trimmed before grouping, so that one institution never gets two documents.
    db::Query waiting(run.connection, QStringLiteral("SELECT DISTINCT TRIM(COALESCE(Giganid, '')) FROM TongRegister "
                                                     "WHERE Status = 0 OR Status = 4 ORDER BY 1"));
    waiting.execOrThrow();
    QStringList codes;
    while (waiting.next()) codes << waiting.value(0).toString();
    // Returns before reading UserCode when nothing waits.
    if (codes.isEmpty()) return false;
    const QHash<QString, ConsentInstitution> institutions = consentInstitutions(run.connection);

    // An institution that is no withdrawal or apartment institution keeps its rows waiting.
    QStringList sent;
    for (const QString& code : codes) {
      const auto institution = institutions.constFind(code);
      if (institution == institutions.constEnd()) {
        run.notices << QStringLiteral("기관코드 \"%1\"의 이용기관 정보가 없어 출금동의 신청 자료를 보내지 않습니다. "
                                      "자료는 송신대기 상태로 남습니다.")
                           .arg(code);
        continue;
      }
      // A known institution with an empty document name or receiver ends the whole run rather than
      // being skipped, since its envelope header could not be written.
      if (institution->document.isEmpty() || institution->receiver.isEmpty())
        throw GenerationError(QStringLiteral("[출금동의신청] 기관코드 \"%1\"(%2)의 송신화일정보 또는 거래은행 ID가 비어 있어 송신 "
                                             "자료를 만들 수 없습니다.\r환경설정의 이용자설정에서 입력한 뒤 다시 송신하십시오.")
                                  .arg(code, institution->name));
      sent << code;
    }
    // Every waiting code was unknown: only notices come back and no file is written.
    if (sent.isEmpty()) return false;
    ConsentWriter(run, transaction).write(sent, institutions);
  } catch (const db::DbError& e) {
    throw GenerationError(QStringLiteral("출금동의 자료를 읽을 수 없습니다.\r") + e.message());
  }
  return true;
}

}  // namespace documents
