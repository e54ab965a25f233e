#pragma once
// Shared pieces of the database tests: a private data folder, the built blank database, and a
// dump of a whole database for before/after comparisons.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include "client/db/Sql.h"

QString blankArchive();  // <build>/bin/BlankDB.bin

// Every table's definition and rows, in a stable order, as text.
QStringList dumpDatabase(db::Connection& c);
QStringList dumpFile(const QString& file);

// The rows of a query, each row's values joined by '|' (NULL as "<null>").
QStringList rows(db::Connection& c, const QString& sql, const db::Params& params = {});

QByteArray fileBytes(const QString& path);
