/*
 * Builds the six fixed screen descriptions (deposit, withdrawal and apartment batches and their
 * templates) that the batch screens read for tables, grid columns, panel fields, sort choices,
 * text-file layouts and captions. family() fills what a batch and its template share, then each
 * make function adds captions, form names, panels and columns on top, reusing the file-level
 * column lists, sort lists and small builders. BatchKind::of builds all six once, in a
 * function-local static array on its first call, and hands out references that stay valid for the
 * rest of the program. Because of that, the pointers kept in a kind (its BankGroups) or returned
 * by detailField never dangle. BankGroups supplies, per family, three SQL conditions that split
 * rows by BankCode.
 */
#include "client/batches/BatchKind.h"

namespace batches {
namespace {

using F = PanelField;

// Decodes a literal's bytes as UTF-8; every title, field and table name below goes through it.
QString s(const char* text) { return QString::fromUtf8(text); }

// Panels, grids and files share these pieces.
ColumnDef money(const char* title, int width = 100) { return {s(title), QStringLiteral("IcheMoney"), width, true}; }

// Shared by the three batch kinds; makeApartment retitles entries 2 and 6 by position, so
// reordering this list changes which titles it replaces.
const QList<ColumnDef> kBatchHeaderColumns{
    {s("기관코드"), s("GiganID10"), 110},      {s("의뢰건수"), s("TotNo"), 80, true}, {s("의 뢰 금 액"), s("TotMoney"), 130, true},
    {s("이체일자"), s("IcheDate"), 100},       {s("송신일자"), s("SDate"), 100},       {s("수신일자"), s("Rdate"), 100},
    {s("상   태"), s("STAT"), 100}};

// Yields five columns, or six when a mother account is shown. Example: the withdrawal template
// passes true, so 모계좌번호 lands at index 3 and the count and amount columns move to indices 4 and 5.
QList<ColumnDef> templateHeaderColumns(const char* nameTitle, bool motherAccount) {
  QList<ColumnDef> c{{s("그  룹  명"), s("GroupName"), 160}, {s("기관코드"), s("GiganID10"), 110}, {s(nameTitle), s("GiganName"), 180}};
  if (motherAccount) c.append({s("모계좌번호"), s("MoBankNoTxt"), 150});
  c.append({{s("의뢰건수"), s("TotNo"), 80, true}, {s("의 뢰 금 액"), s("TotMoney"), 130, true}});
  return c;
}

// BatchHeaders::sort takes an index into this list; entry 0 sorts on no field.
const QList<SortChoice> kBatchHeaderSorts{{s("정렬 안함"), {}},
                                          {s("기관코드 순으로 정렬"), {s("GiganID10")}},
                                          {s("이체일자 순으로 정렬"), {s("IcheDate")}},
                                          {s("송신일자 순으로 정렬"), {s("SendDate")}},
                                          {s("자료상태 순으로 정렬"), {s("State")}}};
const QList<SortChoice> kTemplateHeaderSorts{
    {s("정렬 안함"), {}}, {s("그룹이름 순으로 정렬"), {s("GroupName")}}, {s("기관코드 순으로 정렬"), {s("GiganID10")}}};

// Every choice starts with the kind's key column, so even "정렬 안함" orders by it. The flags decide
// which choices exist, so the same index means different orders per kind. Example: the apartment
// batch (false, true, true) gets four choices, and index 2 sorts on key, Dong, Ho.
QList<SortChoice> detailSorts(const QString& key, bool fundKind, bool apartment, bool resident) {
  QList<SortChoice> c{{s("정렬 안함"), {key}}, {s("계좌번호 순으로 정렬"), {key, s("BankCode"), s("BankNo")}}};
  if (fundKind) c.append({s("자금구분 순으로 정렬"), {key, s("Gubun")}});
  if (apartment) c.append({s("동-호수 순으로 정렬"), {key, s("Dong"), s("Ho")}});
  if (resident) c.append({s("입주자명 순으로 정렬"), {key, s("Bigo")}});
  return c;
}

// The remark's field name and byte limit vary by kind: Comment with 80 for deposit and withdrawal,
// Bigo with 20 for apartments.
QList<PanelField> batchHeaderPanel(bool motherAccount, const char* remark, int remarkBytes) {
  QList<PanelField> p{{s("GiganID10"), s("기관업체명"), F::Institution},
                      {s("code"), s("기관코드"), F::ReadOnly},
                      {s("Pass"), s("기관비밀번호"), F::Password, 8}};
  if (motherAccount) p.append({s("MoBankNoTxt"), s("모계좌번호"), F::ReadOnly, 0, 0, false, true});
  PanelField date{s("IcheDate"), s("이체일자"), F::Date};
  // Without the mother-account field the date is the fourth field, and it is flagged to start a
  // new row.
  date.newRow = !motherAccount;
  p.append(date);
  p.append({s(remark), s("비    고"), F::Text, 0, remarkBytes});
  return p;
}

// Deposit and withdrawal templates pass true and get the read-only account. The apartment template
// passes false and gets an editable Bigo of 20 instead.
QList<PanelField> templateHeaderPanel(bool motherAccount) {
  QList<PanelField> p{{s("GroupName"), s("그 룹 명"), F::Text, 0, 20},
                      {s("GiganID10"), s("기관업체명"), F::Institution},
                      {s("code"), s("기관코드"), F::ReadOnly},
                      {s("Pass"), s("기관비밀번호"), F::Password, 8, 0, false, true}};
  if (motherAccount)
    p.append({s("MoBankNoTxt"), s("모계좌번호"), F::ReadOnly});
  else
    p.append({s("Bigo"), s("비    고"), F::Text, 0, 20});
  return p;
}

// The detail panels. `required` marks what the withdrawal screen draws highlighted.
QList<PanelField> depositDetailPanel(bool results) {
  // Deposit batches pass true and deposit templates false; only a batch shows the result fields.
  QList<PanelField> p{{s("BankCode"), s("은 행 명"), F::Bank},
                      {s("BankNo"), s("계좌번호"), F::Latin, 20},
                      {s("IcheMoney"), s("이체금액"), F::Latin, 20},
                      {s("Bigo"), s("성  명"), F::Text, 0, 20, false, true},
                      {s("NapbuNo"), s("납부자번호"), F::Text, 0, 24},
                      {s("Gubun"), s("자금구분"), F::Fund},
                      {s("Kita"), s("비  고"), F::Text, 12, 20, false, true},
                      {s("Salary"), s("급여구분"), F::Salary}};
  // The result fields are read-only, and the IcheDate entry has no title of its own.
  if (results)
    p.append({{s("YebuName"), s("이체여부"), F::ReadOnly, 0, 0, false, true},
              {s("IcheDate"), QString(), F::ReadOnly},
              {s("ResultName"), s("처리결과"), F::ReadOnly}});
  return p;
}

// The withdrawal batch passes true and its template false.
QList<PanelField> withdrawalDetailPanel(bool results) {
  QList<PanelField> p{{s("BankCode"), s("은 행 명"), F::Bank, 0, 0, true},
                      {s("BankNo"), s("계좌번호"), F::Latin, 16, 0, true},
                      {s("IcheMoney"), s("이체금액"), F::Latin, 20, 0, true},
                      {s("Bigo"), s("성  명"), F::Text, 0, 20, false, true},
                      {s("NapbuNo"), s("납부자번호"), F::Text, 13, 24, true},
                      {s("Gubun"), s("자금구분"), F::Fund, 0, 0, true},
                      {s("Kita"), s("비고(주민번호/사업자번호)"), F::Text, 13, 20, false, true}};
  if (results)
    p.append({{s("YebuName"), s("이체여부"), F::ReadOnly},
              {s("IcheDate"), QString(), F::ReadOnly},
              {s("ResultName"), s("처리결과"), F::ReadOnly}});
  return p;
}

// NapbuNo appears once in either case. For a template it is the editable 주민등록번호 before the bank;
// for a batch it is the read-only 납부번호 after 자금구분. The batch also gets cNapbuNo and the result
// fields.
QList<PanelField> apartmentDetailPanel(bool batch) {
  QList<PanelField> p{{s("Dong"), s("동"), F::Text, 5, 5},
                      {s("Ho"), s("호"), F::Text, 5, 5},
                      {s("Bigo"), s("입주자명"), F::Text, 0, 20}};
  if (!batch) p.append({s("NapbuNo"), s("주민등록번호"), F::Text, 0, 24, false, true});
  p.append({{s("BankCode"), s("은 행 명"), F::Bank, 0, 0, false, batch},
            {s("BankNo"), s("계좌번호"), F::Latin, 20},
            {s("Kita"), s("예금주명"), F::Text, 0, 20},
            {s("IcheMoney"), s("이체금액"), F::Latin, 20},
            {s("Gubun"), s("자금구분"), F::Fund}});
  if (batch)
    p.append({{s("NapbuNo"), s("납부번호"), F::ReadOnly},
              {s("cNapbuNo"), s("(구)주민번호"), F::ReadOnly},
              {s("YebuName"), s("이체여부"), F::ReadOnly},
              {s("ResultName"), s("처리결과"), F::ReadOnly}});
  return p;
}

// Turns a braced list into a QList so the export builders can append the shared middle and tail to
// it.
QList<ExportColumn> columnsOf(std::initializer_list<ExportColumn> list) { return QList<ExportColumn>(list); }

// The common tail of every text file: from 이체여부 on.
const QList<ExportColumn> kExportMiddle{
    {s("자금구분"), 8, false, s("Gubun")},       {s("자금구분"), 20, false, s("GubunName")},
    {s("이체여부"), 8, false, s("IcheYebu")},    {s("이체여부"), 20, false, s("YebuName")},
    {s("ResultID4"), 4, false, s("ResultID4")}, {s("처리결과"), 40, false, s("ResultName")},
    {s("납부자번호"), 24, false, s("NapbuNo")},  {s("수신일자"), 10, false, s("Rdate")},
    {s("송신일자"), 10, false, s("Sdate")},      {s("송신시각"), 10, false, s("Stime")}};

// Six leading columns, the ten of kExportMiddle, then 비고 and 상태: 18 columns, with the amount 10
// wide.
QList<ExportColumn> transferExport() {
  QList<ExportColumn> c = columnsOf({{s("은행코드"), 8, false, s("BankCode")},
                                     {s("은행명"), 20, false, s("BankName")},
                                     {s("계좌번호"), 18, false, s("MBankNo")},
                                     {s("이체일자"), 10, false, s("IcheDate")},
                                     {s("이체금액"), 10, true, s("IcheMoney")},
                                     {s("성명"), 20, false, s("Bigo")}});
  c += kExportMiddle;
  c.append({{s("비고"), 20, false, s("Kita")}, {s("상태"), 20, false, s("Stat")}});
  return c;
}

// Nine leading columns (the amount 13 wide), the ten shared ones, then 상태: 20 columns.
QList<ExportColumn> apartmentExport() {
  QList<ExportColumn> c = columnsOf({{s("동"), 5, false, s("Dong")},
                                     {s("호"), 5, false, s("Ho")},
                                     {s("입주자명"), 20, false, s("Bigo")},
                                     {s("예금주명"), 20, false, s("Kita")},
                                     {s("은행코드"), 8, false, s("BankCode")},
                                     {s("은행명"), 20, false, s("BankName")},
                                     {s("계좌번호"), 18, false, s("MBankNo")},
                                     {s("이체일자"), 10, false, s("IcheDate")},
                                     {s("이체금액"), 13, true, s("IcheMoney")}});
  c += kExportMiddle;
  c.append({s("상태"), 20, false, s("Stat")});
  return c;
}

// What every kind of one family shares; the kinds below set the rest.
BatchKind family(KindId id, bool isTemplate) {
  BatchKind k;
  k.id = id;
  k.isTemplate = isTemplate;
  switch (id) {
    case KindId::Deposit:
      // The six names fill the tables struct in order; the last two are the family's template
      // header and detail tables, which only batch kinds keep.
      k.tables = {s("Tong1"), s("Tong2"), s("TongID"), s("Tong2ID"), s("GroupTo1"), s("GroupTo2")};
      k.institutionColumn = s("TOID10");
      k.passwordColumn = s("TOPASS");
      k.accountColumn = s("BankNoT1");
      k.toio = 1;
      k.salary = true;
      k.fundTable = s("CodeV");
      // Points at a function-local static, so the pointer stays valid after family() returns.
      k.groups = &BankGroups::deposit();
      break;
    case KindId::Withdrawal:
      k.tables = {s("Tong21"), s("Tong22"), s("TongID"), s("Tong2ID"), s("GroupTo3"), s("GroupTo4")};
      k.institutionColumn = s("TOID210");
      k.passwordColumn = s("TO2PASS");
      k.accountColumn = s("BankNoT2");
      k.toio = 2;
      k.fundTable = s("CodeT");
      k.collection = true;
      k.groups = &BankGroups::collection();
      break;
    case KindId::Apartment:
      k.tables = {s("Apt1"), s("Apt2"), s("AptID"), s("Apt2ID"), s("GroupAp1"), s("GroupAp2")};
      k.institutionColumn = s("APID10");
      k.passwordColumn = s("APPASS");
      k.fundTable = s("CodeT");
      k.collection = true;
      k.isApartment = true;
      k.groups = &BankGroups::collection();
      break;
  }
  if (isTemplate) {
    // The template screens keep the batch's own template tables as their tables.
    k.tables = {k.tables.templateHeader, k.tables.templateDetail, k.tables.key, k.tables.detailKey, QString(), QString()};
    k.headerSorts = kTemplateHeaderSorts;
    // Batch kinds set their own insert focus in their make functions.
    k.insertFocus = id == KindId::Apartment ? s("Dong") : s("BankCode");
    // Withdrawal and apartment templates alike take the partner bank's own codes only.
    if (id != KindId::Deposit) {
      // The deposit template keeps its default range. The withdrawal batch sets the same 10 to 15
      // itself, while the apartment batch sets 10 to 16.
      k.bankFrom = s("10");
      k.bankTo = s("15");
    }
  } else {
    k.headerSorts = kBatchHeaderSorts;
    // Template kinds get no header columns here; each make function for a template sets them
    // through templateHeaderColumns.
    k.headerColumns = kBatchHeaderColumns;
  }
  return k;
}

BatchKind makeDeposit() {
  BatchKind k = family(KindId::Deposit, false);
  k.remarkField = s("Comment");
  k.mergedBanks = true;
  k.headerCaption = s("대량입금-이용기관정보");
  k.detailCaption = s("대량입금-이체자료");
  k.titlePrefix = s("대량입금-");
  k.headerForm = s("TfmTong1");
  k.detailForm = s("TfmTong2");
  k.dateCaption = s("입금일자");
  k.insertFocus = s("BankCode");
  k.headerPanel = batchHeaderPanel(true, "Comment", 80);
  k.detailPanel = depositDetailPanel(true);
  k.detailColumns = {{s("급여구분"), s("SalaryName"), 70},    {s("은 행 명"), s("BankName"), 100},
                     {s("통장인자내역"), s("GubunName"), 130, false, true},
                     {s("성  명"), s("Bigo"), 110},           {s("계 좌 번 호"), s("MBankNo"), 150},
                     money("이체금액"),                        {s("납부자번호"), s("NapbuNo"), 130},
                     {s("상  태"), s("Stat"), 80}};
  // The key passed here is the batch's TongID, and templates pass their own key too; it stays in
  // the same slot after the table remap.
  k.detailSorts = detailSorts(k.tables.key, true, false, false);
  k.exportColumns = transferExport();
  return k;
}

BatchKind makeWithdrawal() {
  BatchKind k = family(KindId::Withdrawal, false);
  k.remarkField = s("Comment");
  k.bankFrom = s("10");
  k.bankTo = s("15");
  k.insertDated = true;
  // Only the withdrawal batch turns this off; every other kind keeps the default.
  k.failedRowsButton = false;
  k.headerCaption = s("대량출금-이용기관정보");
  k.detailCaption = s("대량출금-이체자료");
  k.titlePrefix = s("대량출금-");
  k.headerForm = s("TfmTong21");
  k.detailForm = s("TfmTong22");
  k.dateCaption = s("출금일자");
  k.insertFocus = s("BankCode");
  k.headerPanel = batchHeaderPanel(true, "Comment", 80);
  k.detailPanel = withdrawalDetailPanel(true);
  k.detailColumns = {{s("출금동의"), s("cStatus"), 90},   {s("은 행 명"), s("BankName"), 100}, {s("납부자번호"), s("NapbuNo"), 120},
                     {s("성  명"), s("Bigo"), 110},       {s("계 좌 번 호"), s("MBankNo"), 150}, money("이체금액"),
                     {s("상  태"), s("Stat"), 80}};
  k.detailSorts = detailSorts(k.tables.key, true, false, false);
  k.exportColumns = transferExport();
  k.sheetHeadings = QStringList{s("출금동의"), s("성명"),     s("은행코드"),          s("은행명"), s("계좌번호"),
                                s("납부자번호"), s("주민번호/사업자번호"), s("이체금액"), s("상태")};
  k.sheetValues = QStringList{s("cStatus"), s("Bigo"), s("BankCode"), s("BankName"), s("BankNo"),
                              s("NapbuNo"), s("Kita"), s("IcheMoney"), s("Stat")};
  // Indices are zero-based into sheetHeadings and sheetValues: 4 is BankNo (계좌번호) and 6 is Kita
  // (주민번호/사업자번호).
  k.sheetNumberColumns = {4, 6};
  return k;
}

BatchKind makeApartment() {
  BatchKind k = family(KindId::Apartment, false);
  k.remarkField = s("Bigo");
  k.bankFrom = s("10");
  k.bankTo = s("16");
  k.rowLocks = true;
  k.headerCaption = s("아파트뱅킹-관리사무소정보");
  k.detailCaption = s("아파트뱅킹-이체자료");
  k.titlePrefix = s("아파트뱅킹-");
  k.headerForm = s("TfmApt1");
  k.detailForm = s("TfmApt2");
  k.insertFocus = s("Dong");
  // family() must run first, since it filled headerColumns from kBatchHeaderColumns; index 2 is
  // the amount and 6 the status column.
  k.headerColumns[2].title = s("의뢰금액");
  k.headerColumns[6].title = s("상태");
  k.headerPanel = batchHeaderPanel(false, "Bigo", 20);
  k.detailPanel = apartmentDetailPanel(true);
  k.detailColumns = {{s("출금동의"), s("cStatus"), 90},     {s("동"), s("Dong"), 50},
                     {s("호"), s("Ho"), 50},                {s("입주자명"), s("Bigo"), 100},
                     {s("납부자번호"), s("cNapbuNo"), 110},   {s("은 행 명"), s("BankName"), 100},
                     {s("계 좌 번 호"), s("MBankNo"), 140},   {s("예금주명"), s("Kita"), 100},
                     money("이체금액"),                       {s("상  태"), s("Stat"), 80}};
  k.detailSorts = detailSorts(k.tables.key, false, true, true);
  k.exportColumns = apartmentExport();
  k.sheetHeadings = QStringList{s("출금동의"), s("동"),      s("호"),     s("입주자명"),
                                s("은행코드"), s("은행명"),  s("계좌번호"), s("(구)주민번호_납부자번호"),
                                s("예금주명"), s("이체금액"), s("상태")};
  k.sheetValues = QStringList{s("cStatus"), s("Dong"),    s("Ho"),   s("Bigo"),      s("BankCode"), s("BankName"),
                              s("BankNo"),  s("NapbuNo"), s("Kita"), s("IcheMoney"), s("Stat")};
  // Index 6 here is BankNo, because the apartment sheet has Dong and Ho ahead of it.
  k.sheetNumberColumns = {6};
  return k;
}

BatchKind makeDepositTemplate() {
  BatchKind k = family(KindId::Deposit, true);
  k.headerCaption = s("대량입금그룹관리-이용기관정보");
  k.detailCaption = s("대량입금그룹관리-이체자료");
  k.titlePrefix = s("대량입금그룹관리-");
  k.headerForm = s("TfmGroupTong1");
  k.detailForm = s("TfmGroupTong2");
  // The deposit template shows no mother-account column in its grid, though its panel (true below)
  // still shows the account.
  k.headerColumns = templateHeaderColumns("기관업체명", false);
  k.headerPanel = templateHeaderPanel(true);
  k.detailPanel = depositDetailPanel(false);
  k.detailColumns = {{s("급여구분"), s("Salary"), 70},   {s("은 행 명"), s("BankName"), 100}, {s("계 좌 번 호"), s("MBankNo"), 150},
                     {s("납부자번호"), s("NapbuNo"), 130}, {s("성  명"), s("Bigo"), 110},       {s("자금구분"), s("GubunName"), 130},
                     money("이체금액")};
  k.detailSorts = detailSorts(k.tables.key, false, false, false);
  return k;
}

BatchKind makeWithdrawalTemplate() {
  BatchKind k = family(KindId::Withdrawal, true);
  k.headerCaption = s("대량출금그룹관리-이용기관정보");
  k.detailCaption = s("대량출금그룹관리-이체자료");
  k.titlePrefix = s("대량출금그룹관리-");
  k.headerForm = s("TfmGroupTong21");
  k.detailForm = s("TfmGroupTong22");
  k.headerColumns = templateHeaderColumns("기관업체명", true);
  k.headerPanel = templateHeaderPanel(true);
  k.detailPanel = withdrawalDetailPanel(false);
  k.detailColumns = {{s("은 행 명"), s("BankName"), 100}, {s("납부자번호"), s("NapbuNo"), 120}, {s("성  명"), s("Bigo"), 110},
                     {s("계 좌 번 호"), s("MBankNo"), 150}, {s("자금구분"), s("GubunName"), 130},  money("이체금액")};
  k.detailSorts = detailSorts(k.tables.key, false, false, false);
  return k;
}

BatchKind makeApartmentTemplate() {
  BatchKind k = family(KindId::Apartment, true);
  k.remarkField = s("Bigo");
  // Only the apartment template sets this flag.
  k.templateToggle = true;
  k.headerCaption = s("아파트뱅킹그룹관리-관리사무소정보");
  k.detailCaption = s("아파트뱅킹그룹관리-이체자료");
  k.titlePrefix = s("아파트뱅킹그룹관리-");
  k.headerForm = s("TfmGroupApt1");
  k.detailForm = s("TfmGroupApt2");
  k.headerColumns = templateHeaderColumns("기 관 명", false);
  k.headerPanel = templateHeaderPanel(false);
  k.detailPanel = apartmentDetailPanel(false);
  k.detailColumns = {{s("동"), s("Dong"), 50},           {s("호"), s("Ho"), 50},
                     {s("입주자명"), s("Bigo"), 100},     {s("주민등록번호"), s("NapbuNo"), 130},
                     {s("은 행 명"), s("BankName"), 100}, {s("계 좌 번 호"), s("MBankNo"), 140},
                     {s("예금주명"), s("Kita"), 100},     money("이체금액")};
  // Unlike the apartment batch, the template has no 입주자명 choice, so it offers three orders.
  k.detailSorts = detailSorts(k.tables.key, false, true, false);
  return k;
}

}  // namespace

const BankGroups& BankGroups::deposit() {
  // Three conditions compare BankCode as text: 10 to 11, 12 to 15, and everything outside 10 to
  // 15. For two-character codes each code falls in exactly one of them.
  static const BankGroups g{QStringLiteral("BankCode >= '10' AND BankCode <= '11'"),
                            QStringLiteral("BankCode >= '12' AND BankCode <= '15'"),
                            QStringLiteral("(BankCode < '10' OR BankCode > '15')")};
  return g;
}

const BankGroups& BankGroups::collection() {
  // Like deposit(), except that 16 joins the first group and the third group excludes 10 to 16.
  static const BankGroups g{QStringLiteral("(BankCode = '10' OR BankCode = '11' OR BankCode = '16')"),
                            QStringLiteral("BankCode >= '12' AND BankCode <= '15'"),
                            QStringLiteral("(BankCode < '10' OR BankCode > '16')")};
  return g;
}

const BatchKind& BatchKind::deposit() { return of(KindId::Deposit); }
const BatchKind& BatchKind::withdrawal() { return of(KindId::Withdrawal); }
const BatchKind& BatchKind::apartment() { return of(KindId::Apartment); }

const BatchKind& BatchKind::of(KindId id, bool isTemplate) {
  // The kinds are built once, on the first call, and live until the program ends, so callers may
  // keep the returned reference. All six are built together, so any kind's first use pays for all
  // of them.
  static const BatchKind kinds[] = {makeDeposit(),         makeWithdrawal(),         makeApartment(),
                                    makeDepositTemplate(), makeWithdrawalTemplate(), makeApartmentTemplate()};
  // The index assumes KindId counts Deposit, Withdrawal and Apartment as 0, 1 and 2, matching the
  // array order. Example: a withdrawal template gives 1 + 3 = 4, which is
  // makeWithdrawalTemplate().
  return kinds[static_cast<int>(id) + (isTemplate ? 3 : 0)];
}

// Switches on id alone, so a batch and its template share one name; any id outside the three cases
// gives an empty string.
QString BatchKind::name() const {
  switch (id) {
    case KindId::Deposit: return QStringLiteral("deposit");
    case KindId::Withdrawal: return QStringLiteral("withdrawal");
    case KindId::Apartment: return QStringLiteral("apartment");
  }
  return {};
}

// Linear search that returns the first panel entry with that field name, or null when the panel
// has none. The pointer stays valid because every kind lives in of()'s static array.
const PanelField* BatchKind::detailField(const QString& field) const {
  for (const PanelField& f : detailPanel)
    if (f.field == field) return &f;
  return nullptr;
}

}  // namespace batches
