// The helper layer over QtSql: parameters, transactions, tables by name.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "client/db/Sql.h"
#include "client/db/Table.h"
#include "client/db/Upgrade.h"
#include "tests/client/db/DbFixture.h"

namespace {

using db::Connection;
using db::Query;
using db::Table;

// Each test gets a fresh database: a blank file created in its own temporary directory, opened
// under the connection name "test", then upgraded. Creating must come before opening, and
// upgrading before any test touches columns such as TOID10 or APID10. A failed ASSERT here ends
// the test before its body runs.
class DbSql : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db::createBlankDatabase(dir.filePath(QStringLiteral("FbTarn.db"))).ok);
    ASSERT_TRUE(c.open(dir.filePath(QStringLiteral("FbTarn.db"))).ok);
    ASSERT_TRUE(db::upgradeDatabase(c).ok);
    // These tests write into two code tables as scratch tables: without the starter codes.
    ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM CodeV")).ok);
    ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM CodeO")).ok);
  }
  // A null toid10 or apid10 binds an invalid QVariant, so the column stores NULL rather than empty
  // text. The filter TOID10 <> '' below is not true for NULL, which is why 라기관 is left out of the
  // filtered list.
  void insertUser(const char* name, const char* toid10, const char* apid10) {
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO UserCode (Name, TOID10, APID10) VALUES (:n, :t, :a)"),
                       {{QStringLiteral(":n"), QString::fromUtf8(name)},
                        {QStringLiteral(":t"), toid10 ? QVariant(QString::fromUtf8(toid10)) : QVariant()},
                        {QStringLiteral(":a"), apid10 ? QVariant(QString::fromUtf8(apid10)) : QVariant()}})
                    .ok);
  }
  // Members are destroyed in reverse order, so the connection c is destroyed before the temporary
  // directory that holds its file is removed.
  QTemporaryDir dir;
  Connection c{QStringLiteral("test")};
};

// Quoted text, bracketed names and comments are skipped. ':x', ":y", [:z], :d after --, and the 30
// and 00 inside '09:30:00' are not placeholders. :a, :c_1 and :E come back in statement order,
// with their case kept.
TEST(DbPlaceholders, FoundOutsideQuotedTextAndComments) {
  EXPECT_EQ(db::placeholders(QStringLiteral("SELECT ':x', \":y\", :a, [:z], :c_1 -- :d\n FROM t WHERE s = '09:30:00' AND e=:E")),
            (QStringList{":a", ":c_1", ":E"}));
}

// Parameter names are matched without regard to case, and the colon is optional: ":giganid" fills
// :GIGANID, and "BankCd" fills :BANKCD.
TEST_F(DbSql, NamedParametersBindByNameWhateverTheCase) {
  ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO TongRegister (Giganid, Bankcd, Bankno, NapbuNO, Status) VALUES ('A1', '11', '123', 'P1', 2)")).ok);
  // The screens' own spelling of the statement, with their parameter names.
  Query q(c, QStringLiteral("SELECT Status FROM TONGREGISTER WHERE GIGANID = :GIGANID AND BANKCD = :BANKCD "
                            "AND BANKNO = :BANKNO AND NAPBUNO = :NAPBUNO"));
  q.bind(QStringLiteral(":giganid"), QStringLiteral("A1")).bind(QStringLiteral("BankCd"), QStringLiteral("11"));
  // The list form binds several names in one call; it matches names the same way as the single
  // bind.
  q.bind({{QStringLiteral(":BANKNO"), QStringLiteral("123")}, {QStringLiteral(":NapbuNo"), QStringLiteral("P1")}});
  ASSERT_TRUE(q.exec().ok);
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 2);

  // A value that looks like SQL stays a value.
  EXPECT_TRUE(c.exec(QStringLiteral("INSERT INTO CodeV (Id, Name) VALUES ('01', :n)"),
                     {{QStringLiteral(":n"), QStringLiteral("x'); DROP TABLE CodeV; --")}})
                  .ok);
  // The text went in as a bound value. It comes back unchanged, and CodeV still exists, so nothing
  // in it ran as SQL.
  EXPECT_EQ(rows(c, QStringLiteral("SELECT Name FROM CodeV")), QStringList{"x'); DROP TABLE CodeV; --"});

  Query wrong(c, QStringLiteral("SELECT 1 FROM CodeV WHERE Id = :id"));
  // A name that is not in the statement is not ignored: exec fails, and its message names the
  // stray parameter.
  wrong.bind(QStringLiteral(":idx"), 1);
  const db::Status s = wrong.exec();
  EXPECT_FALSE(s.ok);
  EXPECT_TRUE(s.message.contains(QStringLiteral(":idx"))) << s.text().toStdString();
  Query unbound(c, QStringLiteral("SELECT 1 FROM CodeV WHERE Id = :id"));
  // A placeholder left unbound fails at exec instead of being sent as NULL.
  EXPECT_FALSE(unbound.exec().ok);
  Query bad(c, QStringLiteral("SELECT nosuchfield FROM CodeV"));
  EXPECT_FALSE(bad.exec().ok);
  // execOrThrow reports the same kind of failure as a thrown DbError instead of a returned Status.
  EXPECT_THROW(c.execOrThrow(QStringLiteral("INSERT INTO NoTable VALUES (1)")), db::DbError);
}

TEST_F(DbSql, TransactionRollsBackUnlessCommitted) {
  {
    // The transaction lasts for its scope. Leaving the block without commit rolls back the insert.
    db::Transaction tx(c);
    ASSERT_TRUE(tx.active());
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO CodeO (Id, Name) VALUES ('11', '대량이체')")).ok);
    // Only one transaction can be open on a connection. A second one on c does not start a nested
    // transaction; it stays inactive, and its destruction must not end the outer one.
    db::Transaction nested(c);
    EXPECT_FALSE(nested.active());  // one at a time
  }
  EXPECT_EQ(rows(c, QStringLiteral("SELECT count(*) FROM CodeO")), QStringList{"0"});
  {
    db::Transaction tx(c);
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO CodeO (Id, Name) VALUES ('11', '대량이체')")).ok);
    ASSERT_TRUE(tx.commit().ok);
    // Once committed, the transaction has ended, so a second commit reports failure instead of
    // committing again.
    EXPECT_FALSE(tx.commit().ok);
  }
  EXPECT_EQ(rows(c, QStringLiteral("SELECT Id, Name FROM CodeO")), QStringList{"11|대량이체"});
  // A second connection (another program on the same file) sees only committed rows.
  Connection other(QStringLiteral("other"));
  // The second connection opens the same file through c.file(). It reads the one row that was
  // committed, not the rolled-back one.
  ASSERT_TRUE(other.open(c.file()).ok);
  EXPECT_EQ(rows(other, QStringLiteral("SELECT count(*) FROM CodeO")), QStringList{"1"});
}

TEST_F(DbSql, TableFiltersOrdersAndLocates) {
  // Four institutions: 라기관 has a NULL TOID10, and two of the others have a NULL APID10.
  insertUser("다기관", "B000000002", nullptr);
  insertUser("가기관", "C000000003", "APT0000001");
  insertUser("나기관", "A000000001", nullptr);
  insertUser("라기관", nullptr, "APT0000002");
  Table users(c, QStringLiteral("UserCode"));
  EXPECT_FALSE(Table(c, QStringLiteral("NoTable")).open().ok);
  ASSERT_TRUE(users.open().ok);
  EXPECT_EQ(users.count(), 4);
  EXPECT_EQ(users.text(QStringLiteral("Name")), QStringLiteral("다기관"));  // key order: Rec

  // Institutions taking part in deposits, in code order (the deposit screen's list).
  users.setFilter(QStringLiteral("TOID10 <> ''"));
  // The index orders rows by TOID10. A000000001, B000000002 and C000000003 give 나, 다, 가, and 라 is
  // filtered out.
  ASSERT_TRUE(users.setIndex(QStringLiteral("TOIDIX")).ok);
  QStringList names;
  // Field names in text() are not case-sensitive: "name" reads the Name column.
  for (bool ok = users.first(); ok; ok = users.next()) names << users.text(QStringLiteral("name"));
  EXPECT_EQ(names, (QStringList{"나기관", "다기관", "가기관"}));
  EXPECT_FALSE(users.setIndex(QStringLiteral("NoSuchIndex")).ok);
  EXPECT_FALSE(users.setOrder({QStringLiteral("NoSuchField")}).ok);

  // Locate through the index; a row outside the filter is not found.
  ASSERT_TRUE(users.locate({QStringLiteral("TOID10")}, {QStringLiteral("C000000003")}));
  EXPECT_EQ(users.text(QStringLiteral("Name")), QStringLiteral("가기관"));
  // 라기관 is outside the filter, so locate returns false and the current row stays on 가기관.
  EXPECT_FALSE(users.locate({QStringLiteral("Name")}, {QStringLiteral("라기관")}));
  EXPECT_EQ(users.text(QStringLiteral("Name")), QStringLiteral("가기관"));  // unchanged

  // A filter can carry its own bound parameters. count() and the current row then reflect only the
  // matching row.
  users.setFilter(QStringLiteral("APID10 = :apt"), {{QStringLiteral(":apt"), QStringLiteral("APT0000002")}});
  ASSERT_EQ(users.count(), 1);
  EXPECT_EQ(users.text(QStringLiteral("Name")), QStringLiteral("라기관"));
  // A null QVariant in locate matches a NULL column value; 라기관's TOID10 is NULL.
  EXPECT_TRUE(users.locate({QStringLiteral("TOID10")}, {QVariant()}));  // an empty value is found as empty
  users.setFilter(QString());
  // An empty filter and an empty index name return the table to all rows in key order.
  ASSERT_TRUE(users.setIndex(QString()).ok);
  EXPECT_EQ(users.count(), 4);
}

TEST_F(DbSql, TableEditsRows) {
  Table banks(c, QStringLiteral("BankCode"));
  ASSERT_TRUE(banks.open().ok);
  // The upgraded blank database leaves BankCode empty, so the counts below start from zero.
  EXPECT_TRUE(banks.isEmpty());
  ASSERT_TRUE(banks.insert().ok);
  // setValue on an unknown field fails and leaves the pending row as it was.
  EXPECT_FALSE(banks.setValue(QStringLiteral("NoField"), 1).ok);
  ASSERT_TRUE(banks.setValue(QStringLiteral("Id"), QStringLiteral("20")).ok);
  ASSERT_TRUE(banks.setValue(QStringLiteral("Name"), QStringLiteral("우리")).ok);
  ASSERT_TRUE(banks.setValue(QStringLiteral("MoneyLaw"), false).ok);
  // text() reads the value pending in insert mode before post writes it.
  EXPECT_EQ(banks.text(QStringLiteral("Name")), QStringLiteral("우리"));  // the pending row
  ASSERT_TRUE(banks.post().ok);
  EXPECT_EQ(banks.mode(), Table::Mode::Browse);
  EXPECT_EQ(banks.count(), 1);

  // A second row with the same code: the store refuses it, the row stays pending.
  ASSERT_TRUE(banks.insert().ok);
  banks.setValue(QStringLiteral("Id"), QStringLiteral("20"));
  banks.setValue(QStringLiteral("Name"), QStringLiteral("다른"));
  // The duplicate Id is refused by the store. The table stays in Insert mode with its values, so
  // changing Id and posting again inserts the row.
  EXPECT_FALSE(banks.post().ok);
  EXPECT_EQ(banks.mode(), Table::Mode::Insert);
  banks.setValue(QStringLiteral("Id"), QStringLiteral("03"));
  ASSERT_TRUE(banks.post().ok);
  // Row 03 never set MoneyLaw, so it is stored as NULL. The false posted for row 20 is stored as
  // 0.
  EXPECT_EQ(rows(c, QStringLiteral("SELECT Id, Name, MoneyLaw FROM BankCode ORDER BY Id")),
            (QStringList{"03|다른|<null>", "20|우리|0"}));

  ASSERT_TRUE(banks.locate({QStringLiteral("Id")}, {QStringLiteral("20")}));
  ASSERT_TRUE(banks.edit().ok);
  banks.setValue(QStringLiteral("Name"), QStringLiteral("우리은행"));
  // cancel drops the pending edit, so the current row shows the stored name again.
  banks.cancel();
  EXPECT_EQ(banks.text(QStringLiteral("Name")), QStringLiteral("우리"));
  ASSERT_TRUE(banks.edit().ok);
  banks.setValue(QStringLiteral("Name"), QStringLiteral("우리은행"));
  ASSERT_TRUE(banks.post().ok);
  EXPECT_EQ(rows(c, QStringLiteral("SELECT Name FROM BankCode WHERE Id = '20'")), QStringList{"우리은행"});
  // remove deletes the current row, 20, and the table's own count follows.
  ASSERT_TRUE(banks.remove().ok);
  EXPECT_EQ(rows(c, QStringLiteral("SELECT Id FROM BankCode")), QStringList{"03"});
  EXPECT_EQ(banks.count(), 1);

  // Dates, times and identifiers of a batch header; the header's key can be changed.
  Table headers(c, QStringLiteral("Tong1"));
  ASSERT_TRUE(headers.open().ok);
  ASSERT_TRUE(headers.insert().ok);
  headers.setValue(QStringLiteral("TongID"), 5);
  headers.setValue(QStringLiteral("IcheDate"), QDate(2008, 11, 5));
  headers.setValue(QStringLiteral("Stime"), QTime(9, 30, 0));
  headers.setValue(QStringLiteral("State"), -1);
  ASSERT_TRUE(headers.post().ok);
  EXPECT_EQ(headers.date(QStringLiteral("IcheDate")), QDate(2008, 11, 5));
  EXPECT_EQ(headers.time(QStringLiteral("Stime")), QTime(9, 30, 0));
  ASSERT_TRUE(headers.edit().ok);
  headers.setValue(QStringLiteral("TongID"), 6);
  // The key TongID can be changed in edit mode; post rewrites the row under 6.
  ASSERT_TRUE(headers.post().ok);
  EXPECT_EQ(headers.integer(QStringLiteral("TongID")), 6);
  EXPECT_EQ(headers.integer(QStringLiteral("State")), -1);
  ASSERT_TRUE(headers.edit().ok);
  headers.setValue(QStringLiteral("IcheDate"), QStringLiteral("05.11.2008"));
  // The text "05.11.2008" is not accepted for a date column, so post fails, and cancel leaves the
  // stored row untouched.
  EXPECT_FALSE(headers.post().ok);  // not a date of the store
  headers.cancel();
  // Dates and times are stored as ISO text, 2008-11-05 and 09:30:00, with the key as it was
  // changed.
  EXPECT_EQ(rows(c, QStringLiteral("SELECT TongID, IcheDate, Stime FROM Tong1")), QStringList{"6|2008-11-05|09:30:00"});
}

}  // namespace
