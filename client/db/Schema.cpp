// The tables of the local database (SQLite).
//
// How the field types of the tables map to SQLite. Every value comes in through a bound
// parameter; the CHECK constraints make the store refuse a value in the wrong form instead of
// keeping it, so a fault in a screen or a processor shows at once and never reaches a document.
//
//   text n         VARCHAR(n)   TEXT affinity. n is the limit in CP949 bytes (a Hangul syllable
//                               takes two); the entry checks and the record writers hold it, the
//                               store does not cut. Empty text may be stored as '' or NULL:
//                               select empty values with COALESCE(f, '') = '', filled ones
//                               with f <> ''.
//   short integer  SMALLINT     an integer from -32768 to 32767
//   integer        INTEGER      a 32-bit integer; a header identifier is the table's
//                               INTEGER PRIMARY KEY (next identifier = MAX + 1 through it)
//   autoincrement  INTEGER PRIMARY KEY AUTOINCREMENT  (never handed out twice)
//   money          MONEY        NUMERIC affinity, whole won: stored as an integer
//   date           DATE         text 'YYYY-MM-DD', a real calendar date
//   time           TIME         text 'HH:MM:SS'
//   timestamp      TIMESTAMP    text 'YYYY-MM-DD HH:MM:SS'
//   logical        BOOLEAN      0 or 1
//
// An empty date, time, number or logical value is NULL. Table and field names are the stored
// names; SQLite matches them without regard to case, as the screens' SQL expects.

#include "client/db/Schema.h"

#include <QHash>

namespace db {
namespace {

FieldDef T(const char* name, int size) { return {QString::fromLatin1(name), FieldType::Text, size}; }
// K is T with notNull set, used for key fields: SQLite lets NULL into a PRIMARY KEY column that is
// not an INTEGER PRIMARY KEY unless NOT NULL is given, and rows with NULL in a key would not clash
// with each other.
FieldDef K(const char* name, int size) { return {QString::fromLatin1(name), FieldType::Text, size, true}; }
FieldDef S(const char* name) { return {QString::fromLatin1(name), FieldType::Short}; }
FieldDef I(const char* name) { return {QString::fromLatin1(name), FieldType::Integer}; }
FieldDef A(const char* name) { return {QString::fromLatin1(name), FieldType::AutoInc}; }
FieldDef M(const char* name) { return {QString::fromLatin1(name), FieldType::Money}; }
FieldDef D(const char* name) { return {QString::fromLatin1(name), FieldType::Date}; }
FieldDef Tm(const char* name) { return {QString::fromLatin1(name), FieldType::Time}; }
FieldDef Ts(const char* name) { return {QString::fromLatin1(name), FieldType::Timestamp}; }
FieldDef L(const char* name) { return {QString::fromLatin1(name), FieldType::Logical}; }

// Turns literal names into a QStringList in the same order; used for primary keys, index fields
// and the list of selected names.
QStringList keys(std::initializer_list<const char*> names) {
  QStringList out;
  for (const char* n : names) out << QString::fromLatin1(n);
  return out;
}

// Leaves primaryName empty; the two upgrade tables set it afterwards. An empty primaryKey makes
// createTableSql write no PRIMARY KEY clause.
TableDef table(const char* name, std::vector<FieldDef> fields, QStringList primaryKey = {}) {
  return TableDef{QString::fromLatin1(name), std::move(fields), std::move(primaryKey), {}};
}

// Batch headers: Tong1 (deposit), Tong21 (withdrawal), Apt1 (apartment); GiganID10 comes with
// the upgrade.
std::vector<FieldDef> headerFields(const char* id, bool apartment, bool salary) {
  // The 22 fields shared by the three headers, with id first and as the key. Traced: Tong1
  // (salary) adds TOIO, DataNo, Comment, Salary for 26 fields, Tong21 adds the first three for 25,
  // and Apt1 adds DataNo, Bigo for 24.
  std::vector<FieldDef> f{I(id),          T("GiganID", 8), T("FileGubun", 2), T("BankCode", 2), T("MoBankNo", 15),
                          D("IcheDate"),  D("IcheEDate"),  D("SendDate"),     T("Pass", 8),     I("E1TotNo"),
                          M("E1TotMon"),  I("E1JunNo"),    M("E1JunMon"),     I("E1JoNo"),      M("E1JoMon"),
                          I("E1SucNo"),   M("E1SucMon"),   D("Rdate"),        S("State"),       Tm("Stime"),
                          I("TotNo"),     M("TotMoney")};
  // The apartment branch ignores salary, so an apartment header gets no Salary field whatever is
  // passed.
  if (apartment) {
    f.insert(f.end(), {I("DataNo"), T("Bigo", 20)});
  } else {
    f.insert(f.end(), {I("TOIO"), I("DataNo"), T("Comment", 80)});
    if (salary) f.push_back(I("Salary"));
  }
  return f;
}

// Built once for blankTables, in creation order. Detail tables carry an autoincrement field and no
// primaryKey, because SQLite allows one primary key per table and the AUTOINCREMENT column already
// is it; they share TongID or AptID with their header without a declared foreign key.
std::vector<TableDef> makeBlankTables() {
  std::vector<TableDef> t;
  // Transfer batches.
  t.push_back(table("Tong1", headerFields("TongID", false, true), keys({"TongID"})));
  t.push_back(table("Tong2", {A("Tong2ID"), I("TongID"), T("BankCode", 2), T("BankNo", 15), D("IcheDate"), M("IcheMoney"),
                              T("IcheYebu", 1), T("ResultID", 2), T("NapbuNo", 24), D("Rdate"), S("State"), D("Sdate"),
                              Tm("Stime"), I("DataNo"), T("Bigo", 20), T("Gubun", 2), T("Kita", 20), I("Salary")}));
  t.push_back(table("Tong21", headerFields("TongID", false, false), keys({"TongID"})));
  // Tong22 has Tong2's fields except Salary, with Gubun moved to third place.
  t.push_back(table("Tong22", {A("Tong2ID"), I("TongID"), T("Gubun", 2), T("BankCode", 2), T("BankNo", 15), D("IcheDate"),
                               M("IcheMoney"), T("IcheYebu", 1), T("ResultID", 2), T("NapbuNo", 24), D("Rdate"), S("State"),
                               D("Sdate"), Tm("Stime"), I("DataNo"), T("Bigo", 20), T("Kita", 20)}));
  t.push_back(table("Apt1", headerFields("AptID", true, false), keys({"AptID"})));
  t.push_back(table("Apt2", {A("Apt2ID"), I("AptID"), T("Gubun", 2), T("BankCode", 2), T("BankNo", 15), D("IcheDate"),
                             M("IcheMoney"), T("IcheYebu", 1), T("ResultID", 2), T("NapbuNo", 24), D("Rdate"), S("State"),
                             D("Sdate"), Tm("Stime"), I("DataNo"), T("Bigo", 20), T("Kita", 20), T("Dong", 5), T("Ho", 5)}));
  // Batch templates. GroupTo1 and GroupTo3 carried a salary kind before the upgrade rebuilt it.
  const std::vector<FieldDef> templateMiddle{T("GiganID", 8), T("FileGubun", 2), T("BankCode", 2), T("MoBankNo", 15),
                                             D("IcheDate"),   D("IcheEDate"),  D("SendDate"),     T("Pass", 8),
                                             S("State"),      I("TotNo"),      M("TotMoney")};
  {
    // GroupTo3 holds the same fields as GroupTo1, but here TongID comes first and there GroupName
    // does. Fields are stored in vector order, so the two tables' columns sit in different
    // positions for a SELECT *.
    std::vector<FieldDef> f{I("TongID"), T("GroupName", 20)};
    f.insert(f.end(), templateMiddle.begin(), templateMiddle.end());
    f.insert(f.end(), {I("TOIO"), I("Salary")});
    t.push_back(table("GroupTo1", f, keys({"TongID"})));
  }
  t.push_back(table("GroupTo2", {A("Tong2ID"), I("TongID"), T("Gubun", 2), T("BankCode", 2), T("BankNo", 15), D("IcheDate"),
                                 M("IcheMoney"), T("IcheYebu", 1), T("ResultID", 2), T("NapbuNo", 24), S("State"),
                                 I("DataNo"), T("Bigo", 20), T("Kita", 20), I("Salary")}));
  {
    std::vector<FieldDef> f{T("GroupName", 20), I("TongID")};
    f.insert(f.end(), templateMiddle.begin(), templateMiddle.end());
    f.insert(f.end(), {I("TOIO"), I("Salary")});
    t.push_back(table("GroupTo3", f, keys({"TongID"})));
  }
  t.push_back(table("GroupTo4", {A("Tong2ID"), I("TongID"), T("Gubun", 2), T("BankCode", 2), T("BankNo", 15), D("IcheDate"),
                                 M("IcheMoney"), T("IcheYebu", 1), T("ResultID", 2), T("NapbuNo", 24), I("DataNo"),
                                 T("Bigo", 20), T("Kita", 20), S("State")}));
  {
    std::vector<FieldDef> f{T("GroupName", 20), I("AptID")};
    f.insert(f.end(), templateMiddle.begin(), templateMiddle.end());
    // GroupAp1 ends with Bigo where the other templates have TOIO and Salary.
    f.push_back(T("Bigo", 20));
    t.push_back(table("GroupAp1", f, keys({"AptID"})));
  }
  t.push_back(table("GroupAp2", {A("Apt2ID"), I("AptID"), T("Gubun", 2), T("BankCode", 2), T("BankNo", 15), D("IcheDate"),
                                 M("IcheMoney"), T("IcheYebu", 1), T("ResultID", 2), T("NapbuNo", 24), S("State"),
                                 I("DataNo"), T("Bigo", 20), T("Kita", 20), T("Dong", 5), T("Ho", 5)}));
  // Received account data.
  t.push_back(table("Hyun1", {I("Hyun_id"), T("BankCode", 2), T("GiganCode", 5), D("Trade_dt"), D("Trans_dt"),
                              T("Bank_no", 14), Tm("Trans_ti"), I("Tot_no"), I("Tot_ok_in_no"), M("Tot_ok_in_pay"),
                              I("Tot_no_in_no"), M("Tot_no_in_pay"), I("Tot_ok_out_no"), M("Tot_ok_out_pay"),
                              I("Tot_no_out_no"), M("Tot_no_out_pay")},
                     keys({"Hyun_id"})));
  t.push_back(table("Hyun2", {A("HyunData_Id"), I("Hyun_id"), T("Bank_no", 14), D("Trade_dt"), T("Trade_id", 1),
                              T("Cancel_id", 1), T("Custom_id", 7), T("Gyta_id", 7), M("Trade_pay"), M("Trade_after_pay"),
                              T("Samuso", 6), T("Ip_Name", 12), T("Bigo", 20)}));
  t.push_back(table("Eum1", {I("Note_id"), T("Bank_id", 2), T("Gygan_id", 5), D("Trade_dt"), D("Trans_dt"), T("Bank_no", 14),
                             Tm("Trans_ti"), I("Tot_no"), I("Tot_ok_in_no"), M("Tot_ok_in_pay"), I("Tot_no_in_no"),
                             M("Tot_no_in_pay"), I("Tot_ok_out_no"), M("Tot_ok_out_pay"), I("Tot_no_out_no"),
                             M("Tot_no_out_pay"), M("Tot_tajum1"), M("Tot_tajum2"), M("Tot_tajum3"), M("Jan_pay"),
                             M("Jan_pay_ok"), M("Jan_pay_no"), M("Tot_su_ok"), M("Tot_su_no")},
                    keys({"Note_id"})));
  t.push_back(table("Eum2", {A("Notesub_id"), I("Note_id"), T("Deal_bank", 6), Tm("Deal_ti"), T("Trade_num", 6),
                             T("CodeA", 2), M("Trade_pay"), T("Tbank_id1", 2), M("Tbank_pay1"), T("Tbank_id2", 2),
                             M("Tbank_pay2"), T("Tbank_id3", 2), M("Tbank_pay3"), T("Cust_id", 10), T("Buseo_id", 10),
                             T("Article_id", 10), T("Note_out_bank", 2), T("Note_no", 10), D("Note_account_dt"),
                             T("CodeB", 2), T("Before_bank", 6), D("Before_dt"), T("Befor_no", 6), T("Name", 12),
                             T("Bigo", 20)}));
  t.push_back(table("Ilban1", {I("Ilban_id"), T("Bank_id", 2), T("Gigan_id", 5), D("Trade_dt"), D("Trans_dt"), Tm("Trans_ti"),
                               I("Day_ip_no"), M("Day_ip_mon"), I("Day_mo_no"), M("Day_mo_mon"), I("Kis_ip_no"),
                               M("Kis_Ip_mon"), I("Kis_no_no"), M("Kis_no_mon"), I("Dang_ji_no"), M("Dang_ji_mon"),
                               I("Dang_mo_no"), M("Dang_mo_mon"), I("Kis_ji_no"), M("Kis_ji_mon"), I("Kis_jino_no"),
                               M("Kis_jino_mon")},
                      keys({"Ilban_id"})));
  t.push_back(table("Ilban2", {A("IlbanData_id"), I("Ilban_id"), T("Gubun", 2), D("Trade_dt"), D("Kisan_dt"), Tm("Trade_ti"),
                               T("Samuso", 6), T("Bank_no", 14), M("Trade_mon"), T("Af_Jan_bu", 1), M("Af_Jan"), M("SuSu"),
                               M("Hyun"), M("Datche"), T("Ta_id1", 2), M("Ta_mon1"), T("Ta_id2", 2), M("Ta_mon2"),
                               T("Ip_p_id", 20), T("Ji_Bank_id", 2), T("Magam", 2), T("Trade_num", 6), T("Bigo", 20)}));
  // Import layouts.
  t.push_back(table("TongConv", {K("Name", 20), I("Len"), S("BankCodeS"), S("BankCodeN"), S("NameS"), S("NameN"),
                                 S("BankNoS"), S("BankNoN"), S("IcheDateS"), S("IcheDateN"), S("IcheMoneyS"),
                                 S("IcheMoneyN"), S("NapbuNoS"), S("NapbuNoN"), S("ChunDateS"), S("ChunDateN"), S("KitaS"),
                                 S("KitaN")},
                     keys({"Name"})));
  t.push_back(table("AptConv", {K("Name", 20), I("Len"), S("DongS"), S("DongN"), S("HoS"), S("HoN"), S("NameS"), S("NameN"),
                                S("BankCodeS"), S("BankCodeN"), S("BankNoS"), S("BankNoN"), S("IcheMoneyS"),
                                S("IcheMoneyN"), S("IcheDateS"), S("IcheDateN"), S("NapbuNoS"), S("NapbuNoN"),
                                S("BankNameS"), S("BankNameN"), S("GubunS"), S("GubunN")},
                    keys({"Name"})));
  // Institutions and codes.
  t.push_back(table("UserCode",
                    {T("Name", 40),     T("JAID", 7),     T("CHID", 7),      T("TOID", 8),     T("TOID2", 8),
                     T("APID", 8),      T("JAIN", 5),     T("JAOUT", 5),     T("JAPASS", 4),   T("JABCODE", 8),
                     T("SUSININ", 5),   T("SUSINOUT", 5), T("SIID", 7),      T("SIPASS", 4),   T("SIBCODE", 8),
                     T("SUCHIN", 5),    T("SUCHOUT", 5),  T("CHPASS", 8),    T("CHBCODE", 8),  T("TONGIN", 5),
                     T("TONGOUT", 5),   T("TOPASS", 8),   T("TOBCODE", 8),   T("BankNoT1", 15), T("TONG2IN", 5),
                     T("TONG2OUT", 5),  T("TO2PASS", 8),  T("TO2BCODE", 8),  T("BankNoT2", 15), T("APIN", 5),
                     T("APOUT", 5),     T("APPASS", 8),   T("APBCODE", 8),   T("HY1", 5),      T("HY2", 5),
                     T("HY3", 5),       T("Mask", 30),    A("Rec"),          I("TOIO")}));
  // BankCode and every code table below share one shape: a NOT NULL text Id as the key and a
  // 40-byte Name.
  t.push_back(table("BankCode", {K("Id", 2), T("Name", 40)}, keys({"Id"})));
  const std::pair<const char*, int> codes[] = {{"CodeE", 1}, {"CodeF", 1}, {"CodeG", 2}, {"CodeH", 2},
                                               {"CodeI", 2}, {"CodeJ", 2}, {"CodeK", 2}, {"CodeO", 2},
                                               {"CodeP", 4}, {"CodeS", 1}, {"CodeT", 2}, {"CodeV", 2}};
  // One table per pair, with an Id of the pair's width; for example {"CodeP", 4} yields a CodeP
  // table whose Id is VARCHAR(4) NOT NULL.
  for (const auto& [name, width] : codes) t.push_back(table(name, {K("Id", width), T("Name", 40)}, keys({"Id"})));
  return t;
}

std::vector<IndexDef> makeIndexes() {
  // Builds an IndexDef from literals; unique stays false unless passed, and only UserCode's Name
  // entry passes it.
  auto ix = [](const char* table, const char* name, std::initializer_list<const char*> fields, bool unique = false) {
    return IndexDef{QString::fromLatin1(table), QString::fromLatin1(name), keys(fields), unique};
  };
  std::vector<IndexDef> x;
  // Batch headers: the batch key that results are matched by, the institution code.
  for (const char* h : {"Tong1", "Tong21", "Apt1"}) {
    x.push_back(ix(h, "BatchKey", {"DataNo", "Stime"}));
    // GiganID10 is not among headerFields' fields; like the TOID10, TOID210, APID10 and
    // TongRegister entries, this names a column or table that blankTables lacks, so createIndexSql
    // on it succeeds only once that column or table exists.
    x.push_back(ix(h, "GiganID10", {"GiganID10"}));
  }
  // Tong2 and Tong22 get the same four indexes. TongID2 is a selected name used by both, so
  // storedIndexName gives Tong2_TongID2 and Tong22_TongID2; the other three are not selected and
  // are prefixed as well.
  for (const char* d : {"Tong2", "Tong22"}) {
    x.push_back(ix(d, "TongID2", {"TongID"}));
    x.push_back(ix(d, "TongID_Gubun", {"TongID", "Gubun"}));
    x.push_back(ix(d, "TongID_BankCode_BankNo", {"TongID", "BankCode", "BankNo"}));
    x.push_back(ix(d, "TongID_DataNo", {"TongID", "DataNo"}));
  }
  // AptID2 appears once in the list, so it is stored under its bare name.
  x.push_back(ix("Apt2", "AptID2", {"AptID"}));
  x.push_back(ix("Apt2", "AptID_BankCode_BankNo", {"AptID", "BankCode", "BankNo"}));
  x.push_back(ix("Apt2", "AptID_Dong_Ho", {"AptID", "Dong", "Ho"}));
  x.push_back(ix("Apt2", "AptID_Bigo", {"AptID", "Bigo"}));
  x.push_back(ix("Apt2", "AptID_DataNo", {"AptID", "DataNo"}));
  x.push_back(ix("Apt2", "BankCode_BankNo", {"BankCode", "BankNo"}));  // the livestock-cooperative conversion
  // GrpToID2 serves both GroupTo2 and GroupTo4 and is stored as GroupTo2_GrpToID2 and
  // GroupTo4_GrpToID2; GrpApID2 appears once and keeps its name.
  x.push_back(ix("GroupTo2", "GrpToID2", {"TongID"}));
  x.push_back(ix("GroupTo4", "GrpToID2", {"TongID"}));
  x.push_back(ix("GroupAp2", "GrpApID2", {"AptID"}));
  // The two TongRegister_PK_IDX names are selected and used once each, so they are stored as
  // written.
  x.push_back(ix("TongRegister", "TongRegister_PK_IDX1", {"Status", "Bankcd", "Bankno"}));
  x.push_back(ix("TongRegister", "TongRegister_PK_IDX2", {"Status", "Senddate"}));
  x.push_back(ix("TongRegister", "DisplayBankno", {"Giganid", "Bankcd", "DisplayBankno", "NapbuNO"}));  // consent results
  // DefaultNdx is shared by Hyun1, Eum1 and Ilban1, so each is stored with its table in front,
  // such as Hyun1_DefaultNdx; hyunix1, eum2ix1 and ilbanix1 keep their bare names.
  x.push_back(ix("Hyun1", "DefaultNdx", {"Trade_dt", "Hyun_id"}));
  x.push_back(ix("Hyun1", "DocumentKey", {"GiganCode", "Trans_dt", "Trans_ti", "Bank_no"}));
  x.push_back(ix("Hyun2", "hyunix1", {"Hyun_id"}));
  x.push_back(ix("Hyun2", "Hyun_id_Trade_dt", {"Hyun_id", "Trade_dt"}));
  x.push_back(ix("Hyun2", "Hyun_id_Bank_no", {"Hyun_id", "Bank_no"}));
  x.push_back(ix("Hyun2", "Hyun_id_Ip_Name", {"Hyun_id", "Ip_Name"}));
  x.push_back(ix("Eum1", "DefaultNdx", {"Trade_dt", "Note_id"}));
  x.push_back(ix("Eum1", "DocumentKey", {"Gygan_id", "Trans_dt", "Trans_ti", "Bank_no"}));
  x.push_back(ix("Eum2", "eum2ix1", {"Note_id"}));
  x.push_back(ix("Eum2", "Note_id_Trade_num", {"Note_id", "Trade_num"}));
  x.push_back(ix("Eum2", "Note_id_Note_no", {"Note_id", "Note_no"}));
  x.push_back(ix("Eum2", "Note_id_Cust_id", {"Note_id", "Cust_id"}));
  x.push_back(ix("Ilban1", "DefaultNdx", {"Trade_dt", "Ilban_id"}));
  x.push_back(ix("Ilban1", "DocumentKey", {"Gigan_id", "Trans_dt", "Trans_ti"}));
  x.push_back(ix("Ilban2", "ilbanix1", {"Ilban_id"}));
  x.push_back(ix("Ilban2", "Ilban_id_Trade_num", {"Ilban_id", "Trade_num"}));
  x.push_back(ix("Ilban2", "Ilban_id_Trade_dt", {"Ilban_id", "Trade_dt"}));
  x.push_back(ix("Ilban2", "Ilban_id_Ip_p_id", {"Ilban_id", "Ip_p_id"}));
  x.push_back(ix("Ilban2", "Ilban_id_Bank_no", {"Ilban_id", "Bank_no"}));
  // Institutions: one row per name; found by their codes.
  x.push_back(ix("UserCode", "Name", {"Name"}, true));
  // TOIDIX, TOID2IX and APIDIX are selected and used once, so they are stored bare. They index
  // TOID10, TOID210 and APID10, not the TOID, TOID2 and APID fields.
  x.push_back(ix("UserCode", "TOIDIX", {"TOID10"}));
  x.push_back(ix("UserCode", "TOID2IX", {"TOID210"}));
  x.push_back(ix("UserCode", "APIDIX", {"APID10"}));
  x.push_back(ix("CodeV", "Name", {"Name"}));  // fund names of deposit results
  return x;
}

// The names in the list above that the screens select by; every other index name is ours and
// stored with its table's name in front.
bool isSelectedName(const QString& name) {
  // Built on first call. SQLite keeps index names in one namespace per database, so a name outside
  // this list is always prefixed, and a listed name is prefixed only when it occurs on more than
  // one table.
  static const QStringList selected = keys({"TongID2", "AptID2", "GrpToID2", "GrpApID2", "TongRegister_PK_IDX1",
                                            "TongRegister_PK_IDX2", "DefaultNdx", "hyunix1", "eum2ix1", "ilbanix1",
                                            "TOIDIX", "TOID2IX", "APIDIX"});
  // Compared without case, like SQLite's names, so tongid2 counts as listed.
  return selected.contains(name, Qt::CaseInsensitive);
}

// Returns the declared type and, for all types but Text and AutoInc, a column CHECK. Each %1 is
// the field name, and arg replaces every occurrence, so the CHECK tests the column itself.
// SMALLINT and INTEGER get INTEGER affinity; DATE, TIME, TIMESTAMP and BOOLEAN get NUMERIC.
QString typeSql(const FieldDef& f) {
  const QString& n = f.name;
  switch (f.type) {
    case FieldType::Text: return QStringLiteral("VARCHAR(%1)").arg(f.size);
    case FieldType::Short:
      // typeof must be integer, so a real such as 1.5 or a text such as 'abc' is refused; 40000
      // passes the type test but fails the range.
      return QStringLiteral("SMALLINT CHECK (%1 IS NULL OR (typeof(%1) = 'integer' AND %1 BETWEEN -32768 AND 32767))").arg(n);
    case FieldType::Integer:
      // The same test with the signed 32-bit range, so 2147483648 is refused although SQLite
      // itself stores 64-bit integers.
      return QStringLiteral("INTEGER CHECK (%1 IS NULL OR (typeof(%1) = 'integer' AND %1 BETWEEN -2147483648 AND 2147483647))")
          .arg(n);
    // No CHECK, since this rowid alias holds only integers. This makes the column the PRIMARY KEY,
    // so a table with an AutoInc field must leave primaryKey empty, or CREATE TABLE fails for
    // having more than one primary key.
    case FieldType::AutoInc: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    // Under NUMERIC affinity 1500.0 is stored as the integer 1500 and passes, while 1500.5 stays a
    // real and is refused.
    case FieldType::Money: return QStringLiteral("MONEY CHECK (%1 IS NULL OR typeof(%1) = 'integer')").arg(n);
    // date() gives NULL for text it cannot read and the normalized 'YYYY-MM-DD' otherwise, and IS
    // compares without the NULL shortcut, so only a value equal to its own normalized form passes:
    // '2024-03-05' passes; '2024-3-5' gives NULL and '2024-02-30' normalizes to another day, so
    // both are refused.
    case FieldType::Date: return QStringLiteral("DATE CHECK (%1 IS NULL OR date(%1, '+0 days') IS %1)").arg(n);
    // time() applies the same rule; '09:30' comes back as '09:30:00' and is refused.
    case FieldType::Time: return QStringLiteral("TIME CHECK (%1 IS NULL OR time(%1, '+0 seconds') IS %1)").arg(n);
    // datetime() applies it to full timestamps; a 'T' between date and time is read but comes back
    // as a space, so such a value is refused.
    case FieldType::Timestamp: return QStringLiteral("TIMESTAMP CHECK (%1 IS NULL OR datetime(%1, '+0 days') IS %1)").arg(n);
    // Any other number, such as 2, or text such as 'yes' is refused.
    case FieldType::Logical: return QStringLiteral("BOOLEAN CHECK (%1 IS NULL OR %1 IN (0, 1))").arg(n);
  }
  // Reached only if type holds a value outside the enumerators; the column then gets an empty
  // type.
  return {};
}

}  // namespace

// Linear, case-insensitive search in stored order. Returns the first match as a pointer into
// fields, valid while the TableDef lives, or nullptr when no field has the name.
const FieldDef* TableDef::field(const QString& fieldName) const {
  for (const FieldDef& f : fields)
    if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

const std::vector<TableDef>& blankTables() {
  // Built on first call and shared afterwards; C++ initializes a function-local static once, even
  // with several threads.
  static const std::vector<TableDef> tables = makeBlankTables();
  return tables;
}

const TableDef& tongRegisterTable() {
  // An immediately called lambda lets primaryName be set before the const static is fixed.
  static const TableDef t = [] {
    TableDef d = table("TongRegister",
                       {K("Giganid", 10), K("Bankcd", 2), K("Bankno", 16), K("NapbuNO", 20), I("Status"), T("NAME", 20),
                        S("Autoichedate"), T("BanksubCD", 3), Ts("RequestDate"), Ts("Senddate"), Ts("Receivedate"),
                        I("ResultCD"), L("CheckJumin"), T("JuminNO", 13), L("ResultYN"), T("FileGubun", 2),
                        T("DisplayBankno", 16)},
                       keys({"Giganid", "Bankcd", "Bankno", "NapbuNO"}));
    // Lets indexFields answer TongRegister_PK with the four key fields; createTableSql does not
    // use primaryName.
    d.primaryName = QStringLiteral("TongRegister_PK");
    return d;
  }();
  return t;
}

const TableDef& tongRegisterConvTable() {
  static const TableDef t = [] {
    // NAME and LEN, then FIELD1S, FIELD1N up to FIELD10S, FIELD10N: 22 fields, the numbered ones
    // plain integers built without the helpers.
    std::vector<FieldDef> f{K("NAME", 20), I("LEN")};
    for (int i = 1; i <= 10; ++i) {
      f.push_back({QStringLiteral("FIELD%1S").arg(i), FieldType::Integer});
      f.push_back({QStringLiteral("FIELD%1N").arg(i), FieldType::Integer});
    }
    TableDef d = table("TongRegisterConv", f, keys({"NAME"}));
    // indexFields maps this name to the key field NAME.
    d.primaryName = QStringLiteral("TongRegisterConv_PK");
    return d;
  }();
  return t;
}

const std::vector<IndexDef>& allIndexes() {
  // Built once; storedIndexName and indexFields walk this list on each call.
  static const std::vector<IndexDef> indexes = makeIndexes();
  return indexes;
}

// Traced: ('Tong1', 'BatchKey') is not listed, so Tong1_BatchKey; ('Tong2', 'TongID2') is listed
// but used twice, so Tong2_TongID2; ('Apt2', 'AptID2') is listed and single, so AptID2.
QString storedIndexName(const IndexDef& index) {
  if (!isSelectedName(index.name)) return index.table + u'_' + index.name;
  // Counts entries with the same name on any table, including this one, so a count above 1 means
  // the name is shared.
  int uses = 0;
  for (const IndexDef& other : allIndexes())
    if (other.name.compare(index.name, Qt::CaseInsensitive) == 0) ++uses;
  return uses > 1 ? index.table + u'_' + index.name : index.name;
}

// Accepts the listed or the stored name without regard to case, so ('Hyun1', 'DefaultNdx') and
// ('Hyun1', 'Hyun1_DefaultNdx') both give Trade_dt, Hyun_id. The first match in list order wins.
QStringList indexFields(const QString& tableName, const QString& indexName) {
  for (const IndexDef& index : allIndexes())
    if (index.table.compare(tableName, Qt::CaseInsensitive) == 0 &&
        (index.name.compare(indexName, Qt::CaseInsensitive) == 0 ||
         storedIndexName(index).compare(indexName, Qt::CaseInsensitive) == 0))
      return index.fields;
  // Only the two upgrade tables set primaryName, so only they answer for a primary index;
  // ('TongRegister', 'TongRegister_PK') gives Giganid, Bankcd, Bankno, NapbuNO.
  for (const TableDef* t : {&tongRegisterTable(), &tongRegisterConvTable()})
    if (t->name.compare(tableName, Qt::CaseInsensitive) == 0 && t->primaryName.compare(indexName, Qt::CaseInsensitive) == 0)
      return t->primaryKey;
  // Empty for any other table or name, including the primary keys of the blank tables.
  return {};
}

// Example: K("Id", 2) becomes Id VARCHAR(2) NOT NULL, and D("Rdate") becomes Rdate DATE followed
// by its date CHECK on Rdate.
QString columnSql(const FieldDef& field) {
  QString sql = field.name + u' ' + typeSql(field);
  // Only K fields get NOT NULL; every other column admits NULL, which each CHECK lets through.
  if (field.notNull) sql += QStringLiteral(" NOT NULL");
  return sql;
}

// Names are written unquoted. There is no IF NOT EXISTS, so running the statement for a table that
// exists fails.
QString createTableSql(const TableDef& t) {
  QStringList parts;
  for (const FieldDef& f : t.fields) parts << columnSql(f);
  // The key goes after all columns as a table constraint, which also covers composite keys such as
  // TongRegister's four fields.
  if (!t.primaryKey.isEmpty()) parts << QStringLiteral("PRIMARY KEY (%1)").arg(t.primaryKey.join(QStringLiteral(", ")));
  // Example: the CodeE table becomes CREATE TABLE CodeE ( Id VARCHAR(1) NOT NULL, Name
  // VARCHAR(40), PRIMARY KEY (Id) ), one part per line.
  return QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(t.name, parts.join(QStringLiteral(",\n  ")));
}

// Example: Tong2's TongID2 entry gives CREATE INDEX IF NOT EXISTS Tong2_TongID2 ON Tong2 (TongID),
// and UserCode's Name entry gives CREATE UNIQUE INDEX IF NOT EXISTS UserCode_Name ON UserCode
// (Name). IF NOT EXISTS checks only the name, so an index of that name with other fields stays as
// it is.
QString createIndexSql(const IndexDef& index) {
  return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
      .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), storedIndexName(index), index.table,
           index.fields.join(QStringLiteral(", ")));
}

}  // namespace db
