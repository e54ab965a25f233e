#pragma once
// What the main window asks of areas built beside it: the data module, the upgrade check and
// the backup. Each is an interface, so the window runs (and is tested) before, and without,
// the area that fills it.

#include <QString>

#include "client/app/CodeLists.h"

// The data module as the main window uses it: open with the schema upgrades at the first show,
// close and reopen around a backup, and the rows the code lists are built from.
class MainData : public CodeListSource {
 public:
  // Opens the database in the data folder, creates missing tables, applies the schema upgrades
  // and opens every table. Failures are shown to the user by the data module; the client goes
  // on with what opened. False when the data could not be opened.
  virtual bool openAndUpgrade() = 0;
  virtual bool openAllTables() = 0;
  virtual void closeConnection() = 0;
};

// Without a database: empty lists, nothing to open.
class NoMainData final : public MainData {
 public:
  bool openAndUpgrade() override { return false; }
  bool openAllTables() override { return false; }
  void closeConnection() override {}
  std::optional<QList<UserCodeIds>> userCodeIds() override { return QList<UserCodeIds>{}; }
  std::optional<QStringList> bankCodeIds() override { return QStringList{}; }
};

// The upgrade check at start and from the automatic-upgrade dialog.
class UpgradeCheck {
 public:
  virtual ~UpgradeCheck() = default;
  // True only when the upgrade program was started; the client then ends at once.
  virtual bool run() = 0;
  // The automatic-upgrade dialog ("자동업그레이드설정"); true when the client must end at once.
  virtual bool showDialog() = 0;
};

class NoUpgradeCheck final : public UpgradeCheck {
 public:
  bool run() override { return false; }
  bool showDialog() override { return false; }
};

// The backups the first start after an automatic upgrade makes.
class DataBackup {
 public:
  virtual ~DataBackup() = default;
  // Backs the data up into `folder` without asking; true on success.
  virtual bool backupInto(const QString& folder) = 0;
  // The ordinary backup with its questions; true when it completed.
  virtual bool interactiveBackup() = 0;
};

class NoDataBackup final : public DataBackup {
 public:
  bool backupInto(const QString&) override { return false; }
  bool interactiveBackup() override { return false; }
};
