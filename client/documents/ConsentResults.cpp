// Consent results: the bank's answers to the consent requests, written into the consent
// register. A consent file that cannot be applied ends only itself: it is rolled back, named
// in the run's notices, and the next file is processed.

#include <QHash>

#include "client/db/Sql.h"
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

class ConsentApplier {
 public:
  ConsentApplier(InboundRun& run, const ReceivedFile& file, QList<TEdiInfo>& lines)
      : run_(run), file_(file), lines_(lines),
        // No ORDER BY: it would lead the planner to the primary key and a scan of the
        // institution's rows per record; the first row in key order is chosen below.
        find_(run.connection, QStringLiteral("SELECT rowid, Bankno FROM TongRegister WHERE Giganid = :gigan AND Bankcd = :bank "
                                             "AND DisplayBankno = :account AND NapbuNO = :payer")),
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
    FileProgress progress(run_.progress, QStringLiteral("[출금동의] %1 결과를 반영하고 있습니다.").arg(file_.fileName), records.count());
    bool open = false;
    bool applied = false;
    for (int i = 0; i < records.count(); ++i) {
      progress.step();
      const QByteArray record = records.at(i);
      try {
        switch (record.at(0)) {
          case 'S': {
            if (open && applied) throw RecordError(QStringLiteral("앞 기관의 끝(E) 레코드 없이 새 기관이 시작됩니다."));
            institution_ = readConsentInstitution(record);
            open = withdrawal_.contains(institution_) || apartment_.contains(institution_);
            name_ = withdrawal_.contains(institution_) ? withdrawal_.value(institution_) : apartment_.value(institution_);
            count_ = 0;
            applied = false;
            break;
          }
          case 'D':
            if (open && applyResult(readConsentResult(record))) applied = true;
            break;
          case 'E':
            if (!open) break;
            lines_.push_back(TEdiInfo{7, name_, file_.fileName, count_, 0});
            open = false;
            break;
          default: break;
        }
      } catch (const RecordError& e) {
        throw RecordError(QStringLiteral("%1번째 레코드: %2").arg(i + 1).arg(e.message()));
      }
    }
    if (open && applied) throw RecordError(QStringLiteral("마지막 기관의 끝(E) 레코드가 없습니다. 파일이 잘렸을 수 있습니다."));
  }

 private:
  // True when a register row took the result; a result without its row is ignored.
  bool applyResult(const ConsentResult& r) {
    find_.bind(QStringLiteral(":gigan"), institution_)
        .bind(QStringLiteral(":bank"), r.bankCode)
        .bind(QStringLiteral(":account"), r.account)
        .bind(QStringLiteral(":payer"), r.payerNumber);
    stored(find_.exec());
    qint64 row = -1;
    QString first;
    while (find_.next()) {
      const QString bankNo = find_.value(1).toString();
      if (row < 0 || bankNo < first) row = find_.value(0).toLongLong(), first = bankNo;
    }
    if (row < 0) return false;
    const int code = consentResultCode(r.resultCode);
    // "2005" (the same payer and account asked twice) means the consent stands.
    const bool accepted = r.flag == QLatin1String("Y") || code == 2005;
    update_.bind(QStringLiteral(":accepted"), accepted)
        .bind(QStringLiteral(":status"), statusAfter(r.registration, accepted))
        .bind(QStringLiteral(":code"), code)
        .bind(QStringLiteral(":now"), run_.now)
        .bind(QStringLiteral(":row"), row);
    stored(update_.exec());
    ++count_;
    return true;
  }

  InboundRun& run_;
  const ReceivedFile& file_;
  QList<TEdiInfo>& lines_;
  db::Query find_, update_;
  QHash<QString, QString> withdrawal_, apartment_;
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
