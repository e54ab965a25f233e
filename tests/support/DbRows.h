#pragma once
// What tests over the local database read back: query rows as text and the monthly log's lines.

#include <QString>
#include <QStringList>

#include "client/db/Sql.h"

// The rows of a query, each row's values joined by '|' (NULL as "<null>"); a failing query gives
// one row "ERROR: " + its message, so that a comparison shows why.
QStringList rows(db::Connection& c, const QString& sql, const db::Params& params = {});

// The messages of a monthly log file, without their "dd hh:mm:ss" stamp and marker.
QStringList logFileLines(const QString& fileName);
