#pragma once
// Shared pieces of the database tests: a private data folder, the built blank database, and a
// dump of a whole database for before/after comparisons.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include "client/db/Sql.h"
#include "tests/support/DbRows.h"

QString blankArchive();  // <build>/bin/BlankDB.bin

// Every table's definition and rows, in a stable order, as text.
QStringList dumpDatabase(db::Connection& c);
QStringList dumpFile(const QString& file);

QByteArray fileBytes(const QString& path);
