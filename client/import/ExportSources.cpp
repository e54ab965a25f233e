#include "client/import/ExportSources.h"

#include <QRegularExpression>

#include "client/app/calendar/AccountChecks.h"
#include "client/batches/BatchTables.h"
#include "client/consent/ConsentStatus.h"

namespace imports {
namespace {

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

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

RegisterRows::RegisterRows(db::Connection& connection, const AccountChecks* accounts, const RegisterView& view)
    : query_(connection, registerSql(view)), accounts_(accounts) {
  if (view.status) query_.bind(QStringLiteral(":status"), *view.status);
  query_.execOrThrow();
}

bool RegisterRows::next(QVariantList* values) {
  if (!query_.next()) return false;
  const QString bank = text(query_.value(3));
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

const ListExportKind& DetailRows::kindOf(DetailKind kind) {
  return kind == DetailKind::Withdrawal ? ListExportKind::withdrawalDetails() : ListExportKind::apartmentDetails();
}

DetailRows::DetailRows(db::Connection& connection, DetailKind kind, qint64 batchId, bool consentShown,
                       const QStringList& orderFields)
    : kind_(kind), consentShown_(consentShown) {
  if (const db::Status s = codes_.load(connection); !s) throw db::DbError(s.text());
  const bool apartment = kind == DetailKind::Apartment;
  const QString detail = apartment ? QStringLiteral("Apt2") : QStringLiteral("Tong22");
  const QString header = apartment ? QStringLiteral("Apt1") : QStringLiteral("Tong21");
  const QString key = apartment ? QStringLiteral("AptID") : QStringLiteral("TongID");
  // The register row of a payer, matched field by field as the batch screens look it up: the
  // apartment account without hyphens and blanks, its payer number the building and the unit.
  const QString account = apartment ? QStringLiteral("REPLACE(REPLACE(TRIM(d.BankNo), '-', ''), ' ', '')")
                                    : QStringLiteral("TRIM(d.BankNo)");
  const QString payer = apartment ? QStringLiteral("TRIM(COALESCE(d.Dong, '')) || TRIM(COALESCE(d.Ho, ''))")
                                  : QStringLiteral("TRIM(d.NapbuNo)");
  QStringList order;
  static const QRegularExpression fieldName(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
  for (const QString& f : orderFields)
    if (fieldName.match(f).hasMatch()) order << QStringLiteral("d.") + f;
  order << QStringLiteral("d.") + (apartment ? QStringLiteral("Apt2ID") : QStringLiteral("Tong2ID"));
  const QString sql =
      QStringLiteral("SELECT d.BankCode, d.BankNo, d.NapbuNo, d.Bigo, d.Kita, d.IcheMoney, d.State, d.IcheYebu, %1, "
                     "(SELECT r.Status FROM TongRegister r WHERE r.Giganid = TRIM(h.GiganID10) AND r.Bankcd = TRIM(d.BankCode) "
                     "AND r.Bankno = %2 AND r.NapbuNO = %3) "
                     "FROM %4 d JOIN %5 h ON h.%6 = d.%6 WHERE d.%6 = :id ORDER BY %7")
          .arg(apartment ? QStringLiteral("d.Dong, d.Ho") : QStringLiteral("NULL, NULL"), account, payer, detail, header, key,
               order.join(QStringLiteral(", ")));
  query_ = std::make_unique<db::Query>(connection, sql);
  query_->bind(QStringLiteral(":id"), batchId);
  query_->execOrThrow();
}

bool DetailRows::next(QVariantList* values) {
  db::Query& q = *query_;
  if (!q.next()) return false;
  const QString bank = text(q.value(0));
  const QVariant money = q.value(5);
  const QVariant amount = money.isNull() ? QVariant(QString()) : QVariant(money.toLongLong());
  const QString consentStatus =
      consentShown_ ? consent::statusName(text(q.value(10)), consent::StatusWords::Batch) : QString();
  // The state column as the detail grid shows it: not sent yet, or the bank's transfer flag.
  const QVariant state = q.value(6);
  const QString stat = state.isNull() || state.toInt() < batches::kSent ? QStringLiteral("미송신")
                                                                       : codes_.flagName(text(q.value(7)));
  if (kind_ == DetailKind::Withdrawal) {
    *values = {consentStatus, text(q.value(3)), bank, codes_.bankName(bank), text(q.value(1)), text(q.value(2)),
               text(q.value(4)), amount, stat};
  } else {
    *values = {consentStatus, text(q.value(8)), text(q.value(9)), text(q.value(3)), bank, codes_.bankName(bank),
               text(q.value(1)), text(q.value(2)), text(q.value(4)), amount, stat};
  }
  return true;
}

QList<QVariantList> consentSampleRows(db::Connection& connection) {
  db::Query q(connection, QStringLiteral("SELECT Id FROM BankCode WHERE Id = '11'"));
  q.execOrThrow();
  if (!q.next()) return {};
  return {QVariantList{QStringLiteral("홍길동"), QStringLiteral("000001"), QStringLiteral("11"), QStringLiteral("1234567890"),
                       QStringLiteral("790312"), QStringLiteral("7903121923XXX"), QStringLiteral("2008-11-21"), QString(),
                       QString(), QStringLiteral("Y")}};
}

}  // namespace imports
