#pragma once
// The three status actions of the consent register, shared by its screen and by fbtarn-cli:
// 등록신청 (every chosen row to 0 등록대기), 해지신청 (to 4 해지대기) and 대기상태로 전환 (rows in
// 4-7 back to 4, every other row to 0). Every changed row loses its send and receive dates and
// its result, so the next send carries it again.
//
// An action is all or nothing: every chosen row is changed in one transaction, and a failure of
// any statement leaves every row as it was.
//
// And the status counts of the register's radio group, from one grouped query.

#include <QList>
#include <QString>
#include <array>

#include "client/db/Sql.h"

namespace consent {

struct RegisterContext;

enum class StatusAction { Register, Cancel, Reset };

// How the action is confirmed: the screen asks the user; the command line's command is itself
// the user's confirmation (the further questions are still asked).
enum class Confirmation { Ask, Given };

// Runs `action` over the rows `rowIds` (rowids of TongRegister, in the order the user sees
// them). Says what it did; the number of rows changed (0 when refused, cancelled or failed).
int runStatusAction(RegisterContext& context, StatusAction action, const QList<qint64>& rowIds,
                    Confirmation confirmation = Confirmation::Ask);

// The box caption of an action: "등록신청", "해지신청", "등록신청".
QString actionCaption(StatusAction action);

// Rows of the register by status: 0 to 7, any other value (NULL included), and all rows.
struct StatusCounts {
  std::array<qint64, 8> byStatus{};
  qint64 other = 0;
  qint64 all = 0;
};
// One grouped query over the status index.
db::Status readStatusCounts(db::Connection& connection, StatusCounts* counts);

}  // namespace consent
