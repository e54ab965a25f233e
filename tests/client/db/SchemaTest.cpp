// The database a new installation gets: tables, fields, keys, indexes and seeds.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <QDir>
#include <QTemporaryDir>

#include "client/db/Schema.h"
#include "client/db/Seeds.h"
#include "client/db/TDM1.h"
#include "platform/ziparchive/ZipArchive.h"
#include "tests/client/db/DbFixture.h"

namespace {

using db::Connection;
using db::TDM1;

// Splits a space-separated field list. Empty parts are dropped, so a doubled space where literals
// join does no harm.
QStringList words(const char* text) { return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts); }

// Every table in its stored field order after the upgrades.
const std::vector<std::pair<const char*, const char*>>& expectedTables() {
  // Built once and kept for the whole process. Order is significant because fields are compared in
  // stored order, so an upgrade that adds a field puts it last: Tong1 ends at Salary in the blank
  // schema and at GiganID10 here.
  static const std::vector<std::pair<const char*, const char*>> t{
      {"Tong1", "TongID GiganID FileGubun BankCode MoBankNo IcheDate IcheEDate SendDate Pass E1TotNo E1TotMon E1JunNo "
                "E1JunMon E1JoNo E1JoMon E1SucNo E1SucMon Rdate State Stime TotNo TotMoney TOIO DataNo Comment Salary GiganID10"},
      {"Tong21", "TongID GiganID FileGubun BankCode MoBankNo IcheDate IcheEDate SendDate Pass E1TotNo E1TotMon E1JunNo "
                 "E1JunMon E1JoNo E1JoMon E1SucNo E1SucMon Rdate State Stime TotNo TotMoney TOIO DataNo Comment GiganID10"},
      {"Apt1", "AptID GiganID FileGubun BankCode MoBankNo IcheDate IcheEDate SendDate Pass E1TotNo E1TotMon E1JunNo "
               "E1JunMon E1JoNo E1JoMon E1SucNo E1SucMon Rdate State Stime TotNo TotMoney DataNo Bigo GiganID10"},
      {"Tong2", "Tong2ID TongID BankCode BankNo IcheDate IcheMoney IcheYebu ResultID NapbuNo Rdate State Sdate Stime "
                "DataNo Bigo Gubun Kita Salary ResultID4"},
      {"Tong22", "Tong2ID TongID Gubun BankCode BankNo IcheDate IcheMoney IcheYebu ResultID NapbuNo Rdate State Sdate "
                 "Stime DataNo Bigo Kita ResultID4"},
      {"Apt2", "Apt2ID AptID Gubun BankCode BankNo IcheDate IcheMoney IcheYebu ResultID NapbuNo Rdate State Sdate Stime "
               "DataNo Bigo Kita Dong Ho ResultID4"},
      {"GroupTo1", "TongID GroupName GiganID FileGubun BankCode MoBankNo IcheDate IcheEDate SendDate Pass State TotNo "
                   "TotMoney TOIO GiganID10 Salary"},
      {"GroupTo2", "Tong2ID TongID Gubun BankCode BankNo IcheDate IcheMoney IcheYebu ResultID NapbuNo State DataNo Bigo "
                   "Kita Salary ResultID4"},
      {"GroupTo3", "GroupName TongID GiganID FileGubun BankCode MoBankNo IcheDate IcheEDate SendDate Pass State TotNo "
                   "TotMoney TOIO Salary GiganID10"},
      {"GroupTo4", "Tong2ID TongID Gubun BankCode BankNo IcheDate IcheMoney IcheYebu ResultID NapbuNo DataNo Bigo Kita "
                   "State ResultID4"},
      {"GroupAp1", "GroupName AptID GiganID FileGubun BankCode MoBankNo IcheDate IcheEDate SendDate Pass State TotNo "
                   "TotMoney Bigo GiganID10"},
      {"GroupAp2", "Apt2ID AptID Gubun BankCode BankNo IcheDate IcheMoney IcheYebu ResultID NapbuNo State DataNo Bigo "
                   "Kita Dong Ho ResultID4"},
      {"TongRegister", "Giganid Bankcd Bankno NapbuNO Status NAME Autoichedate BanksubCD RequestDate Senddate "
                       "Receivedate ResultCD CheckJumin JuminNO ResultYN FileGubun DisplayBankno"},
      {"Hyun1", "Hyun_id BankCode GiganCode Trade_dt Trans_dt Bank_no Trans_ti Tot_no Tot_ok_in_no Tot_ok_in_pay "
                "Tot_no_in_no Tot_no_in_pay Tot_ok_out_no Tot_ok_out_pay Tot_no_out_no Tot_no_out_pay"},
      {"Hyun2", "HyunData_Id Hyun_id Bank_no Trade_dt Trade_id Cancel_id Custom_id Gyta_id Trade_pay Trade_after_pay "
                "Samuso Ip_Name Bigo"},
      {"Eum1", "Note_id Bank_id Gygan_id Trade_dt Trans_dt Bank_no Trans_ti Tot_no Tot_ok_in_no Tot_ok_in_pay "
               "Tot_no_in_no Tot_no_in_pay Tot_ok_out_no Tot_ok_out_pay Tot_no_out_no Tot_no_out_pay Tot_tajum1 "
               "Tot_tajum2 Tot_tajum3 Jan_pay Jan_pay_ok Jan_pay_no Tot_su_ok Tot_su_no"},
      {"Eum2", "Notesub_id Note_id Deal_bank Deal_ti Trade_num CodeA Trade_pay Tbank_id1 Tbank_pay1 Tbank_id2 "
               "Tbank_pay2 Tbank_id3 Tbank_pay3 Cust_id Buseo_id Article_id Note_out_bank Note_no Note_account_dt CodeB "
               "Before_bank Before_dt Befor_no Name Bigo"},
      {"Ilban1", "Ilban_id Bank_id Gigan_id Trade_dt Trans_dt Trans_ti Day_ip_no Day_ip_mon Day_mo_no Day_mo_mon "
                 "Kis_ip_no Kis_Ip_mon Kis_no_no Kis_no_mon Dang_ji_no Dang_ji_mon Dang_mo_no Dang_mo_mon Kis_ji_no "
                 "Kis_ji_mon Kis_jino_no Kis_jino_mon"},
      {"Ilban2", "IlbanData_id Ilban_id Gubun Trade_dt Kisan_dt Trade_ti Samuso Bank_no Trade_mon Af_Jan_bu Af_Jan SuSu "
                 "Hyun Datche Ta_id1 Ta_mon1 Ta_id2 Ta_mon2 Ip_p_id Ji_Bank_id Magam Trade_num Bigo"},
      {"TongConv", "Name Len BankCodeS BankCodeN NameS NameN BankNoS BankNoN IcheDateS IcheDateN IcheMoneyS IcheMoneyN "
                   "NapbuNoS NapbuNoN ChunDateS ChunDateN KitaS KitaN"},
      {"AptConv", "Name Len DongS DongN HoS HoN NameS NameN BankCodeS BankCodeN BankNoS BankNoN IcheMoneyS IcheMoneyN "
                  "IcheDateS IcheDateN NapbuNoS NapbuNoN BankNameS BankNameN GubunS GubunN"},
      {"TongRegisterConv", "NAME LEN FIELD1S FIELD1N FIELD2S FIELD2N FIELD3S FIELD3N FIELD4S FIELD4N FIELD5S FIELD5N "
                           "FIELD6S FIELD6N FIELD7S FIELD7N FIELD8S FIELD8N FIELD9S FIELD9N FIELD10S FIELD10N"},
      {"UserCode", "Name JAID CHID TOID TOID2 APID JAIN JAOUT JAPASS JABCODE SUSININ SUSINOUT SIID SIPASS SIBCODE SUCHIN "
                   "SUCHOUT CHPASS CHBCODE TONGIN TONGOUT TOPASS TOBCODE BankNoT1 TONG2IN TONG2OUT TO2PASS TO2BCODE "
                   "BankNoT2 APIN APOUT APPASS APBCODE HY1 HY2 HY3 Mask Rec TOIO TRegisterIN TRegisterOUT TOID10 "
                   "TOID210 APID10"},
      {"BankCode", "Id Name MoneyLaw JuminCheck SENDVERSION"},
      {"CodeE", "Id Name"}, {"CodeF", "Id Name"}, {"CodeG", "Id Name"}, {"CodeH", "Id Name"},
      {"CodeI", "Id Name"}, {"CodeJ", "Id Name"}, {"CodeK", "Id Name"}, {"CodeO", "Id Name"},
      {"CodeP", "Id Name"}, {"CodeS", "Id Name"}, {"CodeT", "Id Name"}, {"CodeV", "Id Name"},
  };
  return t;
}

// The columns of every index of a table, each index as "name:col,col".
QStringList indexesOf(Connection& c, const QString& table) {
  return rows(c,
              QStringLiteral("SELECT il.name || ':' || (SELECT group_concat(name, ',') FROM "
                             "(SELECT ii.name FROM pragma_index_info(il.name) ii ORDER BY ii.seqno)) "
                             "FROM pragma_index_list(:t) il ORDER BY il.name"),
              {{QStringLiteral(":t"), table}});
}

// The upgrade runs once for the whole suite. The temporary home sits behind a static pointer so it
// lives until TearDownTestSuite deletes it. All tests share that one database, so a test that
// writes must remove its rows again.
class DbSchema : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = new QTemporaryDir;
    data_ = home_->filePath(QStringLiteral("Data/"));
    // The module lives only for this function; tests reach the database through their own
    // connection.
    TDM1 module(data_, blankArchive());
    const db::Status s = module.openAndUpgrade(data_);
    ASSERT_TRUE(s.ok) << s.text().toStdString();
  }
  static void TearDownTestSuite() { delete home_; }
  // Each test opens its own connection on the shared file.
  void SetUp() override { ASSERT_TRUE(c.open(TDM1::databaseFile(data_)).ok); }

  static QTemporaryDir* home_;
  static QString data_;
  Connection c{QStringLiteral("test")};
};
QTemporaryDir* DbSchema::home_ = nullptr;
QString DbSchema::data_;

// Checked in both directions. Each listed table has exactly these fields in this order, and the
// database holds no table beyond the list and sqlite_sequence.
TEST_F(DbSchema, EveryTableHasItsFieldsInStoredOrder) {
  QStringList expectedNames;
  for (const auto& [table, fields] : expectedTables()) {
    expectedNames << QString::fromUtf8(table);
    // fieldNames is compared as a whole list, so a field that is missing, extra or moved fails.
    EXPECT_EQ(c.fieldNames(QString::fromUtf8(table)), words(fields)) << table;
  }
  // Both sides use the same case-insensitive order, so the two lists compare item by item.
  expectedNames.sort(Qt::CaseInsensitive);
  EXPECT_EQ(rows(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' "
                                   "ORDER BY name COLLATE NOCASE")),
            expectedNames);
  // The data folder holds the database and nothing else once the sequence is done.
  EXPECT_EQ(QDir(data_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"FbTarn.db"});
}

TEST_F(DbSchema, NamedIndexesAndKeysExist) {
  // (table, name the screens select, fields); an empty name: selected by its fields only.
  const std::vector<std::tuple<const char*, const char*, const char*>> expected{
      {"Tong2", "TongID2", "TongID"},
      {"Tong2", "", "TongID,Gubun"},
      {"Tong2", "", "TongID,BankCode,BankNo"},
      {"Tong22", "TongID2", "TongID"},
      {"Tong22", "", "TongID,Gubun"},
      {"Tong22", "", "TongID,BankCode,BankNo"},
      {"Apt2", "AptID2", "AptID"},
      {"Apt2", "", "AptID,BankCode,BankNo"},
      {"Apt2", "", "AptID,Dong,Ho"},
      {"Apt2", "", "AptID,Bigo"},
      {"GroupTo2", "GrpToID2", "TongID"},
      {"GroupTo4", "GrpToID2", "TongID"},
      {"GroupAp2", "GrpApID2", "AptID"},
      {"TongRegister", "TongRegister_PK_IDX1", "Status,Bankcd,Bankno"},
      {"TongRegister", "TongRegister_PK_IDX2", "Status,Senddate"},
      {"TongRegister", "", "Giganid,Bankcd,Bankno,NapbuNO"},  // the primary key
      {"TongRegisterConv", "", "NAME"},
      {"Hyun2", "hyunix1", "Hyun_id"},
      {"Hyun2", "", "Hyun_id,Trade_dt"},
      {"Hyun2", "", "Hyun_id,Bank_no"},
      {"Hyun2", "", "Hyun_id,Ip_Name"},
      {"Eum2", "eum2ix1", "Note_id"},
      {"Eum2", "", "Note_id,Trade_num"},
      {"Eum2", "", "Note_id,Note_no"},
      {"Eum2", "", "Note_id,Cust_id"},
      {"Ilban2", "ilbanix1", "Ilban_id"},
      {"Ilban2", "", "Ilban_id,Trade_num"},
      {"Ilban2", "", "Ilban_id,Trade_dt"},
      {"Ilban2", "", "Ilban_id,Ip_p_id"},
      {"Ilban2", "", "Ilban_id,Bank_no"},
      {"UserCode", "TOIDIX", "TOID10"},
      {"UserCode", "TOID2IX", "TOID210"},
      {"UserCode", "APIDIX", "APID10"},
      {"UserCode", "", "Name"},
      {"TongConv", "", "Name"},
      {"AptConv", "", "Name"},
      {"BankCode", "", "Id"},
      {"CodeP", "", "Id"},
  };
  // An expected entry is met by an index whose columns equal the listed fields in key order. Its
  // name must be the listed name, or that name prefixed by the table and an underscore, or
  // anything when the listed name is empty, as with SQLite's own key indexes.
  for (const auto& [table, name, fields] : expected) {
    const QString t = QString::fromUtf8(table), n = QString::fromUtf8(name), f = QString::fromUtf8(fields);
    bool found = false;
    for (const QString& index : indexesOf(c, t)) {
      const QString indexName = index.section(u':', 0, 0), indexFields = index.section(u':', 1);
      if (indexFields != f) continue;
      // For example, Tong2 with TongID2 accepts an index named TongID2 or Tong2_TongID2.
      if (n.isEmpty() || indexName == n || indexName == t + u'_' + n) found = true;
    }
    // On failure every index of the table is printed.
    EXPECT_TRUE(found) << table << " " << name << " (" << fields << "): " << indexesOf(c, t).join(u' ').toStdString();
    if (!n.isEmpty()) {
      // db::indexFields resolves the name the screens select to its fields. It must agree with the
      // index actually present in the store.
      EXPECT_EQ(db::indexFields(t, n).join(u','), f) << table << " " << name;
    }
  }
  // Each summary table's DefaultNdx must resolve to some fields; which fields is not checked here.
  for (const char* summary : {"Hyun1", "Eum1", "Ilban1"})
    EXPECT_FALSE(db::indexFields(QString::fromUtf8(summary), QStringLiteral("DefaultNdx")).isEmpty()) << summary;
  // The primary key's name resolves to the same four fields as the unnamed key entry above.
  EXPECT_EQ(db::indexFields(QStringLiteral("TongRegister"), QStringLiteral("TongRegister_PK")).join(u','),
            QStringLiteral("Giganid,Bankcd,Bankno,NapbuNO"));
}

// Every per-row lookup of the screens, imports, generators and processors goes through an index:
// the store's plan never scans the whole table.
TEST_F(DbSchema, PerRowLookupsUseAnIndex) {
  // Only the plan is read, so the statements need no matching rows; the constant values just
  // complete the statements.
  const char* lookups[] = {
      "SELECT MAX(TongID) FROM Tong1", "SELECT MAX(TongID) FROM Tong21", "SELECT MAX(AptID) FROM Apt1",
      "SELECT MAX(Hyun_ID) FROM Hyun1", "SELECT MAX(Note_ID) FROM Eum1", "SELECT MAX(Ilban_ID) FROM Ilban1",
      "SELECT MAX(TongID) FROM GroupTo1", "SELECT MAX(TongID) FROM GroupTo3", "SELECT MAX(AptID) FROM GroupAp1",
      // the batch key of results, and the details of a batch by sequence number
      "SELECT * FROM Tong1 WHERE DataNo = 1 AND Stime = '09:30:00'",
      "SELECT * FROM Tong21 WHERE DataNo = 1 AND Stime = '09:30:00'",
      "SELECT * FROM Apt1 WHERE DataNo = 1 AND Stime = '09:30:00'",
      "SELECT * FROM Tong2 WHERE TongID = 1 AND DataNo = 7", "SELECT * FROM Tong22 WHERE TongID = 1 AND DataNo = 7",
      "SELECT * FROM Apt2 WHERE AptID = 1 AND DataNo = 7",
      "SELECT * FROM Tong2 WHERE TongID = 1 ORDER BY TongID", "SELECT * FROM GroupTo2 WHERE TongID = 1",
      "SELECT * FROM GroupTo4 WHERE TongID = 1", "SELECT * FROM GroupAp2 WHERE AptID = 1",
      "SELECT Gubun FROM Tong22 WHERE TongID = '1' AND State = 1 GROUP BY Gubun",
      "SELECT Count(*) FROM Tong1 WHERE GiganID10 = 'A'", "SELECT Count(*) FROM Tong21 WHERE GiganID10 = 'A'",
      "SELECT Count(*) FROM Apt1 WHERE GiganID10 = 'A'",
      // the consent register: entry check and per-detail check; consent results
      "SELECT Status FROM TongRegister WHERE GIGANID = 'A' AND BANKCD = '11' AND BANKNO = '1' AND NAPBUNO = '1'",
      "SELECT * FROM TongRegister WHERE Giganid = 'A' AND Bankcd = '11' AND DisplayBankno = '1' AND NapbuNO = '1'",
      "SELECT * FROM TongRegister WHERE Status = 0",
      // the livestock-cooperative conversion, one statement per line of the answer
      "UPDATE Apt2 SET BankCode = '11', BankNo = '1' WHERE BankCode = '16' AND BankNo = '2'",
      // received documents: a repeated document, the details of a document
      "SELECT * FROM Hyun1 WHERE GiganCode = 'A' AND Trans_dt = '2008-11-05' AND Trans_ti = '09:30:00' AND Bank_no = '1'",
      "SELECT * FROM Eum1 WHERE Gygan_id = 'A' AND Trans_dt = '2008-11-05' AND Trans_ti = '09:30:00' AND Bank_no = '1'",
      "SELECT * FROM Ilban1 WHERE Gigan_id = 'A' AND Trans_dt = '2008-11-05' AND Trans_ti = '09:30:00'",
      "SELECT * FROM Hyun2 WHERE Hyun_id = 1", "SELECT * FROM Eum2 WHERE Note_id = 1",
      "SELECT * FROM Ilban2 WHERE Ilban_id = 1",
      // institutions by code, codes by id, fund kinds by name
      "SELECT * FROM UserCode WHERE TOID10 = 'A'", "SELECT * FROM UserCode WHERE TOID210 = 'A'",
      "SELECT * FROM UserCode WHERE APID10 = 'A'", "SELECT * FROM BankCode WHERE Id = '11'",
      "SELECT * FROM CodeP WHERE Id = '0000'", "SELECT * FROM CodeV WHERE Name = 'A'",
      "SELECT * FROM CodeT WHERE Id = '01'",
  };
  for (const char* sql : lookups) {
    // rows() joins a result's columns with |, as the dumps show. A plan row holds id, parent, an
    // unused column and the step text, so section 3 onward is the step text.
    const QStringList plan = rows(c, QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromUtf8(sql));
    // An empty plan would pass the loop below without any check.
    ASSERT_FALSE(plan.isEmpty()) << sql;
    for (const QString& step : plan) {
      const QString detail = step.section(u'|', 3);
      // A step starting with SCAN but lacking INDEX reads the whole table and fails the test.
      // SEARCH steps, and SCAN steps that use an index or covering index, pass. For example, SCAN
      // Tong1 fails and SEARCH Tong1 USING INDEX passes.
      EXPECT_FALSE(detail.startsWith(QStringLiteral("SCAN")) && !detail.contains(QStringLiteral("INDEX")))
          << sql << " -> " << detail.toStdString();
    }
  }
}

// Compares the seed rows of the new database against fixed values. Seeds come from the upgrade,
// not from the blank archive, whose tables are all empty.
TEST_F(DbSchema, NewDatabaseIsSeeded) {
  // Starter banks; the partner bank's own codes exchange consent applications.
  const QStringList banks = rows(c, QStringLiteral("SELECT Id, Name, MoneyLaw, JuminCheck, SENDVERSION FROM BankCode ORDER BY Id"));
  // Ordered by Id as text. These 25 rows are the count the data-module test starts from.
  const QStringList expectedBanks{
      "03|기업|0|0|0",       "04|국민|0|0|0",       "05|외환|0|0|0",     "07|수협|0|0|0",     "10|가온중앙회|1|1|1",
      "11|가온중앙회|1|1|1", "12|단위가온|1|1|1",   "13|단위가온|1|1|1", "14|단위가온|1|1|1", "15|단위가온|1|1|1",
      "16|축협|0|0|0",       "20|우리|0|0|0",       "21|조흥|0|0|0",     "23|제일|0|0|0",     "26|신한|0|0|0",
      "27|씨티|0|0|0",       "31|대구|0|0|0",       "32|부산|0|0|0",     "35|제주|0|0|0",     "37|전북|0|0|0",
      "39|경남|0|0|0",       "48|신협|0|0|0",       "71|우체국|0|0|0",   "81|하나|0|0|0",     "88|신한|0|0|0"};
  EXPECT_EQ(banks, expectedBanks);

  const QStringList codes = rows(c, QStringLiteral("SELECT Id, Name FROM CodeP ORDER BY rowid"));
  // CodeP is read in insertion (rowid) order. Index 16 here is rowid 17, the row the command-line
  // test finds in its dump.
  ASSERT_EQ(codes.size(), 59);
  EXPECT_EQ(codes.first(), QStringLiteral("0|정상"));
  EXPECT_EQ(codes[4], QStringLiteral("12|CMS계좌또는 국민주계좌"));
  EXPECT_EQ(codes[16], QStringLiteral("0000|정상처리"));
  // A code whose name is a single blank keeps that blank; it is not emptied or set to null.
  EXPECT_EQ(codes[40], QStringLiteral("1007| "));
  EXPECT_EQ(codes[54], QStringLiteral("2015|이중신청(동일 납부자번호&상이계좌)"));
  EXPECT_EQ(codes.last(), QStringLiteral("2088|기타오류(은행확인필요)"));

  // The starter codes: enough to enter a batch and to read the bank's documents at once.
  EXPECT_EQ(rows(c, QStringLiteral("SELECT Id, Name FROM CodeS ORDER BY Id")), (QStringList{"N|불능", "X|오류", "Y|정상", "Z|미처리"}));
  EXPECT_EQ(rows(c, QStringLiteral("SELECT Id, Name FROM CodeV ORDER BY Id")),
            (QStringList{"01|급여", "02|상여금", "03|제수당", "04|기타"}));
  EXPECT_EQ(rows(c, QStringLiteral("SELECT Id, Name FROM CodeT ORDER BY Id")),
            (QStringList{"01|관리비", "02|회비", "03|수업료", "04|보험료", "05|기타"}));
  // Only three of CodeJ's rows are sampled.
  EXPECT_EQ(rows(c, QStringLiteral("SELECT Id, Name FROM CodeJ WHERE Id IN ('10', '17', '26') ORDER BY Id")),
            (QStringList{"10|입금", "17|기산입금정정", "26|기산지급취소"}));
  // The remaining code tables only need to hold at least one row each.
  for (const char* table : {"CodeE", "CodeF", "CodeG", "CodeH", "CodeI", "CodeK", "CodeO"})
    EXPECT_NE(rows(c, QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))), QStringList{"0"}) << table;
  // A name the code dialog would refuse (symbols, blanks) the bank could not process either.
  for (const db::StarterTable& starter : db::starterCodeTables())
    for (const db::CodeRow& row : starter.rows)
      EXPECT_FALSE(QString::fromUtf8(row.name).contains(QRegularExpression(QStringLiteral("[ -/:-@\\[-`{-~]")))) << row.name;
  // TongRegisterConv gets exactly one layout row, compared as a whole line. The table itself comes
  // from the upgrades, since the blank schema lacks it.
  EXPECT_EQ(rows(c, QStringLiteral("SELECT * FROM TongRegisterConv")),
            QStringList{"출금동의|0|1|6|8|10|18|2|25|14|39|14|53|13|66|8|74|2|88|6|94|1"});
  // Working and user tables start empty. StoreRefusesValuesInTheWrongForm deletes what it adds to
  // these tables, so this check holds in either run order.
  for (const char* empty : {"Tong1", "Tong2", "TongRegister", "UserCode", "TongConv"})
    EXPECT_EQ(rows(c, QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(empty))), QStringList{"0"}) << empty;
}

TEST_F(DbSchema, StoreRefusesValuesInTheWrongForm) {
  // Describes one insert: the field, the bound value, whether the store must take it, and the text
  // rows() reads back when it does.
  struct Case {
    const char* field;
    QVariant value;
    bool accepted;
    const char* stored;
  };
  // Dates are stored as ISO date text, whether bound as a QDate or as text already in that form.
  // Other layouts, an impossible February 30 and an empty string are refused, while a null QDate
  // stores NULL, read back as <null>. A whole double such as 1500.0 stores 1500, but 1500.5 and
  // grouped digits are refused; State refuses 40000 and DataNo refuses 2 to the 40th.
  const Case cases[] = {
      {"IcheDate", QDate(2008, 11, 5), true, "2008-11-05"},
      {"IcheDate", QStringLiteral("2008-11-05"), true, "2008-11-05"},
      {"IcheDate", QStringLiteral("05.11.2008"), false, ""},
      {"IcheDate", QStringLiteral("20081105"), false, ""},
      {"IcheDate", QStringLiteral("2008-02-30"), false, ""},
      {"IcheDate", QStringLiteral(""), false, ""},
      {"IcheDate", QVariant(QMetaType::fromType<QDate>()), true, "<null>"},
      {"Stime", QTime(9, 30, 5), true, "09:30:05"},
      {"Stime", QStringLiteral("093005"), false, ""},
      {"TotMoney", qint64(1234567), true, "1234567"},
      {"TotMoney", 1500.0, true, "1500"},
      {"TotMoney", 1500.5, false, ""},
      {"TotMoney", QStringLiteral("1,500"), false, ""},
      {"State", 3, true, "3"},
      {"State", 40000, false, ""},
      {"State", QStringLiteral("x"), false, ""},
      {"DataNo", qint64(1) << 40, false, ""},
  };
  // Each case takes a new TongID even when it is refused, so keys never repeat and no refusal
  // comes from a key clash.
  int id = 1;
  for (const Case& k : cases) {
    const QString field = QString::fromUtf8(k.field);
    const db::Status s = c.exec(QStringLiteral("INSERT INTO Tong1 (TongID, %1) VALUES (:id, :v)").arg(field),
                                {{QStringLiteral(":id"), id}, {QStringLiteral(":v"), k.value}});
    // On a mismatch, the store's message is printed with the field and value.
    EXPECT_EQ(s.ok, k.accepted) << k.field << " " << k.value.toString().toStdString() << " " << s.text().toStdString();
    // The value is read back only when the insert succeeded as required; a wrongly accepted value
    // has already failed the check above.
    if (s.ok && k.accepted) {
      EXPECT_EQ(rows(c, QStringLiteral("SELECT %1 FROM Tong1 WHERE TongID = :id").arg(field), {{QStringLiteral(":id"), id}}),
                QStringList{QString::fromUtf8(k.stored)})
          << k.field;
    }
    ++id;
  }
  // Timestamps and logical values of the consent register.
  EXPECT_TRUE(c.exec(QStringLiteral("INSERT INTO TongRegister (Giganid, Bankcd, Bankno, NapbuNO, RequestDate, CheckJumin) "
                                    "VALUES ('A', '11', '1', '1', :t, :b)"),
                     {{QStringLiteral(":t"), QDateTime(QDate(2008, 11, 21), QTime(14, 5, 0))}, {QStringLiteral(":b"), true}})
                  .ok);
  // A QDateTime is stored with a space between date and time and with whole seconds; true is
  // stored as 1.
  EXPECT_EQ(rows(c, QStringLiteral("SELECT RequestDate, CheckJumin FROM TongRegister")), QStringList{"2008-11-21 14:05:00|1"});
  // Timestamps with the ISO T separator are refused, and so are logical values given as the text
  // TRUE.
  EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO TongRegister (Giganid, Bankcd, Bankno, NapbuNO, RequestDate) "
                                     "VALUES ('A', '11', '2', '1', '2008-11-21T14:05:00')"))
                   .ok);
  EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO TongRegister (Giganid, Bankcd, Bankno, NapbuNO, ResultYN) "
                                     "VALUES ('A', '11', '3', '1', 'TRUE')"))
                   .ok);
  // One payer per institution, bank, account and payer number; the key fields are required.
  EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO TongRegister (Giganid, Bankcd, Bankno, NapbuNO) VALUES ('A', '11', '1', '1')")).ok);
  // The line above repeats the four key values of the row stored earlier and is refused. Here
  // NapbuNO is left out, and the insert is also refused.
  EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO TongRegister (Giganid, Bankcd, Bankno) VALUES ('A', '11', '9')")).ok);
  // A second code, a second institution of the same name, a second layout of the same name.
  EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO BankCode (Id, Name) VALUES ('11', 'again')")).ok);
  // UserCode and TongConv each take a given name only once. A second row with the same name is
  // refused, even with a different Len.
  EXPECT_TRUE(c.exec(QStringLiteral("INSERT INTO UserCode (Name) VALUES ('기관')")).ok);
  EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO UserCode (Name) VALUES ('기관')")).ok);
  EXPECT_TRUE(c.exec(QStringLiteral("INSERT INTO TongConv (Name, Len) VALUES ('급여', 100)")).ok);
  EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO TongConv (Name, Len) VALUES ('급여', 120)")).ok);
  // The suite shares one database, so the rows accepted above are removed, and the seeded check
  // expects these four tables empty. The refused BankCode row needs no cleanup.
  c.exec(QStringLiteral("DELETE FROM Tong1"));
  c.exec(QStringLiteral("DELETE FROM TongRegister"));
  c.exec(QStringLiteral("DELETE FROM UserCode"));
  c.exec(QStringLiteral("DELETE FROM TongConv"));
}

// Opens the archive itself rather than an upgraded copy. It must hold one entry, FbTarn.db, with
// the schema from before any upgrade and no rows.
TEST(DbBlank, BlankArchiveHoldsTheOriginalSchemaWithoutRows) {
  const ziparchive::Result entries = ziparchive::entries(blankArchive());
  ASSERT_TRUE(entries.ok) << entries.error.toStdString();
  EXPECT_EQ(entries.files, QStringList{"FbTarn.db"});
  QTemporaryDir dir;
  ASSERT_TRUE(ziparchive::extractAll(blankArchive(), dir.path()).ok);
  Connection c(QStringLiteral("blank"));
  ASSERT_TRUE(c.open(dir.filePath(QStringLiteral("FbTarn.db"))).ok);
  // Both consent-register tables come only from the upgrades.
  EXPECT_FALSE(c.hasTable(QStringLiteral("TongRegister")));
  EXPECT_FALSE(c.hasTable(QStringLiteral("TongRegisterConv")));
  // Each table's last field in the blank schema; the upgrades append after these. For example,
  // Tong1 ends at Salary here and at GiganID10 once upgraded.
  const std::pair<const char*, const char*> lastFields[] = {
      {"Tong1", "Salary"},   {"Tong21", "Comment"}, {"Apt1", "Bigo"},     {"Tong2", "Salary"},
      {"Tong22", "Kita"},    {"Apt2", "Ho"},        {"GroupTo1", "Salary"}, {"GroupTo2", "Salary"},
      {"GroupTo3", "Salary"}, {"GroupTo4", "State"}, {"GroupAp1", "Bigo"}, {"GroupAp2", "Ho"},
      {"UserCode", "TOIO"},  {"BankCode", "Name"},
  };
  for (const auto& [table, last] : lastFields)
    EXPECT_EQ(c.fieldNames(QString::fromUtf8(table)).last(), QString::fromUtf8(last)) << table;
  // 34 tables: the 36 listed for the upgraded database, minus TongRegister and TongRegisterConv.
  EXPECT_EQ(rows(c, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'")),
            QStringList{"34"});
  for (const QString& table :
       rows(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'")))
    EXPECT_EQ(rows(c, QStringLiteral("SELECT count(*) FROM %1").arg(table)), QStringList{"0"}) << table.toStdString();
  // The file reports the rollback journal mode delete rather than WAL, which SQLite records in the
  // file itself.
  EXPECT_EQ(rows(c, QStringLiteral("PRAGMA journal_mode")), QStringList{"delete"});
}

}  // namespace
