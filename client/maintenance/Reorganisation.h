#pragma once
// The reorganisation: every table rebuilt from the installation's blank database, with its rows
// moved over from a copy of the data (append-update by primary key, one statement per table).
// The copy is kept in the work folder Data/Temp/ until the next reorganisation. The new database
// is built beside the data and renamed over it only when it is complete and checked, so a
// failure, or a kill at any moment, leaves the data as they were.

#include <QString>

#include "client/maintenance/MaintenanceContext.h"

namespace maintenance {

class Reorganisation {
 public:
  explicit Reorganisation(const MaintenanceContext& context) : c_(context) {}

  // True when every table was rebuilt and the new database replaced the data.
  bool run();

  // Data/Temp/: the copy of the data as they were before the last reorganisation.
  static QString workFolder(const QString& dataFolder);

 private:
  bool copyData(const QString& work);
  // Moves every table of `oldFile` into `newFile`.
  db::Status rebuild(const QString& newFile, const QString& oldFile);
  bool failKeepingData(const db::Status& status);

  const MaintenanceContext c_;
};

// Creates `table` of the database `sourceFile` in `destination` as it is defined there, with its
// indexes and rows: a table the blank database does not have is carried over unchanged.
db::Status carryTableOver(db::Connection& destination, const QString& sourceFile, const QString& table);

}  // namespace maintenance
