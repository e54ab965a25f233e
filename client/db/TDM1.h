#pragma once
// The data module: the connections to the local database, the shared code tables every screen
// looks codes up in, the open-and-upgrade sequence and the header identifiers.
//
// One object lives from start to end of the client. Nothing here talks to the user: every
// operation returns its result (or, where noted, throws DbError), and the caller shows it
// through Messages.

#include <QString>
#include <memory>
#include <vector>

#include "client/db/Sql.h"
#include "client/db/Table.h"

namespace db {

class TDM1 {
 public:
  // The message shown when the tables cannot be opened.
  static const QString kOpenError;

  // `dataFolder`: the folder of the main connection (program folder + "Data/").
  // `blankDatabase`: the archive a missing database is created from (BlankDB.bin beside the
  // executable). Opens nothing yet.
  explicit TDM1(QString dataFolder, QString blankDatabase = defaultBlankDatabase());
  ~TDM1();
  TDM1(const TDM1&) = delete;
  TDM1& operator=(const TDM1&) = delete;

  // BlankDB.bin in the folder of the running executable.
  static QString defaultBlankDatabase();
  // The database file of a data folder.
  static QString databaseFile(const QString& folder);

  const QString& dataFolder() const { return dataFolder_; }

  // Open and upgrade (run at the first show of the main window, and by restore and
  // reorganisation, also on their work folder): closes both connections; when `folder` holds no
  // database, creates it from the blank database (with the starter bank codes); checks it,
  // upgrades it in one transaction, and opens the main connection again. A database that is
  // not intact is left untouched and reported with kOpenError. A failure of the last upgrade
  // step throws DbError; any failure leaves the database as it was.
  Status openAndUpgrade(const QString& folder);

  // Opens the main connection, then every shared table; the first failure stops and returns
  // kOpenError (the tables after it stay closed).
  Status openAllTables();
  // Re-reads every open shared table (after a code dialog changed one).
  Status refreshAllTables();
  // Closes the shared tables and the main connection (backup, restore, reorganisation).
  void closeConnection();

  // The largest value of `field` in `table` plus one; 1 for an empty table. Read at the moment
  // of insertion, not reserved. Throws DbError when the database cannot answer.
  qint64 nextIdentifier(const QString& table, const QString& field);
  qint64 nextDepositHeader() { return nextIdentifier(QStringLiteral("Tong1"), QStringLiteral("TongID")); }
  qint64 nextWithdrawalHeader() { return nextIdentifier(QStringLiteral("Tong21"), QStringLiteral("TongID")); }
  qint64 nextApartmentHeader() { return nextIdentifier(QStringLiteral("Apt1"), QStringLiteral("AptID")); }
  qint64 nextCollectionSummary() { return nextIdentifier(QStringLiteral("Hyun1"), QStringLiteral("Hyun_ID")); }
  qint64 nextNotesSummary() { return nextIdentifier(QStringLiteral("Eum1"), QStringLiteral("Note_ID")); }
  qint64 nextPassbookSummary() { return nextIdentifier(QStringLiteral("Ilban1"), QStringLiteral("Ilban_ID")); }
  qint64 nextDepositTemplate() { return nextIdentifier(QStringLiteral("GroupTo1"), QStringLiteral("TongID")); }
  qint64 nextWithdrawalTemplate() { return nextIdentifier(QStringLiteral("GroupTo3"), QStringLiteral("TongID")); }
  qint64 nextApartmentTemplate() { return nextIdentifier(QStringLiteral("GroupAp1"), QStringLiteral("AptID")); }

  // The main connection: every screen's tables and queries.
  Connection& connection() { return main_; }
  // A shared table by name: BankCode, CodeE, CodeF, CodeG, CodeH, CodeI, CodeJ, CodeK, UserCode,
  // CodeO, CodeP, CodeS, CodeV, Apt2. Throws DbError for any other name.
  Table& table(const QString& name);
  static const QStringList& sharedTableNames();

 private:
  Status openMain();
  Status createFromBlank(const QString& folder);

  QString dataFolder_;
  QString blank_;
  Connection main_;
  Connection update_;
  std::vector<std::unique_ptr<Table>> tables_;
};

// Copies every row of `sourceTable` in the database file `sourceFile` into `table` of
// `destination`, which has the same fields, in append-update mode: a row whose primary key (or
// other unique key) equals a destination row's replaces that row, every other row is appended.
// All rows or none. Used by the reorganisation.
Status moveAllRows(Connection& destination, const QString& table, const QString& sourceFile, const QString& sourceTable);

}  // namespace db
