/*
 * Builds the shared setup for the inquiry tests. It opens and upgrades the database in the program
 * folder's Data folder, handing it a blank database file from the build folder. It then fills the
 * bank and code tables and the header and detail tables of the three families (Hyun1/Hyun2,
 * Eum1/Eum2, Ilban1/Ilban2) with fixed rows that the tests compare against. rows and exec run SQL
 * on that same connection, and logLines reads back the activity log's file.
 */
#include "tests/client/inquiry/InquiryFixture.h"

#include <gtest/gtest.h>

#include "tests/support/DbRows.h"

// Members are built in the header's declaration order, not the order written here. accounts needs
// kontra and folders, and context stores data, messages, choosers, log and the address of
// accounts, so every one of these must stay declared before context.
InquiryFixture::InquiryFixture()
    : data(home.program() + QStringLiteral("Data/"), binFolder() + QStringLiteral("/BlankDB.bin")),
      folders(Folders::initial(home.program())),
      kontra(binFolder()),
      accounts(kontra, folders),
      context{data, messages, choosers, log, &accounts, home.program(), {}} {
  // The schema is upgraded before any row is inserted. EXPECT rather than ASSERT lets construction
  // go on after a failed open, so each later insert then reports its own failure.
  const db::Status opened = data.openAndUpgrade(data.dataFolder());
  EXPECT_TRUE(opened.ok) << opened.text().toStdString();
  // BankCode takes INSERT OR REPLACE, so existing rows with these ids are overwritten; the other
  // tables take plain INSERT. The detail rows carry the edge cases the tests check: Hyun2 has an
  // 11- and a 12-character account, a cancel code '9' with no CodeF row, a lowercase 'c003' and an
  // earlier date. Eum2 has the codes '05' and '77', and Ilban2 has Gubun 'XX', a '-' balance sign,
  // and Magam '03' and '7'. Document 1 of Hyun1 totals 60000, which matches its details:
  // 10000+20000+30000.
  for (const char* sql : {
           "INSERT OR REPLACE INTO BankCode (Id, Name) VALUES ('11', '가온'), ('20', '우리'), ('04', '국민')",
           "INSERT INTO CodeE (Id, Name) VALUES ('1', '현금입금'), ('2', '대체입금')",
           "INSERT INTO CodeF (Id, Name) VALUES ('0', '정상')",
           "INSERT INTO CodeG (Id, Name) VALUES ('5', '어음입금')",
           "INSERT INTO CodeH (Id, Name) VALUES ('1', '입금취소')",
           "INSERT INTO CodeI (Id, Name) VALUES ('01', '자기앞수표')",
           "INSERT INTO CodeJ (Id, Name) VALUES ('10', '현금입금'), ('13', '현금지급'), ('15', '기산입금')",
           "INSERT INTO CodeK (Id, Name) VALUES ('3', '마감후')",
           // Collections.
           "INSERT INTO Hyun1 (Hyun_id, BankCode, GiganCode, Trade_dt, Trans_dt, Bank_no, Trans_ti, Tot_no, Tot_ok_in_no, "
           "Tot_ok_in_pay, Tot_no_in_no, Tot_no_in_pay, Tot_ok_out_no, Tot_ok_out_pay, Tot_no_out_no, Tot_no_out_pay) VALUES "
           "(1, '11', '90001', '2024-05-16', '2024-05-16', '01100001234567', '10:30:00', 3, 3, 60000, 1, 5000, 0, 0, 0, 0), "
           "(2, '11', '90001', '2024-05-17', '2024-05-17', '01100001234567', '11:00:00', 1, 1, 7000, 0, 0, 0, 0, 0, 0)",
           "INSERT INTO Hyun2 (Hyun_id, Bank_no, Trade_dt, Trade_id, Cancel_id, Custom_id, Gyta_id, Trade_pay, "
           "Trade_after_pay, Samuso, Ip_Name, Bigo) VALUES "
           "(1, '30112345678', '2024-05-16', '1', '0', 'C001', 'G1', 10000, 110000, '0101', '이보담', ''), "
           "(1, '012345678901', '2024-05-16', '2', '9', 'C002', 'G2', 20000, 130000, '0102', '김가온', ''), "
           "(1, '30112345678', '2024-05-15', '1', '0', 'c003', 'G3', 30000, 160000, '0101', '김한결', ''), "
           "(2, '30112345678', '2024-05-17', '1', '0', 'C004', 'G4', 7000, 7000, '0101', '박하늘', '')",
           // Notes receivable.
           "INSERT INTO Eum1 (Note_id, Bank_id, Gygan_id, Trade_dt, Trans_dt, Bank_no, Trans_ti, Tot_no, Tot_ok_in_no, "
           "Tot_ok_in_pay, Tot_tajum1, Jan_pay, Tot_su_ok) VALUES "
           "(1, '11', '90002', '2024-05-16', '2024-05-16', '01100001234567', '10:40:00', 2, 2, 305000, 5000, 900000, 4)",
           "INSERT INTO Eum2 (Note_id, Deal_bank, Deal_ti, Trade_num, CodeA, Trade_pay, Tbank_id1, Tbank_pay1, Cust_id, "
           "Buseo_id, Article_id, Note_out_bank, Note_no, Note_account_dt, CodeB, Name) VALUES "
           "(1, '000101', '09:10:00', '000002', '05', 300000, '01', 5000, 'CU01', 'B1', 'A1', '20', 'N0000001', "
           "'2024-06-30', '01', '최어음'), "
           "(1, '000101', '09:20:00', '000001', '77', 5000, '99', 0, 'CU02', 'B2', 'A2', '98', 'N0000002', "
           "'2024-07-31', '', '정수표')",
           // Passbook.
           "INSERT INTO Ilban1 (Ilban_id, Bank_id, Gigan_id, Trade_dt, Trans_dt, Trans_ti, Day_ip_no, Day_ip_mon, "
           "Kis_ip_no, Kis_Ip_mon, Dang_ji_no, Dang_ji_mon) VALUES "
           "(1, '11', '90003', '2024-05-16', '2024-05-16', '10:50:00', 1, 41000, 1, 15000, 1, 2000)",
           "INSERT INTO Ilban2 (Ilban_id, Trade_num, Gubun, Trade_dt, Kisan_dt, Trade_ti, Samuso, Bank_no, Trade_mon, "
           "Af_Jan_bu, Af_Jan, SuSu, Hyun, Datche, Ta_id1, Ta_mon1, Ip_p_id, Ji_Bank_id, Magam) VALUES "
           "(1, '000004', '15', '2024-05-16', '2024-05-15', '09:00:00', '0101', '30112345678', 15000, '+', 15000, 0, "
           "15000, 0, '01', 0, '가나상사', '11', '03'), "
           "(1, '000003', '13', '2024-05-16', '2024-05-16', '09:10:00', '0101', '30112345678', 20000, '-', 5000, 500, 0, "
           "20000, '', 0, '다라상회', '04', '7'), "
           "(1, '000002', 'XX', '2024-05-16', '1990-01-01', '09:20:00', '0101', '30112345678', 41000, '+', 36000, 0, "
           "41000, 0, '', 0, '가나상사', '11', ''), "
           "(1, '000001', '10', '2024-05-16', '2024-05-16', '09:30:00', '0101', '30112345678', 1000, '+', 37000, 0, "
           "1000, 0, '', 0, '마바산업', '11', '')",
       })
    exec(QString::fromUtf8(sql));
}

// The leading :: calls the free helper rather than this member of the same name. Each result row
// comes back as one string with its fields joined by '|', for example "2|1".
QStringList InquiryFixture::rows(const QString& sql, const db::Params& params) { return ::rows(data.connection(), sql, params); }

void InquiryFixture::exec(const QString& sql, const db::Params& params) {
  // Runs on the same connection the screens' logic uses, so the tests can change the data or add
  // triggers under it.
  const db::Status s = data.connection().exec(sql, params);
  // ASSERT_TRUE inside a void helper returns only from exec, not from the calling test. A failed
  // statement is recorded and the caller carries on.
  ASSERT_TRUE(s.ok) << s.text().toStdString();
}

// Reads the lines of the file the activity log writes to, so the tests can look for the entries
// made for deletions.
QStringList InquiryFixture::logLines() const { return logFileLines(log.fileName()); }
