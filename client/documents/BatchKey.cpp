/*
 * Builds the batch keys that D records carry, from the batch ordinal and the send time.
 */
#include "client/documents/BatchKey.h"

#include "client/app/calendar/InputChecks.h"
#include "common/Texts.h"

namespace documents {

QString transferBatchKey(int ordinal, const QTime& sendTime) {
  // %03d pads but never cuts, so ordinal 1 at 09:30:00 gives "001093000" and 1234 gives
  // "1234093000".
  return QString::asprintf("%03d", ordinal) + texts::compactTime(sendTime);
}

QString apartmentBatchKey(int ordinal, const QTime& sendTime) {
  // Unlike transferBatchKey, a longer ordinal is cut here, so 1234 keeps "123".
  const QString digits = QString::asprintf("%03d", ordinal).left(3);
  // 09:05:07 and ordinal 1 give "090507001", read as the number 90507001.
  const quint64 number = (texts::compactTime(sendTime) + digits).toULongLong();
  return inputs::base62Text(number);
}

}  // namespace documents
