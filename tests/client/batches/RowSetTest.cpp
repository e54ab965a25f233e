// The lazily read grid rows: keys in order, fields by pages, positions of keys.
#include <gtest/gtest.h>

#include "client/batches/RowSet.h"
#include "tests/client/batches/BatchFixture.h"

// Fills two headers in one transaction, then reads the 300 detail rows of one header through a
// RowSet over Tong2, keyed by Tong2ID and filtered by TongID. The reads walk backwards over every
// page, find a row's position from its key, and reorder by bank code and account. A last step
// shows that a cached value stays stale until forget drops that row.
TEST(BatchRowSet, ReadsPagesOnDemandInTheSelectionsOrder) {
  BatchFixture f;
  const qint64 header = f.addHeader(1);
  const qint64 other = f.addHeader(1);
  db::Transaction tx(f.connection());
  // Row i gets i in its first listed column, so value(row, 0) == row checks the order. Every 50th
  // step also adds a row to the other header, which the condition must leave out.
  for (int i = 0; i < 300; ++i) {
    f.addDetail(header, i % 2 ? QStringLiteral("04") : QStringLiteral("11"), QStringLiteral("%1").arg(1000 + (i * 7) % 300), i);
    if (i % 50 == 0) f.addDetail(other, QStringLiteral("11"), QStringLiteral("1"), -1);
  }
  ASSERT_TRUE(tx.commit());

  batches::RowSet rows(f.connection(), QStringLiteral("Tong2"), QStringLiteral("Tong2ID"),
                       {QStringLiteral("IcheMoney"), QStringLiteral("BankCode"), QStringLiteral("BankNo")});
  rows.setCondition(QStringLiteral("TongID = :h"), {{QStringLiteral(":h"), header}});
  ASSERT_TRUE(rows.reload());
  ASSERT_EQ(rows.count(), 300);
  // Backwards, across every page boundary.
  for (int row = 299; row >= 0; --row) ASSERT_EQ(rows.value(row, 0).toInt(), row) << row;
  EXPECT_EQ(rows.rowOf(rows.id(257)), 257);
  // Reading past the last row gives an invalid QVariant.
  EXPECT_FALSE(rows.value(300, 0).isValid());

  rows.setOrder({QStringLiteral("TongID"), QStringLiteral("BankCode"), QStringLiteral("BankNo")});
  ASSERT_TRUE(rows.reload());
  QString previous;
  for (int row = 0; row < rows.count(); ++row) {
    const QString key = rows.value(row, QStringLiteral("BankCode")).toString() + u'|' + rows.value(row, QStringLiteral("BankNo")).toString();
    // Keys are compared as bank|account text, so each row must sort no lower than the one before
    // it.
    ASSERT_LE(previous, key) << row;
    previous = key;
  }
  // A changed row is read again once its page is forgotten.
  const qint64 id = rows.id(130);
  f.exec(QStringLiteral("UPDATE Tong2 SET IcheMoney = -5 WHERE Tong2ID = :id"), {{QStringLiteral(":id"), id}});
  // The page holding row 130 is already cached, so the update is not seen yet.
  EXPECT_NE(rows.value(130, 0).toInt(), -5);
  rows.forget(id);
  EXPECT_EQ(rows.value(130, 0).toInt(), -5);
}
