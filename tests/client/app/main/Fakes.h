#pragma once
// Stand-ins for what the main window and the start guards are given: the desktop, the data
// module, the upgrade check, the backup, and work screens with a scripted close query.

#include <QPainter>
#include <QWidget>
#include <deque>
#include <functional>

#include "client/app/AppContext.h"
#include "client/app/MainServices.h"
#include "client/app/forms/ScreenCatalog.h"
#include "common/Clock.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "tests/support/ScriptedChoosers.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TempHome.h"

// The process list changes from one look to the next as the test scripts it; the last list
// stays once the script runs out.
class FakeShell final : public Shell {
 public:
  bool openDocument(const QString& path) override {
    opened << path;
    return true;
  }
  bool startProgram(const QString& program, const QStringList&) override {
    started << program;
    return true;
  }
  QList<ProcessInfo> processes() const override {
    ++looks;
    if (lists.size() > 1) {
      QList<ProcessInfo> now = lists.front();
      lists.pop_front();
      return now;
    }
    return lists.empty() ? QList<ProcessInfo>{} : lists.front();
  }
  qint64 currentPid() const override { return ownPid; }
  QString currentExecutable() const override { return ownExecutable; }

  mutable std::deque<QList<ProcessInfo>> lists;
  mutable int looks = 0;
  qint64 ownPid = 100;
  QString ownExecutable = QStringLiteral("/opt/fbtarn/FbTarn");
  QStringList opened, started;
};

class FakeData final : public MainData {
 public:
  bool openAndUpgrade() override {
    calls << QStringLiteral("openAndUpgrade");
    return true;
  }
  bool openAllTables() override {
    calls << QStringLiteral("openAllTables");
    return true;
  }
  void closeConnection() override { calls << QStringLiteral("closeConnection"); }
  std::optional<QList<UserCodeIds>> userCodeIds() override { return users; }
  std::optional<QStringList> bankCodeIds() override { return banks; }

  QStringList calls;
  QList<UserCodeIds> users;
  QStringList banks;
};

class FakeUpgrade final : public UpgradeCheck {
 public:
  bool run() override {
    ++runs;
    return startsUpgrade;
  }
  bool showDialog() override {
    ++dialogs;
    return false;
  }
  int runs = 0;
  int dialogs = 0;
  bool startsUpgrade = false;
};

class FakeBackup final : public DataBackup {
 public:
  bool backupInto(const QString& folder) override {
    folders << folder;
    return true;
  }
  bool interactiveBackup() override {
    ++interactive;
    if (throws) throw std::runtime_error("백업 중 디스크가 가득 찼습니다.");
    return interactiveSucceeds;
  }
  QStringList folders;
  int interactive = 0;
  bool interactiveSucceeds = true;
  bool throws = false;
};

// A work screen whose close query answers as the test says and counts how often it was asked.
class FakeScreen final : public QWidget, public WorkScreenForm {
 public:
  FakeScreen(WorkScreenKind kind, QStringList& journal, bool& agrees)
      : kind_(kind), journal_(journal), agrees_(agrees) {
    journal_ << QStringLiteral("create %1").arg(static_cast<int>(kind_));
  }
  ~FakeScreen() override { journal_ << QStringLiteral("free %1").arg(static_cast<int>(kind_)); }
  WorkScreenKind kind() const override { return kind_; }
  bool closeQuery() override {
    journal_ << QStringLiteral("ask %1").arg(static_cast<int>(kind_));
    return agrees_;
  }
  QWidget* widget() override { return this; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xf7, 0xf9, 0xfc));
    p.setPen(QColor(0x60, 0x70, 0x80));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("작업 화면 %1").arg(static_cast<int>(kind_)));
  }

 private:
  WorkScreenKind kind_;
  QStringList& journal_;
  bool& agrees_;
};

// The run-wide context over a temporary program folder and registry file.
struct ContextFixture {
  ContextFixture()
      : registry(home.registryPath()),
        folders(Folders::initial(home.program())),
        firm(folders.settingsFile),
        clock(QDateTime(QDate(2008, 11, 5), QTime(9, 30, 0))),
        log(folders.program, clock),
        context{folders, registry, firm, log, messages, choosers, clock, shell} {}

  QByteArray logFile() const { return home.read(QStringLiteral("200811.log")); }

  TempHome home;
  Registry registry;
  Folders folders;
  FirmSettings firm;
  FixedClock clock;
  ActivityLog log;
  ScriptedMessages messages;
  ScriptedChoosers choosers;
  FakeShell shell;
  AppContext context;
};
