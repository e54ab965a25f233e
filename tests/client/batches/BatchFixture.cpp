/*
 * Builds a program folder whose Data database is created from the blank database image, upgraded
 * and opened table by table. It then seeds user codes and code-name tables for the batch tests.
 * The context handed to code under test bundles that database with the scripted messages,
 * choosers, log, clock, calendar, account checker and program folder. exec and the row builders
 * report SQL failures through EXPECT instead of stopping, so a bad statement fails the test but
 * later checks still run. addHeader and addDetail write fixed Tong1/Tong2 rows, while addBatch and
 * addRow write into whichever header and detail tables a BatchKind names.
 */
#include "tests/client/batches/BatchFixture.h"

#include <gtest/gtest.h>

#include "tests/support/DbRows.h"

BatchFixture::BatchFixture()
    : data(home.program() + QStringLiteral("Data/"), binFolder() + QStringLiteral("/BlankDB.bin")),
      folders(Folders::initial(home.program())),
      kontra(binFolder()),
      accounts(kontra, folders),
      context{data, messages, choosers, log, clock, calendar, accounts, home.program()} {
  // Account checking is switched on for every test built on this fixture.
  folders.accountCheck = true;
  EXPECT_TRUE(kontra.isLoaded()) << kontra.errorMessage().toStdString();
  const db::Status s = data.openAndUpgrade(data.dataFolder());
  EXPECT_TRUE(s) << s.text().toStdString();
  EXPECT_TRUE(data.openAllTables());
  // These rows supply the codes addBatch uses: GIGAN001 for deposits, OUT001 for withdrawals and
  // APT001 for the remaining kinds.
  exec(QStringLiteral("INSERT INTO UserCode (Name, TOID10, TOPASS, BankNoT1) VALUES ('가온상사', 'GIGAN001', 'pw01', '30112345678')"));
  exec(QStringLiteral("INSERT INTO UserCode (Name, TOID10, TOPASS, BankNoT1) VALUES ('나래물산', 'GIGAN002', 'pw02', '30187654321')"));
  exec(QStringLiteral("INSERT INTO UserCode (Name, TOID210, TO2PASS, BankNoT2) VALUES ('출금전용', 'OUT001', 'pw21', '30155555555')"));
  exec(QStringLiteral("INSERT INTO UserCode (Name, APID10, APPASS) VALUES ('한빛아파트', 'APT001', 'pw31')"));
  exec(QStringLiteral("INSERT INTO CodeV (Id, Name) VALUES ('01', '급여'), ('02', '상여금')"));
  exec(QStringLiteral("INSERT INTO CodeT (Id, Name) VALUES ('01', '관리비'), ('02', '수도료')"));
  // OR REPLACE lets these rows overwrite any CodeS rows that already have the same ids.
  exec(QStringLiteral("INSERT OR REPLACE INTO CodeS (Id, Name) VALUES ('Y', '정상'), ('X', '오류'), ('Z', '미처리')"));
}

QStringList BatchFixture::logLines() const {
  return logFileLines(log.fileName());
}

QStringList BatchFixture::rows(const QString& sql, const db::Params& params) { return ::rows(data.connection(), sql, params); }

void BatchFixture::exec(const QString& sql, const db::Params& params) {
  const db::Status s = data.connection().exec(sql, params);
  EXPECT_TRUE(s) << s.text().toStdString();
}

qint64 BatchFixture::addHeader(int state, qint64 id) {
  // A negative id draws the next deposit header number; any other id is used as given.
  if (id < 0) id = data.nextDepositHeader();
  exec(QStringLiteral("INSERT INTO Tong1 (TongID, GiganID10, FileGubun, BankCode, MoBankNo, Pass, TOIO, Salary, IcheDate, IcheEDate, "
                      "State, TotNo, TotMoney, E1TotNo, E1TotMon, E1JunNo, E1JunMon, E1JoNo, E1JoMon, E1SucNo, E1SucMon) "
                      "VALUES (:id, 'GIGAN001', '11', '11', '30112345678', 'pw01', 1, 1, '2024-03-14', '2024-03-14', :state, "
                      "0, 0, 5, 500, 1, 100, 1, 100, 1, 100)"),
       {{QStringLiteral(":id"), id}, {QStringLiteral(":state"), state}});
  return id;
}

qint64 BatchFixture::addDetail(qint64 header, const QString& bank, const QString& account, qint64 amount, const QString& flag,
                               int state, const QString& name) {
  // A Query is built directly instead of using exec, so that the new detail's row id can be
  // returned.
  db::Query q(data.connection(), QStringLiteral("INSERT INTO Tong2 (TongID, BankCode, BankNo, IcheDate, IcheMoney, IcheYebu, State, Bigo, "
                                                "Gubun, Salary, NapbuNo, Kita, DataNo) VALUES (:h, :bank, :no, '2024-03-14', :money, "
                                                ":flag, :state, :name, '01', 2, 'P1', '비고', 7)"));
  q.bind({{QStringLiteral(":h"), header},
          {QStringLiteral(":bank"), bank},
          {QStringLiteral(":no"), account},
          {QStringLiteral(":money"), amount},
          {QStringLiteral(":flag"), flag},
          {QStringLiteral(":state"), state},
          {QStringLiteral(":name"), name}});
  const db::Status s = q.exec();
  EXPECT_TRUE(s) << s.text().toStdString();
  return q.lastInsertId().toLongLong();
}

qint64 BatchFixture::addBatch(const batches::BatchKind& kind, int state) {
  const batches::BatchTables& t = kind.tables;
  // The id comes from the kind's own header table and key column, so batches of different kinds
  // are numbered separately.
  const qint64 id = data.nextIdentifier(t.header, t.key);
  const QString code = kind.id == batches::KindId::Deposit ? QStringLiteral("GIGAN001")
                       : kind.id == batches::KindId::Withdrawal ? QStringLiteral("OUT001")
                                                                : QStringLiteral("APT001");
  // Template kinds get an extra GroupName column with the value '월례'; for other kinds %3 and %4
  // are empty and the statement lists the common columns only.
  exec(QStringLiteral("INSERT INTO %1 (%2, GiganID10, FileGubun, BankCode, Pass, IcheDate, IcheEDate, State, TotNo, TotMoney%3) "
                      "VALUES (:id, :code, '11', '11', 'pw', '2024-03-14', '2024-03-14', :state, 0, 0%4)")
           .arg(t.header, t.key, kind.isTemplate ? QStringLiteral(", GroupName") : QString(),
                kind.isTemplate ? QStringLiteral(", '월례'") : QString()),
       {{QStringLiteral(":id"), id}, {QStringLiteral(":code"), code}, {QStringLiteral(":state"), state}});
  return id;
}

qint64 BatchFixture::addRow(const batches::BatchKind& kind, qint64 header, const QVariantHash& fields) {
  QVariantHash row{{QStringLiteral("BankCode"), QStringLiteral("11")}, {QStringLiteral("BankNo"), QStringLiteral("30112345678")},
                   {QStringLiteral("IcheMoney"), 1000},                {QStringLiteral("Gubun"), QStringLiteral("01")},
                   {QStringLiteral("IcheYebu"), QStringLiteral("Z")},  {QStringLiteral("State"), 1},
                   {QStringLiteral("IcheDate"), QStringLiteral("2024-03-14")}};
  // The header link is set after the defaults, and caller fields are applied last; insert replaces
  // existing keys, so any default or the link can be overridden.
  row.insert(kind.tables.key, header);
  for (auto it = fields.cbegin(); it != fields.cend(); ++it) row.insert(it.key(), it.value());
  QStringList columns;
  db::Params params;
  // Columns and placeholders come from the same pass over the hash, so they stay aligned even
  // though its order is unspecified. For example, BankCode and BankNo give "(BankCode, BankNo)
  // VALUES (:BankCode, :BankNo)".
  for (auto it = row.cbegin(); it != row.cend(); ++it) {
    columns << it.key();
    params.push_back({u':' + it.key(), it.value()});
  }
  db::Query q(data.connection(), QStringLiteral("INSERT INTO %1 (%2) VALUES (:%3)")
                                     .arg(kind.tables.detail, columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :"))));
  q.bind(params);
  const db::Status s = q.exec();
  EXPECT_TRUE(s) << s.text().toStdString();
  return q.lastInsertId().toLongLong();
}
