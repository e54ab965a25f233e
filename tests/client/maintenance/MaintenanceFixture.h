#pragma once
// A program folder with a database in it, the user's side of the dialogue, a fixed clock, and a
// content dump to compare data before and after.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>

#include "client/app/ActivityLog.h"
#include "client/app/Folders.h"
#include "client/app/MainServices.h"
#include "client/db/TDM1.h"
#include "client/maintenance/Drives.h"
#include "client/maintenance/MaintenanceContext.h"
#include "common/Clock.h"
#include "tests/support/DbRows.h"
#include "tests/support/ScriptedChoosers.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TempHome.h"

QString blankArchive();  // <build>/bin/BlankDB.bin

// Every table with its columns and its rows in a stable order (rowids left out: a rebuilt table
// may number them afresh), as text.
QStringList contentOf(const QString& databaseFile);

QByteArray fileBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);

// The data module as the main window holds it, without message boxes of its own.
class TestData final : public MainData {
 public:
  explicit TestData(db::TDM1& module) : module_(module) {}
  bool openAndUpgrade() override {
    try {
      return module_.openAndUpgrade(module_.dataFolder()) && module_.openAllTables();
    } catch (const db::DbError&) {
      return false;
    }
  }
  bool openAllTables() override {
    ++opened;
    return bool(module_.openAllTables());
  }
  void closeConnection() override {
    ++closed;
    module_.closeConnection();
  }
  std::optional<QList<UserCodeIds>> userCodeIds() override { return QList<UserCodeIds>{}; }
  std::optional<QStringList> bankCodeIds() override { return QStringList{}; }
  int opened = 0, closed = 0;

 private:
  db::TDM1& module_;
};

// A folder that behaves like a removable drive of `capacity` bytes: its free space is what its
// files leave, and "changing the medium" moves the files to a shelf (medium N) and back.
class FakeRemovable final : public maintenance::Drives {
 public:
  FakeRemovable(QString folder, qint64 capacity) : folder_(std::move(folder)), capacity_(capacity) {}
  bool isRemovable(const QString& folder) const override { return QDir(folder).absolutePath() == QDir(folder_).absolutePath(); }
  qint64 freeBytes(const QString& folder) const override;

  // Takes the medium out (its files go to the shelf as medium `number`).
  void takeOut(int number);
  // Puts medium `number` from the shelf back in.
  void putIn(int number);
  QStringList filesOn(int number) const;
  QString shelf() const { return folder_ + QStringLiteral(".shelf/"); }

 private:
  QString folder_;
  qint64 capacity_;
};

class MaintenanceTest : public ::testing::Test {
 protected:
  MaintenanceTest();
  void SetUp() override;

  // A context over `drives` (the fixed drives by default).
  maintenance::MaintenanceContext context(const maintenance::Drives* drives = nullptr);

  // The main connection, opened when a step closed it.
  db::Connection& db() {
    module_.openAllTables();
    return module_.connection();
  }
  QString database() const { return db::TDM1::databaseFile(folders_.data); }
  // Deposit batches with Korean texts and amounts: `batches` headers of `details` rows each.
  void enterPayroll(int batches, int details, int firstId = 1);
  QStringList content() { return contentOf(database()); }
  // Folders below the data folder other than the reorganisation's copy and the kept database.
  QStringList leftovers() const;

  TempHome home_;
  Folders folders_;
  ScriptedMessages messages_;
  ScriptedChoosers choosers_;
  FixedClock clock_{QDateTime(QDate(2004, 12, 23), QTime(15, 30, 12))};
  ActivityLog log_;
  maintenance::FixedDrives fixed_;
  db::TDM1 module_;
  TestData data_{module_};
};
