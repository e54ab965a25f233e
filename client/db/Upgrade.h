#pragma once
// The installation's blank database and the upgrade sequence that brings any database of this
// program to the current schema, with its seeds.

#include <QString>

#include "client/db/Sql.h"

namespace db {

// Writes a new database file in the installation's original schema: every table of the blank
// set, no rows. Fails when the file exists.
Status createBlankDatabase(const QString& file);

// Checks an open database before it is upgraded or used: the engine's quick check passes and
// every table of the blank set is there.
Status checkIntact(Connection& connection);

// Puts the starter bank codes into BankCode (a database created new).
Status seedStarterBanks(Connection& connection);

// The upgrade steps in order, in one transaction: a failure leaves the database as it was.
//   2 TongRegister, 3 TongRegisterConv with its seed row (when missing),
//   4 BankCode consent columns and the forced values of banks 10 to 15,
//   5 UserCode consent document names, 6 TongRegister.DisplayBankno and its fill,
//   7 ten-character institution codes, the template salary rebuild, the CodeP and CodeS seeds,
//     ResultID4 of the details, and the indexes of the current schema.
// Steps 2 to 6 report failure in the result; a failure in step 7 throws DbError (after the
// rollback), for the caller's general error handling.
Status upgradeDatabase(Connection& connection);

// The display form of an account number: without '-', left-padded with '0' to 14 characters,
// or its first 14 characters when longer.
QString displayBankno(const QString& bankNo);

}  // namespace db
