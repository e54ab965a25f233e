/*
 * Turns the bank's files in the receive folder into stored rows, one database transaction for each
 * file. processReceivedDocuments runs the consent results, but only when the consent exchange is
 * on. It then runs the deposit, withdrawal and apartment results and the account data, and tells
 * whether any of them found a file. applyInOneTransaction turns a RecordError into a
 * ProcessingError that names the file, and reports a file's lines only after its commit.
 * FileProgress raises ProcessingCancelled when its display refuses a step.
 */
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

// A file with exactly the expected name is taken first. Otherwise a file differing only in case is
// taken, but only when exactly one such file exists. A file already matched to an earlier name is
// not returned again: with names "A.TXT" and "a.txt" and only "A.txt" present, the first name gets
// it and the second is dropped.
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
  // The column name goes into the SQL text as it stands, so it must be a UserCode column. Blank
  // and NULL values are left out, and the trimmed names come back sorted without duplicates.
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

QString placeText(int line, qint64 byte) { return QStringLiteral("%1번째 줄(%2번째 바이트)").arg(line).arg(byte); }

RecordError recordErrorAt(const FixedRecords& records, int index, const QString& message) {
  return RecordError(placeText(index + 1, records.byteOf(index)) + QStringLiteral(": ") + message);
}

void FixedRecords::verify() const {
  const qsizetype total = data_.size();
  const char* bytes = data_.constData();
  auto fail = [&](qsizetype record, qsizetype at, const QString& why) {
    throw RecordError(placeText(static_cast<int>(record) + 1, at + 1) + QStringLiteral(": ") + why);
  };
  qsizetype start = 0;
  for (; start + size_ <= total; start += size_) {
    const qsizetype record = start / size_;
    for (qsizetype i = start; i < start + length_; ++i)
      if (bytes[i] == '\r' || bytes[i] == '\n')
        fail(record, i, QStringLiteral("레코드가 %1바이트가 되기 전에 줄이 바뀝니다. 바이트가 빠졌거나 밀린 파일입니다.")
                            .arg(length_));
    if (bytes[start + length_] != '\r' || bytes[start + length_ + 1] != '\n')
      fail(record, start + length_,
           QStringLiteral("%1바이트 레코드가 끝나는 곳에 줄바꿈(CR LF)이 없습니다. 바이트가 더해졌거나 밀린 파일입니다.").arg(length_));
  }
  const qsizetype tail = total - start;
  if (tail == 0) return;
  // A last record without its CR LF is whole; anything else after the records must be blank.
  bool blank = true, lineBreak = false;
  for (qsizetype i = start; i < total; ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') lineBreak = true;
    else if (c != '\x1a' && c != ' ' && c != '\0') blank = false;
  }
  if (blank) return;
  // With 200-byte records, a 1998-byte file is nine records plus a 198-byte tail. That tail passes
  // here as a last record only if it holds no CR or LF.
  if (tail == length_ && !lineBreak) return;
  fail(start / size_, start,
       QStringLiteral("파일 끝의 %1바이트는 %2바이트 레코드가 아닙니다. 잘렸거나 바이트가 빠진 파일입니다.").arg(tail).arg(length_));
}

void stored(const db::Status& status) {
  if (!status) throw ProcessingError(QStringLiteral("수신 자료를 기록할 수 없습니다.\r") + status.text());
}

// The commit is reached only after apply has read every record, so one bad record keeps the whole
// file out. The RecordError message is rethrown with the document kind and the file name.
void applyInOneTransaction(InboundRun& run, const QString& what, const ReceivedFile& file,
                           const std::function<void(QList<TEdiInfo>& lines)>& apply) {
  QList<TEdiInfo> lines;
  try {
    db::Transaction transaction(run.connection);
    stored(transaction.active() ? db::Status::success() : transaction.beginStatus());
    apply(lines);
    stored(transaction.commit());
  } catch (const RecordError& e) {
    throw ProcessingError(QStringLiteral("[%1] 수신 파일 \"%2\"을 처리할 수 없습니다. 이 파일의 자료는 반영하지 않았습니다.\r%3")
                              .arg(what, file.fileName, e.message()));
  } catch (const db::DbError& e) {
    throw ProcessingError(QStringLiteral("수신 자료를 기록할 수 없습니다.\r") + e.message());
  }
  // Lines reach the report only after a successful commit, so a failed file adds nothing to it.
  for (const TEdiInfo& line : lines) run.report.addLine(line);
  // A file that brought nothing for this PC is named, so that it is not taken for no file.
  if (lines.isEmpty())
    run.notices << QStringLiteral("[%1] 수신 파일 \"%2\"에는 이 PC에 등록된 기관에 반영할 자료가 없습니다.")
                       .arg(what, file.fileName);
}

// The display counts blocks of kBlock records rounded up, so a last partial block is a step too.
FileProgress::FileProgress(Progress* progress, const QString& text, int records) : progress_(progress) {
  if (progress_) progress_->start(text, (records + kBlock - 1) / kBlock);
}

FileProgress::~FileProgress() {
  if (progress_) progress_->finish();
}

void FileProgress::step() {
  // Only each kBlock-th record asks the display; a false answer from step() aborts the file.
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
  // Each call comes before `|| found`, so every processor still runs after an earlier one found a
  // file; the other order would short-circuit and skip them.
  if (consent) found = ProcessConsentResults(run) || found;
  found = ProcessDepositResults(run) || found;
  found = ProcessWithdrawalResults(run) || found;
  found = ProcessAptResults(run) || found;
  found = ProcessAccountData(run) || found;
  return found;
}

}  // namespace documents
