#pragma once
// The payers' withdrawal consent behind the details of one collection batch (withdrawal or
// apartment): whether some detail has no completed consent (등록완료) in the register, and, while
// the screen's check box is ticked, the status of every detail. Each is one query over the whole
// batch, made when the screen opens or after a change, never one per row or per painted row.
//
// A detail matches a register row by the header's institution code, the bank code, the account
// without "-" and the payer number (apartments: 동 followed by 호), each trimmed and compared
// field by field: joined into one text, "12" + "345" would match "123" + "45".

#include <QHash>
#include <QMap>
#include <QString>
#include <optional>

#include "client/db/Sql.h"

namespace batches {

struct BatchKind;

class ConsentCheck {
 public:
  ConsentCheck(db::Connection& connection, const BatchKind& kind, qint64 headerId);

  // True when some detail of the batch has no register row in status 2.
  std::optional<bool> anyWithoutConsent(db::Status* status = nullptr) const;

  // Reads the register status of every detail. A lookup that fails leaves every detail
  // 미등록 (and says why).
  db::Status load();
  void clear();
  bool loaded() const { return loaded_; }
  // The status name the batch screens use ("등록완료", "해지완료", ..., "미등록"); empty while not
  // loaded.
  QString statusName(qint64 detailId) const;
  // Loaded and the detail's consent is not complete: the grid draws the row in warning colours.
  bool flagged(qint64 detailId) const;
  // Loaded, and some detail's consent is not complete.
  bool anyFlagged() const;
  // Rows per status (-1: no register row).
  const QMap<int, int>& counts() const { return counts_; }
  // "등록완료 10건, 미등록 2건"; empty while not loaded.
  QString countsText() const;

 private:
  // The register row of detail a under header b; the detail and its header.
  QString match() const;
  QString from() const;

  db::Connection& connection_;
  const BatchKind& kind_;
  qint64 headerId_;
  bool loaded_ = false;
  bool failed_ = false;
  QHash<qint64, int> status_;  // detail -> status; absent: no register row
  QMap<int, int> counts_;      // status (-1: none) -> rows
};

}  // namespace batches
