/*
 * Builds the shared world of the report tests. The constructor opens and upgrades a database made
 * from a blank template inside the temporary program folder, loads the account-check library, and
 * inserts code tables, batch headers with their details and received documents, which the tests
 * then print. exec runs one statement and addDepositDetails bulk-inserts numbered detail rows. The
 * free helpers run the PDF text tools and compare text with all white space removed, so the
 * spacing a layout puts between letters never decides a match. Members are built in their
 * declaration order, so accounts is constructed after the kontra and folders it is handed.
 */
#include "tests/client/reports/ReportFixture.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

// The checks here use EXPECT, not ASSERT, so the fixture is always fully built: a missing library
// or a failed upgrade is recorded with its message, and the statements below still run and report
// their own errors.
ReportFixture::ReportFixture()
    : data(home.program() + QStringLiteral("Data/"), binFolder() + QStringLiteral("/BlankDB.bin")),
      folders(Folders::initial(home.program())),
      kontra(binFolder()),
      accounts(kontra, folders) {
  EXPECT_TRUE(kontra.isLoaded()) << kontra.errorMessage().toStdString();
  // The upgrade runs before any insert because the statements below name tables and columns of the
  // upgraded schema.
  const db::Status opened = data.openAndUpgrade(data.dataFolder());
  EXPECT_TRUE(opened.ok) << opened.text().toStdString();
  // Each statement goes through exec, whose ASSERT only returns from exec, so one failing insert
  // is reported and the following ones still run. Deposit header 1 sums its three details:
  // 1,500,000 + 250,000 + 1,000 = 1,751,000. Header 2 names an institution absent from UserCode,
  // and header 3 has no details until addDepositDetails adds some. BankCode is emptied first so
  // that its only names are the four inserted here. CodeS uses INSERT OR REPLACE so the insert
  // succeeds whether or not those ids are already present. Received accounts come in an 11-digit
  // and a 12-digit form.
  for (const char* sql : {
           "INSERT INTO UserCode (Name, TOID10) VALUES ('가온상사', 'GIGAN001'), ('한결물산', '90001')",
           "INSERT INTO UserCode (Name, TOID210) VALUES ('출금상사', 'OUT001'), ('나래유통', '90003')",
           "INSERT INTO UserCode (Name, APID10) VALUES ('한빛아파트', 'APT001')",
           "DELETE FROM BankCode",
           "INSERT INTO BankCode (Id, Name) VALUES ('11', '가온중앙회'), ('12', '가온조합'), ('04', '국민'), ('20', '우리')",
           "INSERT INTO CodeV (Id, Name) VALUES ('01', '급여')",
           "INSERT INTO CodeT (Id, Name) VALUES ('01', '관리비')",
           "INSERT OR REPLACE INTO CodeS (Id, Name) VALUES ('Y', '정상'), ('N', '불능'), ('Z', '미처리')",
           "INSERT INTO CodeE (Id, Name) VALUES ('1', '현금입금')",
           "INSERT INTO CodeF (Id, Name) VALUES ('0', '정상')",
           "INSERT INTO CodeG (Id, Name) VALUES ('5', '어음입금')",
           "INSERT INTO CodeH (Id, Name) VALUES ('1', '입금취소')",
           "INSERT INTO CodeI (Id, Name) VALUES ('01', '자기앞수표')",
           "INSERT INTO CodeJ (Id, Name) VALUES ('10', '현금입금'), ('13', '현금지급'), ('15', '기산입금')",
           "INSERT INTO CodeK (Id, Name) VALUES ('3', '마감후')",
           // Deposit 1: results received; deposit 2: held, its institution deleted; deposit 3:
           // no details yet.
           "INSERT INTO Tong1 (TongID, GiganID10, IcheDate, SendDate, Rdate, State, TotNo, TotMoney, Comment, E1TotNo, E1TotMon, "
           "E1JunNo, E1JunMon, E1JoNo, E1JoMon, E1SucNo, E1SucMon) VALUES "
           "(1, 'GIGAN001', '2024-03-14', '2024-03-13', '2024-03-14', 3, 3, 1751000, '3월 급여', 3, 1751000, 1, 1500000, 0, 0, 0, 0), "
           "(2, 'GIGAN999', '2024-03-15', '2024-03-14', NULL, 0, 1, 5000, '', 1, 5000, 1, 5000, 0, 0, 0, 0), "
           "(3, 'GIGAN001', '2024-03-18', NULL, NULL, -1, 0, 0, '새 이체', 0, 0, 0, 0, 0, 0, 0, 0)",
           "INSERT INTO Tong2 (TongID, BankCode, BankNo, IcheDate, IcheMoney, IcheYebu, ResultID, ResultID4, NapbuNo, State, Bigo, "
           "Gubun, Kita, Salary) VALUES "
           "(1, '11', '30112345678', '2024-03-14', 1500000, 'Y', NULL, '0000', 'P0001', 3, '홍길동', '01', '상여', 1), "
           "(1, '04', '12345678901234', '2024-03-14', 250000, 'N', NULL, '0101', 'P0002', 3, '김영희', '99', '', 1), "
           "(1, '77', '', '2024-03-14', 1000, 'N', '1', '', 'P0003', 3, '박철수', '01', '', 1), "
           "(2, '11', '30112345678', '2024-03-15', 5000, 'Z', NULL, NULL, '', 0, '이몽룡', '01', '', 1)",
           "INSERT INTO Tong21 (TongID, GiganID10, IcheDate, State, TotNo, TotMoney, Comment) VALUES "
           "(1, 'OUT001', '2024-03-14', 1, 1, 30000, '관리비 출금')",
           "INSERT INTO Tong22 (TongID, BankCode, BankNo, IcheDate, IcheMoney, IcheYebu, NapbuNo, State, Bigo, Gubun, Kita) VALUES "
           "(1, '20', '1002123456789', '2024-03-14', 30000, 'Z', '0000123', 1, '성춘향', '01', '')",
           "INSERT INTO Apt1 (AptID, GiganID10, IcheDate, State, TotNo, TotMoney, Bigo) VALUES "
           "(1, 'APT001', '2024-03-14', 1, 2, 120000, '5월 관리비')",
           "INSERT INTO Apt2 (AptID, BankCode, BankNo, IcheDate, IcheMoney, IcheYebu, NapbuNo, State, Bigo, Gubun, Kita, Dong, Ho) "
           "VALUES (1, '11', '30187654321', '2024-03-14', 70000, 'Z', '8001011234567', 1, '입주민갑', '01', '예금주갑', '101', '1001'), "
           "(1, '12', '30155555555', '2024-03-14', 50000, 'Z', '800101123456', 1, '입주민을', '01', '예금주을', '102', '203')",
           // Received data: collections of a known institution, notes of an unknown one,
           // passbook of a withdrawal institution.
           "INSERT INTO Hyun1 (Hyun_id, BankCode, GiganCode, Trade_dt, Trans_dt, Bank_no, Trans_ti, Tot_no, Tot_ok_in_no, "
           "Tot_ok_in_pay, Tot_no_in_no, Tot_no_in_pay, Tot_ok_out_no, Tot_ok_out_pay, Tot_no_out_no, Tot_no_out_pay) VALUES "
           "(1, '11', '90001', '2024-05-16', '2024-05-16', '30112345678', '10:30:00', 2, 2, 30000, 1, 5000, 0, 0, 0, 0)",
           "INSERT INTO Hyun2 (Hyun_id, Bank_no, Trade_dt, Trade_id, Cancel_id, Custom_id, Gyta_id, Trade_pay, Trade_after_pay, "
           "Samuso, Ip_Name, Bigo) VALUES "
           "(1, '30112345678', '2024-05-16', '1', '0', 'C001', 'G1', 10000, 110000, '0101', '이보담', ''), "
           "(1, '012345678901', '2024-05-16', '2', '9', 'C002', 'G2', 20000, 130000, '0102', '김가온', '')",
           "INSERT INTO Eum1 (Note_id, Bank_id, Gygan_id, Trade_dt, Trans_dt, Bank_no, Trans_ti, Tot_no, Tot_ok_in_no, "
           "Tot_ok_in_pay, Tot_tajum1, Jan_pay, Tot_su_ok) VALUES "
           "(1, '11', '90002', '2024-05-16', '2024-05-16', '30112345678', '10:40:00', 1, 1, 300000, 5000, 900000, 4)",
           "INSERT INTO Eum2 (Note_id, Deal_bank, Deal_ti, Trade_num, CodeA, Trade_pay, Tbank_id1, Tbank_pay1, Cust_id, Buseo_id, "
           "Article_id, Note_out_bank, Note_no, Note_account_dt, CodeB, Name, Before_bank, Before_dt, Befor_no) VALUES "
           "(1, '000101', '09:10:00', '000002', '05', 300000, '01', 5000, 'CU01', 'B1', 'A1', '20', 'N0000001', '2024-06-30', "
           "'77', '최어음', '000201', '2024-05-15', '000009')",
           "INSERT INTO Ilban1 (Ilban_id, Bank_id, Gigan_id, Trade_dt, Trans_dt, Trans_ti, Day_ip_no, Day_ip_mon, Kis_ip_no, "
           "Kis_Ip_mon, Dang_ji_no, Dang_ji_mon) VALUES (1, '11', '90003', '2024-05-16', '2024-05-16', '10:50:00', 1, 41000, 1, "
           "15000, 1, 20000)",
           "INSERT INTO Ilban2 (Ilban_id, Trade_num, Gubun, Trade_dt, Kisan_dt, Trade_ti, Samuso, Bank_no, Trade_mon, Af_Jan_bu, "
           "Af_Jan, SuSu, Hyun, Datche, Ta_id1, Ta_mon1, Ip_p_id, Ji_Bank_id, Magam) VALUES "
           "(1, '000001', '15', '2024-05-16', '2024-05-15', '09:00:00', '0101', '30112345678', 15000, '+', 15000, 0, 15000, 0, "
           "'01', 0, '가나상사', '11', '03'), "
           "(1, '000002', '13', '2024-05-16', '1990-01-01', '09:10:00', '0101', '30112345678', 20000, '-', 5000, 500, 0, 20000, "
           "'', 0, '다라상회', '04', '7'), "
           "(1, '000003', 'XX', '2024-05-16', '2024-05-16', '09:20:00', '0101', '012345678901', 41000, '+', 36000, 0, 41000, 0, "
           "'', 0, '마바산업', '11', '')",
       })
    exec(QString::fromUtf8(sql));
}

// Runs one statement on the fixture's connection, with named parameters when given. A failure is
// fatal only inside exec: the caller keeps running, but the test is marked failed with the
// database's text.
void ReportFixture::exec(const QString& sql, const db::Params& params) {
  const db::Status s = data.connection().exec(sql, params);
  ASSERT_TRUE(s.ok) << s.text().toStdString();
}

// One prepared statement is rebound for each row, and every insert runs inside a single
// transaction that is committed at the end. A count of zero or less inserts nothing and commits an
// empty transaction.
void ReportFixture::addDepositDetails(qint64 header, int count) {
  db::Transaction t(data.connection());
  db::Query q(data.connection(), QStringLiteral("INSERT INTO Tong2 (TongID, BankCode, BankNo, IcheDate, IcheMoney, IcheYebu, NapbuNo, "
                                                "State, Bigo, Gubun, Kita, Salary) VALUES (:h, '11', :no, '2024-03-14', :money, 'Z', "
                                                ":napbu, 1, :name, '01', '', 1)"));
  // Worked row: for n = 5, BankNo is "3011" + "0000005" = "30110000005", IcheMoney is 5,000,
  // NapbuNo is "N5" and the name ends in 5. All rows take bank 11, IcheYebu 'Z' and state 1.
  for (int n = 1; n <= count; ++n) {
    q.bind({{QStringLiteral(":h"), header},
            {QStringLiteral(":no"), QStringLiteral("3011%1").arg(n, 7, 10, QLatin1Char('0'))},
            {QStringLiteral(":money"), n * 1000},
            {QStringLiteral(":napbu"), QStringLiteral("N%1").arg(n)},
            {QStringLiteral(":name"), QStringLiteral("수취인%1").arg(n)}});
    // An insert that fails returns from this method at once, before the commit below is reached.
    const db::Status s = q.exec();
    ASSERT_TRUE(s.ok) << s.text().toStdString();
  }
  ASSERT_TRUE(t.commit().ok);
}

// Runs pdftotext with -layout, which keeps words at their column positions, and writes to stdout
// ("-") in UTF-8, so that column positions can be compared later.
QStringList pdfPages(const QString& file) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
  // Waits at most 60 seconds. On a timeout or a failed start the failure is recorded and whatever
  // output has arrived is still split.
  EXPECT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  // pdftotext ends each page with a form feed, so splitting on it leaves one empty piece after the
  // last page, and that piece is dropped below. When there is no output at all, the single empty
  // piece is dropped too and the list is empty.
  QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// Returns pdffonts' table as text. Its exit code is not checked, so a failed run yields an empty
// or partial table for the caller's checks.
QString pdfFonts(const QString& file) {
  QProcess p;
  p.start(QStringLiteral("pdffonts"), {file});
  EXPECT_TRUE(p.waitForFinished(60000));
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Takes its own copy and removes every run of white space, newlines included; "상  태" becomes "상태".
// The pattern is static, so it is compiled only once.
QString squeezed(QString text) {
  static const QRegularExpression space(QStringLiteral("\\s+"));
  return text.remove(space);
}

// Returns the original line, not the squeezed one, so callers can still measure column positions
// in it. The first matching line wins, and an empty text matches the first line because every
// string contains the empty string.
QString lineWith(const QString& page, const QString& text) {
  const QString wanted = squeezed(text);
  for (const QString& line : page.split(u'\n'))
    if (squeezed(line).contains(wanted)) return line;
  return {};
}
