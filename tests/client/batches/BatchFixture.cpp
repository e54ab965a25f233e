#include "tests/client/batches/BatchFixture.h"

#include <gtest/gtest.h>

#include "tests/support/DbRows.h"

BatchFixture::BatchFixture()
    : data(home.program() + QStringLiteral("Data/"), binFolder() + QStringLiteral("/BlankDB.bin")),
      folders(Folders::initial(home.program())),
      kontra(binFolder()),
      accounts(kontra, folders),
      context{data, messages, choosers, log, clock, calendar, accounts, home.program()} {
  folders.accountCheck = true;
  EXPECT_TRUE(kontra.isLoaded()) << kontra.errorMessage().toStdString();
  const db::Status s = data.openAndUpgrade(data.dataFolder());
  EXPECT_TRUE(s) << s.text().toStdString();
  EXPECT_TRUE(data.openAllTables());
  exec(QStringLiteral("INSERT INTO UserCode (Name, TOID10, TOPASS, BankNoT1) VALUES ('가온상사', 'GIGAN001', 'pw01', '30112345678')"));
  exec(QStringLiteral("INSERT INTO UserCode (Name, TOID10, TOPASS, BankNoT1) VALUES ('나래물산', 'GIGAN002', 'pw02', '30187654321')"));
  exec(QStringLiteral("INSERT INTO UserCode (Name, TOID210) VALUES ('출금전용', 'OUT001')"));
  exec(QStringLiteral("INSERT OR REPLACE INTO CodeV (Id, Name) VALUES ('01', '급여'), ('02', '상여금')"));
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
