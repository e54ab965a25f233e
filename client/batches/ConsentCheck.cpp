/*
 * Builds the consent queries for one batch header from two SQL pieces: match() gives the join
 * condition from detail a and header b to a TongRegister row r, and from() joins each detail to
 * its header on the kind's key. anyWithoutConsent asks one question and stops at the first hit.
 * load() left-joins every detail to the register once and keeps a status per detail and a row
 * count per status. statusName, flagged, anyFlagged and countsText then read only that kept state,
 * with no further queries.
 */
#include "client/batches/ConsentCheck.h"

#include "client/batches/BatchKind.h"
#include "client/consent/ConsentStatus.h"

namespace batches {

ConsentCheck::ConsentCheck(db::Connection& connection, const BatchKind& kind, qint64 headerId)
    : connection_(connection), kind_(kind), headerId_(headerId) {}

QString ConsentCheck::match() const {
  // Apartment payers are matched on 동 followed by 호, each null taken as empty and trimmed; the
  // other kinds use the trimmed NapbuNo.
  const QString payer = kind_.isApartment ? QStringLiteral("TRIM(COALESCE(a.Dong, '')) || TRIM(COALESCE(a.Ho, ''))")
                                        : QStringLiteral("TRIM(a.NapbuNo)");
  return QStringLiteral("r.Giganid = TRIM(b.GiganID10) AND r.Bankcd = TRIM(a.BankCode) "
                        "AND r.Bankno = REPLACE(REPLACE(a.BankNo, '-', ''), ' ', '') AND r.NapbuNO = %1")
      .arg(payer);
}

QString ConsentCheck::from() const {
  const BatchTables& t = kind_.tables;
  return QStringLiteral(" FROM %1 a JOIN %2 b ON b.%3 = a.%3").arg(t.detail, t.header, t.key);
}

std::optional<bool> ConsentCheck::anyWithoutConsent(db::Status* status) const {
  db::Query q(connection_, QStringLiteral("SELECT 1") + from() +
                               QStringLiteral(" WHERE a.%1 = :id AND NOT EXISTS (SELECT 1 FROM TongRegister r WHERE %2 AND r.Status = 2) "
                                              "LIMIT 1")
                                   .arg(kind_.tables.key, match()));
  q.bind(QStringLiteral(":id"), headerId_);
  const db::Status s = q.exec();
  if (status) *status = s;
  if (!s) return std::nullopt;
  // next() is true exactly when some detail found no register row in status 2; LIMIT 1 stops the
  // scan at the first such detail.
  return q.next();
}

db::Status ConsentCheck::load() {
  clear();
  db::Query q(connection_, QStringLiteral("SELECT a.%1, r.Status").arg(kind_.tables.detailKey) + from() +
                               QStringLiteral(" LEFT JOIN TongRegister r ON %1 WHERE a.%2 = :id").arg(match(), kind_.tables.key));
  q.bind(QStringLiteral(":id"), headerId_);
  // Set before the query runs, so a failed lookup still counts as loaded: failed_ makes
  // anyFlagged() true and, with no status kept, every detail reads as 미등록.
  loaded_ = true;
  if (db::Status s = q.exec(); !s) {
    failed_ = true;
    return s;
  }
  while (q.next()) {
    const QVariant status = q.value(1);
    // A detail with no register row comes back with a null status from the left join; it is
    // counted under -1 and gets no status_ entry, so flagged() treats it as not complete.
    const int value = status.isNull() ? -1 : status.toInt();
    // A detail matched by several register rows is counted once per row and keeps the status of
    // the last row read.
    if (value >= 0) status_.insert(q.value(0).toLongLong(), value);
    // Every value outside the register's statuses is 미등록 alike.
    ++counts_[value >= 0 && value < consent::kStatusCount ? value : -1];
  }
  return db::Status::success();
}

void ConsentCheck::clear() {
  loaded_ = false;
  failed_ = false;
  status_.clear();
  counts_.clear();
}

QString ConsentCheck::statusName(qint64 detailId) const {
  if (!loaded_) return {};
  const auto it = status_.constFind(detailId);
  return it == status_.constEnd() ? consent::unregisteredName() : consent::statusName(*it, consent::StatusWords::Batch);
}

bool ConsentCheck::anyFlagged() const {
  if (!loaded_) return false;
  if (failed_) return true;
  // Any status but 2, including -1 for no register row, makes the batch flagged.
  for (auto it = counts_.cbegin(); it != counts_.cend(); ++it)
    if (it.key() != 2 && it.value() > 0) return true;
  return false;
}

bool ConsentCheck::flagged(qint64 detailId) const { return loaded_ && status_.value(detailId, -1) != 2; }

QString ConsentCheck::countsText() const {
  if (!loaded_) return {};
  QStringList parts;
  // Status order, 미등록 last.
  for (auto it = counts_.cbegin(); it != counts_.cend(); ++it)
    if (it.key() >= 0) parts << QStringLiteral("%1 %2건").arg(consent::statusName(it.key(), consent::StatusWords::Batch)).arg(it.value());
  if (counts_.contains(-1)) parts << QStringLiteral("%1 %2건").arg(consent::unregisteredName()).arg(counts_.value(-1));
  return parts.join(QStringLiteral(", "));
}

}  // namespace batches
