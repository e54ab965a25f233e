#pragma once
// The search dialogs' conditions and the search itself: the first row of a grid, from a given
// row on, that also meets a condition. Every typed value is a bound parameter and texts match
// literally (a quote, '%' or '_' is just a character).

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "client/batches/CodeNames.h"
#include "client/db/Sql.h"

class Messages;

namespace batches {

class RowSet;
struct BatchKind;

// A date typed into a search field: empty (nothing, valid) or a calendar date as "YYYY-MM-DD"
// or "YYYYMMDD". `valid` is false for any other text.
std::optional<QDate> searchDate(const QString& text, bool* valid);

// The header search: institution (code, empty for any) and a transfer-date range; on the
// template screens the group name (its beginning) instead of the dates.
struct HeaderCriteria {
  QString institution;
  QString from, to;  // as typed
  QString groupName = {};
};
// The header dialog's institutions: an empty entry first, then (code, Name) of every
// institution with a code of the kind.
QList<CodeItem> headerSearchInstitutions(db::Connection& connection, const BatchKind& kind, db::Status* status = nullptr);

// The detail search: fund kind (its name, empty for any), the name and the account as their
// beginnings; apartments: the resident's name, the registration number (NapbuNo) and the
// account, each equal.
struct DetailCriteria {
  QString fundName;
  QString name;
  QString account;
  QString resident = {};
};
// The detail dialog's fund names: an empty entry first, then every name of the kind's fund
// kinds once.
QStringList detailSearchFundNames(db::Connection& connection, const BatchKind& kind, db::Status* status = nullptr);

// The condition and parameters of the criteria (empty condition: everything matches).
struct Condition {
  QString sql;
  db::Params params;
};
Condition headerCondition(const HeaderCriteria& criteria, const QDate& from, const QDate& to);
Condition detailCondition(db::Connection& connection, const BatchKind& kind, const DetailCriteria& criteria);

// The first row of `rows`, from `startRow` on, that meets `condition` as well; -1 for none.
int findRow(RowSet& rows, const Condition& condition, int startRow, db::Status* status = nullptr);

// A search dialog's answer to a row found or not: nothing when found (true); otherwise "조건에
// 해당하는 자료가 없습니다." from the first row, "더이상 조건에 해당하는 자료가 없습니다." continued.
bool reportFound(Messages& messages, int row, bool fromFirst);

}  // namespace batches
