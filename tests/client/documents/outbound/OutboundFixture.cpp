/*
 * Fixture for the outbound-document tests. SetUp gives each test a temporary home, with a database
 * opened and upgraded from the blank template, empty fund-kind tables and an empty send folder.
 * Helpers add institutions, batch headers, details and consents through one generic
 * named-parameter insert. run() supplies a generation run with a fixed time and divisor, so output
 * is repeatable. Readers return the send files, query rows and golden bytes. SetUp must run before
 * any helper that uses the database or the send folder.
 */
#include "tests/client/documents/outbound/OutboundFixture.h"

#include <QDir>
#include <QFile>

#include "tests/support/DbRows.h"

// Joins each report line's kind, name, file info, count and amount with '|', for example
// "1|name|tg001|4|296000".
QStringList RecordingReport::texts() const {
  QStringList out;
  for (const TEdiInfo& l : lines)
    out << QStringLiteral("%1|%2|%3|%4|%5").arg(l.kind).arg(l.name, l.fileInfo).arg(l.count).arg(l.amount);
  return out;
}

void OutboundTest::SetUp() {
  home_ = std::make_unique<TempHome>();
  const QString data = home_->path(QStringLiteral("Data/"));
  // The database is created from BlankDB.bin in the binary folder and upgraded inside Data/.
  module_ = std::make_unique<db::TDM1>(data, binFolder() + QStringLiteral("/BlankDB.bin"));
  const db::Status opened = module_->openAndUpgrade(data);
  ASSERT_TRUE(opened.ok) << opened.text().toStdString();
  // The documents' tests name fund kinds of their own, not a new installation's starter codes.
  for (const char* table : {"CodeV", "CodeT"})
    ASSERT_TRUE(connection().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table))).ok);
  // send_ ends in '/', so file names are appended to it directly.
  send_ = home_->path(QStringLiteral("Send/"));
  ASSERT_TRUE(QDir().mkpath(send_));
}

// Builds one :column placeholder per column. For example, {Id, Name} gives "INSERT INTO CodeV (Id,
// Name) VALUES (:Id, :Name)". A failed insert fails the test through ASSERT.
void OutboundTest::insert(const QString& table, const Row& row) {
  QStringList columns, names;
  db::Params params;
  for (const auto& [column, value] : row) {
    columns << column;
    names << QStringLiteral(":") + column;
    params.emplace_back(QStringLiteral(":") + column, value);
  }
  const db::Status s = connection().exec(
      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", "))),
      params);
  ASSERT_TRUE(s.ok) << s.text().toStdString();
}

qint64 OutboundTest::lastRowId() { return connection().scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong(); }

void OutboundTest::institution(const QString& name, const Row& codes) {
  insert(QStringLiteral("UserCode"), Row{{QStringLiteral("Name"), name}} + codes);
}

qint64 OutboundTest::header(const QString& table, const QString& institution, const QString& transferDate, const Row& more) {
  // Apt1 keys its batches by AptID, and the other header tables by TongID. The module's
  // nextIdentifier supplies the id.
  const QString idField = table == QLatin1String("Apt1") ? QStringLiteral("AptID") : QStringLiteral("TongID");
  const qint64 id = module_->nextIdentifier(table, idField);
  Row row{{idField, id},
          {QStringLiteral("GiganID10"), institution},
          {QStringLiteral("FileGubun"), QStringLiteral("11")},
          {QStringLiteral("BankCode"), QStringLiteral("11")},
          {QStringLiteral("IcheDate"), transferDate},
          {QStringLiteral("IcheEDate"), transferDate}};
  // State defaults to 1, waiting, unless more sets it. This lets tests create held, sent or
  // unwaited batches.
  bool hasState = false;
  for (const auto& [column, value] : more) hasState = hasState || column == QLatin1String("State");
  if (!hasState) row << qMakePair(QStringLiteral("State"), QVariant(1));
  insert(table, row + more);
  return id;
}

qint64 OutboundTest::detail(const QString& table, qint64 id, const QString& bankCode, const QString& bankNo, qint64 amount,
                            const Row& more) {
  const QString idField = table == QLatin1String("Apt2") ? QStringLiteral("AptID") : QStringLiteral("TongID");
  insert(table, Row{{idField, id},
                    {QStringLiteral("BankCode"), bankCode},
                    {QStringLiteral("BankNo"), bankNo},
                    {QStringLiteral("IcheMoney"), amount},
                    {QStringLiteral("IcheYebu"), QStringLiteral("Z")},
                    {QStringLiteral("State"), 1}} +
                    more);
  // Returns the new row's rowid, which the tests use as its Tong2ID.
  return lastRowId();
}

void OutboundTest::consent(const QString& institution, const QString& bank, const QString& account, const QString& payer,
                           int status, const Row& more) {
  insert(QStringLiteral("TongRegister"), Row{{QStringLiteral("Giganid"), institution},
                                             {QStringLiteral("Bankcd"), bank},
                                             {QStringLiteral("Bankno"), account},
                                             {QStringLiteral("NapbuNO"), payer},
                                             {QStringLiteral("Status"), status}} +
                                             more);
}

// The same moment as the CLI tests' --at value.
QDateTime OutboundTest::generationTime() { return QDateTime(QDate(2024, 5, 17), QTime(9, 5, 7)); }

documents::OutboundRun OutboundTest::run() {
  documents::OutboundRun r(connection(), report_, generationTime(), send_, QStringLiteral("FBUSER1"));
  // A fixed divisor keeps the written bytes equal to the golden file.
  r.chooseDivisor = [] { return 1009; };
  return r;
}

QStringList OutboundTest::sendFiles() const {
  // Lists files only, hidden ones included, sorted by name. Folders, such as one blocking a
  // document's name, are not listed.
  return QDir(send_).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray OutboundTest::sendFile(const QString& name) const {
  QFile f(send_ + name);
  // A missing file reads as an empty array.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList OutboundTest::rows(const QString& sql) { return ::rows(connection(), sql); }

QByteArray OutboundTest::golden(const QString& name, const QByteArray& written) {
  QFile f(sourceFolder() + QStringLiteral("/tests/client/documents/outbound/golden/") + name);
  // With FBTARN_UPDATE_GOLDEN=1, the output is first written to the golden file, so the comparison
  // passes and the file holds the new bytes. Otherwise a missing golden file reads as empty and
  // the comparison fails.
  if (qEnvironmentVariable("FBTARN_UPDATE_GOLDEN") == QLatin1String("1") && f.open(QIODevice::WriteOnly)) {
    f.write(written);
    f.close();
  }
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
