#pragma once
// A private program folder with an upgraded database, the demo institution, a fixed clock, a
// scripted user, and a stand-in for the communication library whose "server" is the bank of
// vanserver: what the console sends is checked and answered by the bank's own rules, and the
// answers come back with the next receive.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <memory>
#include <optional>

#include "client/app/ActivityLog.h"
#include "client/app/Folders.h"
#include "client/app/utilities/TesselApi.h"
#include "client/console/EdiConsole.h"
#include "client/db/TDM1.h"
#include "common/Clock.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TempHome.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The library as the console calls it, over the bank's rules instead of a network.
class BankLibrary final : public TesselApi {
 public:
  BankLibrary(QString sendFolder, QString receiveFolder, QString resultFolder);

  int envSetup(const QString&) override { return 1; }
  int send(const QString& appName) override;
  int receive(const QString& appName) override;
  int sendReceive(const QString& appName, int* sendResult, int* receiveResult) override;
  int reReceive(const QString& appName) override;
  // The delivery list of everything sent so far, as RptEDI in the result folder.
  int resultReceiveNoDlg(const QString& appName) override;
  QString sessionFailure() override { return failure; }

  // Why the library could not reach the server (a failed dial), as it reports it.
  QString failure;
  // Forced results: the call does nothing else and returns the code.
  std::optional<int> sendCode, receiveCode, listCode;
  // The upload reaches the bank, then the connection breaks: the send returns -1.
  bool breakAfterUpload = false;
  // Files the library's header check finds faulty: they go into the send folder's ERROR folder,
  // their header's size filled in, and the others are sent.
  QStringList headerCheckRefuses;
  QStringList calls;
  // The documents the bank received: name -> body.
  QList<QPair<QString, QByteArray>> received;
  // What the bank refused, with its reason.
  QStringList refusals;
  // Files the next receive leaves in the receive folder besides the bank's answers.
  QList<QPair<QString, QByteArray>> alsoDelivered;

 private:
  int sendFiles();
  int deliver(const QList<QPair<QString, QByteArray>>& answers);

  QString send_, receive_, result_;
  QList<QPair<QString, QByteArray>> waiting_, history_;
  QByteArray deliveries_;  // the delivery list's records
};

// The user's answer to the list of payers without consent.
class ScriptedPreview final : public console::ConsentPreview {
 public:
  bool confirm(const consent::RegisterPreview& preview) override;
  std::deque<bool> answers;
  QList<int> shownCounts;  // rows of every list shown
};

using Row = QList<QPair<QString, QVariant>>;

// The console list's lines as its cells joined by '|'.
QStringList listTexts(const console::EdiList& list);

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override;

  db::Connection& connection() { return module_->connection(); }
  void insert(const QString& table, const Row& row);
  void exec(const QString& sql);
  QStringList rows(const QString& sql);

  // A batch in state 1 (unless `state` says otherwise) of the demo institution with one detail
  // per account (bank code 11, 1,000,000 won each); returns its id.
  qint64 depositBatch(const QDate& date, const QStringList& accounts, int state = 1);
  qint64 withdrawalBatch(const QDate& date, const QStringList& accounts);
  qint64 apartmentBatch(const QDate& date, const QStringList& accounts);
  void consentRow(const QString& institution, const QString& account, const QString& payer, int status);

  // A send of what waits whose upload reaches the bank and then breaks off: the batches stay
  // waiting and the console keeps the intent for the next send to settle.
  void sendBrokenAfterUpload();
  // A console in `mode` over the fixture's services.
  std::unique_ptr<console::EdiConsole> console(console::Mode mode, bool failureHandling = false);
  // Every file of a folder, sorted.
  static QStringList filesIn(const QString& folder);
  // The lines the monthly log holds, without their time stamps.
  QStringList logLines() const;

  // Thursday 2024-05-16, a business day.
  static QDate today() { return QDate(2024, 5, 16); }
  static QDate tomorrow() { return QDate(2024, 5, 17); }

  std::unique_ptr<TempHome> home_;
  std::unique_ptr<db::TDM1> module_;
  Folders folders_;
  FixedClock clock_{QDateTime(today(), QTime(10, 0, 0))};
  std::unique_ptr<ActivityLog> log_;
  ScriptedMessages messages_;
  ScriptedPreview preview_;
  std::unique_ptr<BankLibrary> bank_;
  // The library the consoles call; the bank's stand-in when not set.
  TesselApi* api_ = nullptr;
};
