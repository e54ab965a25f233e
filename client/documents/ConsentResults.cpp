// Consent results: the bank's answers to the consent requests, written into the consent
// register. A consent file that cannot be applied ends only itself: it is rolled back, named
// in the run's notices, and the next file is processed.

#include <QHash>
#include <QSet>
#include <optional>

#include "client/db/Sql.h"
#include "client/documents/BankGroup.h"
#include "client/documents/InboundDocuments.h"
#include "client/documents/InboundFiles.h"
#include "client/documents/InboundRecords.h"
#include "client/documents/OutboundRecords.h"

namespace documents {
namespace {

// The register's status after the bank's answer.
int statusAfter(bool registration, bool accepted) {
  if (registration) return accepted ? 2 : 3;
  return accepted ? 6 : 7;
}

// A register row as the request wrote it.
struct RegisterRow {
  qint64 rowId = 0;
  QString bankCode, bankNo;
  bool waiting = false;  // registration or cancellation in progress (1 or 5)
};

class ConsentApplier {
 public:
  ConsentApplier(InboundRun& run, const ReceivedFile& file, QList<TEdiInfo>& lines)
      : run_(run), file_(file), lines_(lines),
        rows_(run.connection, QStringLiteral("SELECT rowid, Bankcd, Bankno, NapbuNO, DisplayBankno, Status FROM TongRegister "
                                             "WHERE Giganid = :gigan OR TRIM(Giganid) = :gigan")),
        update_(run.connection, QStringLiteral("UPDATE TongRegister SET ResultYN = :accepted, Status = :status, "
                                               "ResultCD = :code, Receivedate = :now WHERE rowid = :row")) {
    // The institutions whose consent result document this file is: withdrawal institutions
    // first, then apartment ones.
    db::Query q(run.connection, QStringLiteral("SELECT Name, TRIM(COALESCE(TOID210, '')), TRIM(COALESCE(APID10, '')), "
                                               "TRIM(COALESCE(TRegisterIN, '')) FROM UserCode ORDER BY Rec"));
    stored(q.exec());
    while (q.next()) {
      if (q.value(3).toString().compare(file.name, Qt::CaseInsensitive) != 0) continue;
      const QString name = q.value(0).toString().trimmed();
      if (const QString w = q.value(1).toString(); !w.isEmpty() && !withdrawal_.contains(w)) withdrawal_.insert(w, name);
      if (const QString a = q.value(2).toString(); !a.isEmpty() && !apartment_.contains(a)) apartment_.insert(a, name);
    }
  }

  void apply(const QByteArray& data) {
    const FixedRecords records(data, kConsentResultSize, kConsentRecordLength);
    records.verify();
    FileProgress progress(run_.progress, QStringLiteral("[출금동의] %1 결과를 반영하고 있습니다.").arg(file_.fileName), records.count());
    bool inSection = false, open = false;
    QSet<QString> sequences;
    for (int i = 0; i < records.count(); ++i) {
      progress.step();
      const QByteArray record = records.at(i);
      try {
        switch (record.at(0)) {
          case 'S': {
            if (inSection) throw RecordError(QStringLiteral("앞 기관의 끝(E) 레코드 없이 새 기관이 시작됩니다."));
            inSection = true;
            sequences.clear();
            institution_ = readConsentInstitution(record);
            open = withdrawal_.contains(institution_) || apartment_.contains(institution_);
            name_ = withdrawal_.contains(institution_) ? withdrawal_.value(institution_) : apartment_.value(institution_);
            count_ = 0;
            break;
          }
          case 'D': {
            if (!inSection) throw RecordError(QStringLiteral("자료(D) 레코드가 시작(S) 레코드와 끝(E) 레코드 사이에 있지 않습니다."));
            if (!open) break;
            const ConsentResult result = readConsentResult(record);
            if (sequences.contains(result.sequence))
              throw RecordError(QStringLiteral("일련번호 %1의 자료(D) 레코드가 한 기관에 두 번 있습니다.").arg(result.sequence.trimmed()));
            sequences.insert(result.sequence);
            applyResult(result);
            break;
          }
          case 'E':
            if (!inSection) throw RecordError(QStringLiteral("끝(E) 레코드 앞에 시작(S) 레코드가 없습니다."));
            inSection = false;
            if (open) lines_.push_back(TEdiInfo{7, name_, file_.fileName, count_, 0});
            open = false;
            break;
          default: break;
        }
      } catch (const RecordError& e) {
        throw recordErrorAt(records, i, e.message());
      }
    }
    if (inSection) throw RecordError(QStringLiteral("마지막 기관의 끝(E) 레코드가 없습니다. 파일이 잘렸을 수 있습니다."));
  }

 private:
  // "bank|account|payer" as a request writes them.
  static QString requestKey(const QString& bank, const QString& account, const QString& payer) {
    return bank + u'|' + account + u'|' + payer;
  }

  // The institution's register rows by the bank code and account of their requests, and by
  // their stored bank code and DisplayBankno (rows requested before the forms were shared);
  // read once per institution and file.
  struct Register {
    QHash<QString, QList<RegisterRow>> byRequest, byDisplay;
  };

  const Register& registerOf(const QString& institution) {
    auto it = registers_.find(institution);
    if (it != registers_.end()) return *it;
    Register r;
    rows_.bind(QStringLiteral(":gigan"), institution);
    stored(rows_.exec());
    while (rows_.next()) {
      RegisterRow row;
      row.rowId = rows_.value(0).toLongLong();
      row.bankCode = rows_.value(1).toString().trimmed();
      row.bankNo = rows_.value(2).toString();
      const QString payer = rows_.value(3).toString().trimmed();
      const int status = rows_.value(5).toInt();
      row.waiting = status == 1 || status == 5;
      r.byRequest[requestKey(consentBankCode(row.bankCode), consentAccount(row.bankCode, row.bankNo), payer)] << row;
      r.byDisplay[requestKey(row.bankCode, rows_.value(4).toString().trimmed(), payer)] << row;
    }
    rows_.finish();
    return *registers_.insert(institution, std::move(r));
  }

  // The row a result is for: one whose request it answers, else one whose stored bank code and
  // DisplayBankno it carries. Among several, a row that waits for its answer, then the first in
  // key order (bank code, account).
  std::optional<qint64> rowFor(const ConsentResult& r) {
    const Register& reg = registerOf(institution_);
    QList<RegisterRow> candidates = reg.byRequest.value(requestKey(r.bankCode, r.account, r.payerNumber));
    if (candidates.isEmpty()) candidates = reg.byDisplay.value(requestKey(r.bankCode, r.account.left(14), r.payerNumber));
    if (candidates.isEmpty()) return std::nullopt;
    const RegisterRow* best = nullptr;
    for (const RegisterRow& row : candidates) {
      if (!best || (row.waiting && !best->waiting) ||
          (row.waiting == best->waiting && std::pair(row.bankCode, row.bankNo) < std::pair(best->bankCode, best->bankNo)))
        best = &row;
    }
    return best->rowId;
  }

  // A result without its row is ignored.
  void applyResult(const ConsentResult& r) {
    const std::optional<qint64> row = rowFor(r);
    if (!row) return;
    const int code = consentResultCode(r.resultCode);
    // "2005" (the same payer and account asked twice) means the consent stands.
    const bool accepted = r.flag == QLatin1String("Y") || code == 2005;
    update_.bind(QStringLiteral(":accepted"), accepted)
        .bind(QStringLiteral(":status"), statusAfter(r.registration, accepted))
        .bind(QStringLiteral(":code"), code)
        .bind(QStringLiteral(":now"), run_.now)
        .bind(QStringLiteral(":row"), *row);
    stored(update_.exec());
    ++count_;
  }

  InboundRun& run_;
  const ReceivedFile& file_;
  QList<TEdiInfo>& lines_;
  db::Query rows_, update_;
  QHash<QString, QString> withdrawal_, apartment_;
  QHash<QString, Register> registers_;
  QString institution_, name_;
  qint64 count_ = 0;
};

}  // namespace

bool ProcessConsentResults(InboundRun& run) {
  const QList<ReceivedFile> files =
      receivedFiles(run.receiveFolder, documentNames(run.connection, QStringLiteral("TRegisterIN")));
  for (const ReceivedFile& file : files) {
    try {
      const QByteArray data = readReceivedFile(file);
      // Only the bank's consent result documents; anything else under the name is left alone.
      if (data.size() < 3 || data.at(1) != '1' || data.at(2) != 'E') continue;
      applyInOneTransaction(run, QStringLiteral("출금동의"), file,
                            [&](QList<TEdiInfo>& lines) { ConsentApplier(run, file, lines).apply(data); });
    } catch (const ProcessingCancelled&) {
      throw;
    } catch (const ProcessingError& e) {
      run.notices << e.message();
    }
  }
  return !files.isEmpty();
}

}  // namespace documents
