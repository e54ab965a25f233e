/*
 * Plays the communication library over folders. A send reads each file from the send folder, takes
 * its document name and body from the header, and checks it against the demo bank's routes,
 * queuing the bank's answer. A later receive appends the queued answers to files in the receive
 * folder, and reReceive delivers every answer again. The delivery list accumulates with each send
 * and is written as RPTEDI on request. ConsoleTest::SetUp builds a temporary program folder with
 * an upgraded database, an activity log, this library and the demo UserCode row. Its helpers then
 * insert batches and consent rows and build consoles that all share those services.
 */
#include "tests/client/console/ConsoleFixture.h"

#include <QDir>
#include <QFile>
#include <functional>

#include "client/consent/RegisterPreview.h"
#include "client/db/Sql.h"
#include "common/Cp949.h"
#include "tests/support/DbRows.h"
#include "tools/vanserver/bank/BankConfig.h"
#include "tools/vanserver/bank/BankDocuments.h"

namespace {

// An unreadable or missing file reads as an empty array.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

BankLibrary::BankLibrary(QString sendFolder, QString receiveFolder, QString resultFolder)
    : send_(std::move(sendFolder)), receive_(std::move(receiveFolder)), result_(std::move(resultFolder)) {}

// Rewrites and rereads the demo bank configuration on every send before taking any file. The
// returned count excludes header-refused files but includes files the bank refuses.
int BankLibrary::sendFiles() {
  // The bank's demo routes (the same as the demo institution's UserCode row).
  const QString configPath = send_ + QStringLiteral("../bank.txt");
  QFile config(configPath);
  if (config.open(QIODevice::WriteOnly)) config.write(van::bank::BankConfig::demoText());
  config.close();
  QString error;
  const std::optional<van::bank::BankConfig> bank = van::bank::BankConfig::read(configPath, &error);
  EXPECT_TRUE(bank) << error.toStdString();
  QStringList names = QDir(send_).entryList(QDir::Files, QDir::Name);
  // Only names actually present in the folder are moved. Ten bytes at offset 12 get the byte count
  // after the first CRLF, zero-padded. For example, a 300-byte file whose CRLF starts at 48 gets
  // 0000000250.
  for (const QString& refused : headerCheckRefuses) {
    if (!names.removeOne(refused)) continue;
    QByteArray file = readAll(send_ + refused);
    file.replace(12, 10, QByteArray::number(file.size() - file.indexOf("\r\n") - 2).rightJustified(10, '0'));
    QDir().mkpath(send_ + QStringLiteral("ERROR"));
    QFile moved(send_ + QStringLiteral("ERROR/") + refused);
    if (moved.open(QIODevice::WriteOnly)) moved.write(file);
    QFile::remove(send_ + refused);
  }
  for (const QString& name : names) {
    const QByteArray file = readAll(send_ + name);
    // The document name is the six bytes at offset 42, trimmed. The body is everything after the
    // first CRLF.
    const QByteArray document = file.mid(42, 6).trimmed();
    const QByteArray body = file.mid(file.indexOf("\r\n") + 2);
    received << qMakePair(QString::fromLatin1(document), body);
    // The delivery record as the EDI server lists it: name, receiver, send time, count, size.
    deliveries_ += "    " + document.leftJustified(16, ' ') + file.mid(51, 7).leftJustified(11, ' ') + "2405161000 " +
                   QByteArray(11, ' ') + QByteArray("0").leftJustified(9, ' ') +
                   QByteArray::number(body.size()).leftJustified(26, ' ') + "\r\n";
    // Routes are looked up for receiver GAONBNK, the receiver of every kind in the demo UserCode
    // row. An unknown document or a refused answer only adds a line to refusals and queues
    // nothing.
    const van::bank::Route* route = bank->outboundRoute("GAONBNK", document);
    if (!route) {
      refusals << QStringLiteral("%1: unknown").arg(QString::fromLatin1(document));
      continue;
    }
    const van::bank::Answer a = van::bank::answerDocument(*route, body);
    if (!a.ok) {
      refusals << QStringLiteral("%1: %2 %3").arg(QString::fromLatin1(document), a.refusal, a.detail);
      continue;
    }
    // The answer waits under the route's inbound name for the next receive. It is also kept in
    // history_ for reReceive.
    waiting_ << qMakePair(QString::fromLatin1(route->inbound), a.body);
    history_ << waiting_.back();
  }
  // Sent files are deleted, as the library does with its delete option once the send is
  // complete.
  if (!breakAfterUpload)
    for (const QString& name : names) QFile::remove(send_ + name);
  return static_cast<int>(names.size());
}

QStringList listTexts(const console::EdiList& list) {
  QStringList out;
  for (const TEdiInfo& line : list.lines()) out << console::EdiList::cells(line).join(u'|');
  return out;
}

// The extra files of alsoDelivered go out once with these answers and are then cleared. Because
// files open for Append, two bodies under one name, or a redelivery, end up in one file. The
// result counts the extras too.
int BankLibrary::deliver(const QList<QPair<QString, QByteArray>>& answers) {
  // Documents of one name are appended to one another.
  const QList<QPair<QString, QByteArray>> all = answers + alsoDelivered;
  alsoDelivered.clear();
  for (const auto& [name, body] : all) {
    QFile f(receive_ + name);
    if (f.open(QIODevice::Append)) f.write(body);
  }
  return static_cast<int>(all.size());
}

// A forced sendCode returns before any file is read. A broken upload still sends, queues answers
// and keeps the files, but it reports -1.
int BankLibrary::send(const QString&) {
  calls << QStringLiteral("Send");
  if (sendCode) return *sendCode;
  const int sent = sendFiles();
  return breakAfterUpload ? -1 : sent;
}

// Overwrites RPTEDI with every record since construction. Before the first send no file is
// written, yet the call still returns 1.
int BankLibrary::resultReceiveNoDlg(const QString&) {
  calls << QStringLiteral("ResultReceiveNoDlg");
  if (listCode) return *listCode;
  if (!deliveries_.isEmpty()) {
    QFile f(result_ + QStringLiteral("RPTEDI"));
    if (f.open(QIODevice::WriteOnly)) f.write(deliveries_);
  }
  return 1;
}

// Delivers the queue once and empties it, so a second receive delivers only alsoDelivered.
int BankLibrary::receive(const QString&) {
  calls << QStringLiteral("Receive");
  if (receiveCode) return *receiveCode;
  const int n = deliver(waiting_);
  waiting_.clear();
  return n;
}

// A forced sendCode skips only the upload, and the receive half still runs. With breakAfterUpload,
// the answers of the broken send are delivered in this same call. The call returns 1 whatever its
// parts report.
int BankLibrary::sendReceive(const QString&, int* sendResult, int* receiveResult) {
  calls << QStringLiteral("SendReceive");
  *sendResult = sendCode ? *sendCode : sendFiles();
  if (breakAfterUpload) *sendResult = -1;
  if (receiveCode) {
    *receiveResult = *receiveCode;
  } else {
    *receiveResult = deliver(waiting_);
    waiting_.clear();
  }
  return 1;
}

// history_ is never cleared, so every call appends all answers so far to the receive files again.
int BankLibrary::reReceive(const QString&) {
  calls << QStringLiteral("ReReceive");
  if (receiveCode) return *receiveCode;
  return deliver(history_);
}

// Records the size of each preview, then answers from the front of the script. An empty script
// fails the test and declines.
bool ScriptedPreview::confirm(const consent::RegisterPreview& preview) {
  shownCounts << static_cast<int>(preview.rows().size());
  if (answers.empty()) {
    ADD_FAILURE() << "the list of payers without consent was not expected";
    return false;
  }
  const bool answer = answers.front();
  answers.pop_front();
  return answer;
}

// The folders must exist before the database is created and upgraded in the data folder. The
// UserCode row needs the open connection, so it comes last. A failed ASSERT ends SetUp early.
void ConsoleTest::SetUp() {
  home_ = std::make_unique<TempHome>();
  folders_ = Folders::initial(home_->program());
  folders_.loginId = QStringLiteral("DEMO001");
  for (const QString& f : {folders_.data, folders_.send, folders_.recv, folders_.result}) ASSERT_TRUE(QDir().mkpath(f));
  module_ = std::make_unique<db::TDM1>(folders_.data, binFolder() + QStringLiteral("/BlankDB.bin"));
  const db::Status opened = module_->openAndUpgrade(folders_.data);
  ASSERT_TRUE(opened.ok) << opened.text().toStdString();
  log_ = std::make_unique<ActivityLog>(folders_.program, clock_);
  bank_ = std::make_unique<BankLibrary>(folders_.send, folders_.recv, folders_.result);
  // The demo institution: every kind through the bank's receiver GAONBNK.
  insert(QStringLiteral("UserCode"),
         Row{{"Name", QStringLiteral("가온데모상사")}, {"TOID10", "9000000001"}, {"TONGIN", "TI110"}, {"TONGOUT", "TO110"},
             {"TOBCODE", "GAONBNK"}, {"TOID210", "9000000002"}, {"TONG2IN", "TI210"}, {"TONG2OUT", "TO210"},
             {"TO2BCODE", "GAONBNK"}, {"APID10", "9000000003"}, {"APIN", "AI110"}, {"APOUT", "AP110"}, {"APBCODE", "GAONBNK"},
             {"TRegisterIN", "RI110"}, {"TRegisterOUT", "RG110"}, {"HY1", "HY110"}, {"HY2", "HY210"}, {"HY3", "HY310"}});
}

// Builds one :column placeholder per pair, in the Row's order. For example, {A,1},{B,2} into T
// gives "INSERT INTO T (A, B) VALUES (:A, :B)". A failed ASSERT here ends only this helper, not
// the calling test.
void ConsoleTest::insert(const QString& table, const Row& row) {
  QStringList columns, names;
  db::Params params;
  for (const auto& [column, value] : row) {
    columns << column;
    names << u':' + column;
    params.emplace_back(u':' + column, value);
  }
  const db::Status s = connection().exec(
      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", "))),
      params);
  ASSERT_TRUE(s.ok) << s.text().toStdString();
}

void ConsoleTest::exec(const QString& sql) {
  const db::Status s = connection().exec(sql);
  ASSERT_TRUE(s.ok) << s.text().toStdString();
}

QStringList ConsoleTest::rows(const QString& sql) { return ::rows(connection(), sql); }

namespace {

// Header and details share one new identifier from the header table's id column. The header has
// the same start and end date. Details get payers P1, P2 and so on in account order, the header's
// state, and detailExtra appended to their columns.
qint64 batch(db::TDM1& module, const QString& header, const QString& detail, const QString& id,
             const QString& institution, const QDate& date, const QStringList& accounts, int state,
             const std::function<void(const QString&, const Row&)>& insert, const Row& detailExtra) {
  const qint64 key = module.nextIdentifier(header, id);
  insert(header, Row{{id, key}, {"GiganID10", institution}, {"FileGubun", "11"}, {"BankCode", "11"}, {"IcheDate", date},
                     {"IcheEDate", date}, {"State", state}});
  int n = 0;
  for (const QString& account : accounts)
    insert(detail, Row{{id, key}, {"BankCode", "11"}, {"BankNo", account}, {"IcheMoney", 1000000}, {"IcheDate", date},
                       {"NapbuNo", QStringLiteral("P%1").arg(++n)}, {"Gubun", "01"}, {"State", state}} +
                       detailExtra);
  return key;
}

}  // namespace

qint64 ConsoleTest::depositBatch(const QDate& date, const QStringList& accounts, int state) {
  return batch(*module_, "Tong1", "Tong2", "TongID", "9000000001", date, accounts, state,
               [this](const QString& t, const Row& r) { insert(t, r); }, {});
}

qint64 ConsoleTest::withdrawalBatch(const QDate& date, const QStringList& accounts) {
  return batch(*module_, "Tong21", "Tong22", "TongID", "9000000002", date, accounts, 1,
               [this](const QString& t, const Row& r) { insert(t, r); }, {});
}

// Apartment details also carry Dong and Ho and use AptID as their id column.
qint64 ConsoleTest::apartmentBatch(const QDate& date, const QStringList& accounts) {
  return batch(*module_, "Apt1", "Apt2", "AptID", "9000000003", date, accounts, 1,
               [this](const QString& t, const Row& r) { insert(t, r); }, Row{{"Dong", "101"}, {"Ho", "1203"}});
}

// DisplayBankno is the account left-padded with zeros to 14 characters, so 30100000002 becomes
// 00030100000002.
void ConsoleTest::consentRow(const QString& institution, const QString& account, const QString& payer, int status) {
  insert(QStringLiteral("TongRegister"),
         Row{{"Giganid", institution}, {"Bankcd", "11"}, {"Bankno", account}, {"DisplayBankno", account.rightJustified(14, u'0')},
             {"NapbuNO", payer}, {"NAME", QStringLiteral("홍길동")}, {"JuminNO", "8001011234567"}, {"Status", status}});
}

// The flag is set only for this console's start and send, then reset, so later consoles send
// normally.
void ConsoleTest::sendBrokenAfterUpload() {
  bank_->breakAfterUpload = true;
  auto broken = console(console::Mode::Send);
  broken->start();
  broken->pressSend();
  bank_->breakAfterUpload = false;
}

// Every console shares the fixture's connection, folders, log, messages, clock and preview.
// Whatever one console writes is therefore seen by the next. api_, when set, replaces the bank.
std::unique_ptr<console::EdiConsole> ConsoleTest::console(console::Mode mode, bool failureHandling) {
  console::EdiConsole::Services s{connection(), folders_, *log_, messages_, clock_, api_ ? *api_ : *bank_, preview_,
                                  failureHandling, nullptr,
                                  [] { return 1009; }};
  return std::make_unique<console::EdiConsole>(std::move(s), mode);
}

QStringList ConsoleTest::filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

// Decodes the log as CP949 and splits on CRLF, dropping empty lines. The first 11 characters of
// each line, its time stamp, are dropped before trimming.
QStringList ConsoleTest::logLines() const {
  const QByteArray text = readAll(log_->fileName());
  QStringList out;
  for (const QString& line : cp949::decodeLossy(text).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
    out << line.mid(11).trimmed();
  return out;
}
