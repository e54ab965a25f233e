#pragma once
// The batch key written into every D record: the batch ordinal of the send run and the send
// time. The result processors find the batch a result answers by it (the header's DataNo and
// STime).

#include <QString>
#include <QTime>

namespace documents {

// The largest ordinal a key can carry: three digits.
constexpr int kMaxBatchOrdinal = 999;

// Deposits and withdrawals: the ordinal as at least three digits, then HHNNSS ("001093000").
QString transferBatchKey(int ordinal, const QTime& sendTime);

// Apartment batches: HHNNSS followed by the ordinal in three digits (a longer ordinal keeps its
// first three), read as one number and written in base 62 ("67l0L" for 09:05:07 and 1).
QString apartmentBatchKey(int ordinal, const QTime& sendTime);

}  // namespace documents
