/*
 * Reads the TongRegister table for export one row at a time and turns its codes into display text.
 * registerSql picks the filter and the order from a RegisterView. The constructor binds the status
 * and runs the query at once, so a read error surfaces as db::DbError before any row is asked for.
 * next then turns the current row into ten cells.
 */
#include "client/import/ExportSources.h"

#include "client/app/calendar/AccountChecks.h"
#include "client/consent/ConsentStatus.h"

namespace imports {
namespace {

// The WHERE clause is added only when a status is chosen, and the constructor binds :status under
// the same condition, so the placeholder and its value always come together.
QString registerSql(const RegisterView& view) {
  QString sql = QStringLiteral(
      "SELECT Status, NAME, Giganid, Bankcd, Bankno, NapbuNO, JuminNO, Senddate, Receivedate, ResultCD FROM TongRegister");
  if (view.status) sql += QStringLiteral(" WHERE Status = :status");
  switch (view.order) {
    case RegisterOrder::Key: sql += QStringLiteral(" ORDER BY Giganid, Bankcd, Bankno, NapbuNO"); break;
    case RegisterOrder::Account: sql += QStringLiteral(" ORDER BY Status, Bankcd, Bankno"); break;
    case RegisterOrder::StatusSendDate: sql += QStringLiteral(" ORDER BY Status, Senddate"); break;
  }
  return sql;
}

// A NULL column gives an empty string.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

RegisterRows::RegisterRows(db::Connection& connection, const AccountChecks* accounts, const RegisterView& view)
    : query_(connection, registerSql(view)), accounts_(accounts) {
  if (view.status) query_.bind(QStringLiteral(":status"), *view.status);
  query_.execOrThrow();
}

bool RegisterRows::next(QVariantList* values) {
  if (!query_.next()) return false;
  // The indexes follow the SELECT list: 0 Status, 3 Bankcd, 4 Bankno, 9 ResultCD.
  const QString bank = text(query_.value(3));
  // An account is hyphenated only when AccountChecks is given and the account is not empty;
  // otherwise it is written as stored.
  const QString account = text(query_.value(4));
  *values = {consent::statusName(text(query_.value(0)), consent::StatusWords::Register),
             text(query_.value(1)),
             text(query_.value(2)),
             bank,
             accounts_ && !account.isEmpty() ? accounts_->accountDisplay(bank, account) : account,
             text(query_.value(5)),
             text(query_.value(6)),
             text(query_.value(7)),
             text(query_.value(8)),
             consent::resultText(text(query_.value(9)))};
  return true;
}

// Only the presence of bank 11 matters: the returned row holds fixed sample values, not the
// table's.
QList<QVariantList> consentSampleRows(db::Connection& connection) {
  db::Query q(connection, QStringLiteral("SELECT Id FROM BankCode WHERE Id = '11'"));
  q.execOrThrow();
  if (!q.next()) return {};
  return {QVariantList{QStringLiteral("홍길동"), QStringLiteral("000001"), QStringLiteral("11"), QStringLiteral("1234567890"),
                       QStringLiteral("790312"), QStringLiteral("7903121923XXX"), QStringLiteral("2008-11-21"), QString(),
                       QString(), QStringLiteral("Y")}};
}

}  // namespace imports
