#include <QDir>
#include <QFile>
#include <QHash>

#include "client/documents/InboundDocuments.h"
#include "client/documents/InboundFiles.h"
#include "client/documents/InboundRecords.h"
#include "client/documents/SendPreparation.h"
#include "common/Progress.h"

namespace documents {

ProcessingError::ProcessingError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

ProcessingCancelled::ProcessingCancelled() : ProcessingError(QStringLiteral("수신 자료 처리를 취소하였습니다.")) {}

InboundRun::InboundRun(db::Connection& c, EdiReport& r, QDateTime at, QString folder)
    : connection(c), report(r), now(std::move(at)), receiveFolder(std::move(folder)) {}

QList<ReceivedFile> receivedFiles(const QString& receiveFolder, const QStringList& names) {
  const QStringList present = QDir(receiveFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  QHash<QString, QStringList> byFolded;
  for (const QString& file : present) byFolded[file.toUpper()] << file;
  QList<ReceivedFile> out;
  QStringList taken;
  for (const QString& name : names) {
    QString file;
    if (present.contains(name)) file = name;
    else if (const QStringList same = byFolded.value(name.toUpper()); same.size() == 1) file = same.front();
    if (file.isEmpty() || taken.contains(file)) continue;
    taken << file;
    out.push_back({name, file, QDir(receiveFolder).filePath(file)});
  }
  return out;
}

QStringList documentNames(db::Connection& connection, const QString& column) {
  db::Query query(connection, QStringLiteral("SELECT DISTINCT TRIM(%1) FROM UserCode WHERE TRIM(COALESCE(%1, '')) <> '' "
                                             "ORDER BY 1")
                                  .arg(column));
  stored(query.exec());
  QStringList names;
  while (query.next()) names << query.value(0).toString();
  return names;
}

QByteArray readReceivedFile(const ReceivedFile& file) {
  QFile f(file.path);
  if (!f.open(QIODevice::ReadOnly))
    throw ProcessingError(QStringLiteral("수신 파일 \"%1\"을 읽을 수 없습니다.\r%2").arg(file.path, f.errorString()));
  QByteArray data = f.readAll();
  if (f.error() != QFileDevice::NoError)
    throw ProcessingError(QStringLiteral("수신 파일 \"%1\"을 읽을 수 없습니다.\r%2").arg(file.path, f.errorString()));
  return data;
}

void stored(const db::Status& status) {
  if (!status) throw ProcessingError(QStringLiteral("수신 자료를 기록할 수 없습니다.\r") + status.text());
}

void applyInOneTransaction(InboundRun& run, const QString& what, const ReceivedFile& file,
                           const std::function<void(QList<TEdiInfo>& lines)>& apply) {
  QList<TEdiInfo> lines;
  try {
    db::Transaction transaction(run.connection);
    stored(transaction.active() ? db::Status::success() : transaction.beginStatus());
    apply(lines);
    stored(transaction.commit());
  } catch (const RecordError& e) {
    throw ProcessingError(QStringLiteral("[%1] 수신 파일 \"%2\"을 처리할 수 없습니다.\r%3").arg(what, file.fileName, e.message()));
  } catch (const db::DbError& e) {
    throw ProcessingError(QStringLiteral("수신 자료를 기록할 수 없습니다.\r") + e.message());
  }
  for (const TEdiInfo& line : lines) run.report.addLine(line);
}

FileProgress::FileProgress(Progress* progress, const QString& text, int records) : progress_(progress) {
  if (progress_) progress_->start(text, (records + kBlock - 1) / kBlock);
}

FileProgress::~FileProgress() {
  if (progress_) progress_->finish();
}

void FileProgress::step() {
  if (++records_ % kBlock != 0) return;
  if (progress_ && !progress_->step()) throw ProcessingCancelled();
}

bool processReceivedDocuments(InboundRun& run) {
  bool consent = false;
  try {
    consent = consentExchangeOn(run.connection);
  } catch (const db::DbError& e) {
    throw ProcessingError(QStringLiteral("출금동의 수신 여부를 읽을 수 없습니다.\r") + e.message());
  }
  bool found = false;
  if (consent) found = ProcessConsentResults(run) || found;
  found = ProcessDepositResults(run) || found;
  found = ProcessWithdrawalResults(run) || found;
  found = ProcessAptResults(run) || found;
  found = ProcessAccountData(run) || found;
  return found;
}

}  // namespace documents
