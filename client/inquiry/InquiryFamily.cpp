/*
 * Describes the three received-data families as static tables. Each family has its header and
 * detail tables and keys, form names and captions, list and detail grid columns, detail panel,
 * result lines, searches, sort orders and fixed-width text-export columns. description() builds
 * all three once and indexes them by the enum value, families() lists them in the same order, and
 * familyName() gives a short lower-case tag. Column and panel values name either stored fields or
 * names that headerValue and detailValue compute, such as MBankNo, TradeName or Janeck.
 */
#include "client/inquiry/InquiryFamily.h"

namespace inquiry {
namespace {

using batches::ExportColumn;

// Grid column helpers: the bool marks a numeric column, and the width defaults to 90 when none is
// given.
GridColumn text(const char* title, const char* value, int width = 90) {
  return {QString::fromUtf8(title), QString::fromLatin1(value), false, width};
}
GridColumn number(const char* title, const char* value, int width = 90) {
  return {QString::fromUtf8(title), QString::fromLatin1(value), true, width};
}
// Panel entries: one value, or two values under one label, such as a code and its name.
PanelField one(const char* label, const char* value) { return {QString::fromUtf8(label), {QString::fromLatin1(value)}}; }
PanelField two(const char* label, const char* first, const char* second) {
  return {QString::fromUtf8(label), {QString::fromLatin1(first), QString::fromLatin1(second)}};
}
// Result lines pair a label with a count field and an amount field. countOnly and amountOnly leave
// the other field empty.
ResultLine pair(const char* label, const char* count, const char* amount) {
  return {QString::fromUtf8(label), QString::fromLatin1(count), QString::fromLatin1(amount)};
}
ResultLine countOnly(const char* label, const char* count) { return {QString::fromUtf8(label), QString::fromLatin1(count), {}}; }
ResultLine amountOnly(const char* label, const char* amount) { return {QString::fromUtf8(label), {}, QString::fromLatin1(amount)}; }
// A sort choice: its caption and the fields to order by. An empty list gives no ordering fields.
SortOrder order(const char* caption, QStringList fields) { return {QString::fromUtf8(caption), std::move(fields)}; }
// Text-export columns: title (the label without blanks), width in bytes, the value.
ExportColumn col(const char* title, int width, const char* value) {
  return {QString::fromUtf8(title), width, false, QString::fromLatin1(value)};
}
// Amount export columns set the amount flag and are 13 bytes wide unless another width is given.
ExportColumn amount(const char* title, const char* value, int width = 13) {
  return {QString::fromUtf8(title), width, true, QString::fromLatin1(value)};
}

// The totals both CMS families deliver in their E line.
QList<ResultLine> cmsResults() {
  // Five totals: the overall count, then a count and an amount for normal and cancelled receipts
  // and payments. headerValue's Money nets these same four amount fields.
  return {countOnly("총 거래 건수", "Tot_no"), pair("정상 수납", "Tot_ok_in_no", "Tot_ok_in_pay"),
          pair("정상 지급", "Tot_ok_out_no", "Tot_ok_out_pay"), pair("수납 취소", "Tot_no_in_no", "Tot_no_in_pay"),
          pair("지급 취소", "Tot_no_out_no", "Tot_no_out_pay")};
}

// Each builder fills one FamilyDescription; any field it does not set keeps its default.
FamilyDescription collections() {
  FamilyDescription d;
  d.family = Family::Collections;
  d.headerTable = QStringLiteral("Hyun1");
  d.detailTable = QStringLiteral("Hyun2");
  d.key = QStringLiteral("Hyun_id");
  d.detailKey = QStringLiteral("HyunData_Id");
  d.institutionField = QStringLiteral("GiganCode");
  d.listForm = QStringLiteral("TfmHyun");
  d.detailForm = QStringLiteral("TFmHyunsub");
  d.resultForm = QStringLiteral("TFmHyunend");
  d.listCaption = QStringLiteral("CMS자금수납-거래정보");
  d.detailCaption = QStringLiteral("CMS자금수납-세부정보");
  d.resultCaption = QStringLiteral("CMS 자금수납-거래결과보기");
  d.detailsHint = QStringLiteral("자금수납의 세부내역 보기 [Ctrl-Enter]");
  // MBankNo is not a stored header field; headerValue formats it from Bank_no.
  d.listColumns = {text("기관코드", "GiganCode", 80),     text("거래일자", "Trade_dt"),
                   text("전송일자", "Trans_dt"),           text("모계좌번호", "MBankNo", 130),
                   number("수납건수", "Tot_ok_in_no", 80), number("수납금액", "Tot_ok_in_pay", 120),
                   text("전송시간", "Trans_ti", 80)};
  d.detailColumns = {text("거래일자", "Trade_dt"),          text("입금자성명", "Ip_Name", 110),
                     number("거래금액", "Trade_pay", 110),  number("거래후잔액", "Trade_after_pay", 120),
                     text("거래처코드", "Custom_id"),        text("기타코드", "Gyta_id"),
                     text("취급점", "Samuso", 70)};
  // detailValue looks up TradeName and CancelName in CodeE and CodeF. On the detail screen, a
  // missing name shows as the raw code.
  d.panel = {one("거래구분", "TradeName"), one("취소구분", "CancelName"), one("계좌번호", "MBankNo")};
  d.resultCountTitle = QStringLiteral("건수 합계");
  d.resultAmountTitle = QStringLiteral("금액 합계");
  d.results = cmsResults();
  d.firstSearch = {QStringLiteral("거래처코드"), QStringLiteral("Custom_id")};
  d.secondSearch = {QStringLiteral("입금자"), QStringLiteral("Ip_Name")};
  // The first sort choice has no fields; each later one sorts by a single detail field.
  d.orders = {order("정렬 안함", {}), order("계좌번호 순으로 정렬", {QStringLiteral("Bank_No")}),
              order("거래일자 순으로 정렬", {QStringLiteral("Trade_Dt")}),
              order("입금자성명 순으로 정렬", {QStringLiteral("Ip_Name")})};
  // MBankNo, TradeName and CancelName are computed values, exported next to the raw Trade_id and
  // Cancel_id codes.
  d.exportColumns = {col("계좌번호", 18, "MBankNo"),   col("거래일자", 10, "Trade_dt"),  col("거래구분", 8, "Trade_id"),
                     col("거래구분명", 20, "TradeName"), col("취소구분", 8, "Cancel_id"), col("취소구분명", 20, "CancelName"),
                     amount("거래금액", "Trade_pay"),   amount("거래후잔액", "Trade_after_pay"),
                     col("입금자성명", 12, "Ip_Name"),  col("거래처코드", 10, "Custom_id"), col("기타코드", 8, "Gyta_id"),
                     col("취급점", 6, "Samuso"),        col("비고", 20, "Bigo")};
  return d;
}

FamilyDescription notes() {
  FamilyDescription d;
  d.family = Family::Notes;
  d.headerTable = QStringLiteral("Eum1");
  d.detailTable = QStringLiteral("Eum2");
  d.key = QStringLiteral("Note_id");
  d.detailKey = QStringLiteral("Notesub_id");
  d.institutionField = QStringLiteral("Gygan_id");
  d.listForm = QStringLiteral("TfmNote");
  d.detailForm = QStringLiteral("TfmNoteSub");
  d.resultForm = QStringLiteral("TfmNoteend");
  d.listCaption = QStringLiteral("CMS받을어음-거래정보");
  d.detailCaption = QStringLiteral("CMS받을어음-세부정보");
  d.resultCaption = QStringLiteral("CMS 받을어음-거래결과보기");
  d.detailsHint = QStringLiteral("받을어음의 세부내역 보기 [Ctrl-Enter]");
  // bankname is a fixed text returned by headerValue, not a stored field.
  d.listColumns = {text("기관코드", "Gygan_id", 80),       text("은 행 명", "bankname", 70),
                   text("거래일자", "Trade_dt"),            text("전송일자", "Trans_dt"),
                   text("모계좌번호", "MBankNo", 130),      number("수납건수", "Tot_ok_in_no", 80),
                   number("수납금액", "Tot_ok_in_pay", 120), text("전송시간", "Trans_ti", 80)};
  // CodeAName stays empty when its code is not found, unlike the other code names on the detail
  // screen.
  d.detailColumns = {text("처리번호", "Trade_num", 70),   text("거래구분", "CodeAName", 110), text("거래처코드", "Cust_id"),
                     text("부서코드", "Buseo_id"),         text("물품코드", "Article_id"),    text("입금자성명", "Name", 110),
                     number("거래 금액", "Trade_pay", 110), text("취급점", "Deal_bank", 70)};
  // The three cheque amounts each get their own label. The note's paying bank shows its code
  // beside the name that detailValue looks up in BankCode.
  d.panel = {two("거래구분", "CodeA", "CodeAName"),
             one("자기앞수표", "Tbank_pay1"),
             one("어음 / 당좌", "Tbank_pay2"),
             one("가계수표", "Tbank_pay3"),
             two("어음지급은행", "Note_out_bank", "Note_Out_BankName"),
             one("어음번호", "Note_no"),
             one("어음결제일자", "Note_account_dt"),
             one("취급시간", "Deal_ti"),
             one("전처리점", "Before_bank"),
             one("전처리일", "Before_dt"),
             one("전처리번호", "Befor_no"),
             two("취소구분", "CodeB", "CodeBName")};
  d.resultCountTitle = QStringLiteral("건수 합계");
  d.resultAmountTitle = QStringLiteral("금액 합계");
  d.results = cmsResults();
  // Notes append seven lines after the shared CMS totals: three cheque totals, two balances and
  // two count-only lines.
  d.results << amountOnly("자기앞 수표 합계", "Tot_tajum1") << amountOnly("가계 수표 합계", "Tot_tajum3")
            << amountOnly("어음 / 당좌 합계", "Tot_tajum2") << amountOnly("원장 잔액", "Jan_pay")
            << amountOnly("지불 가능 잔액", "Jan_pay_ok") << countOnly("수탁 등록 건수 합계", "Tot_su_ok")
            << countOnly("수탁 취소 건수 합계", "Tot_su_no");
  d.firstSearch = {QStringLiteral("거래처코드"), QStringLiteral("Cust_id")};
  d.secondSearch = {QStringLiteral("입금자"), QStringLiteral("Name")};
  d.orders = {order("정렬 안함", {}), order("처리번호 순으로 정렬", {QStringLiteral("Trade_Num")}),
              order("어음번호 순으로 정렬", {QStringLiteral("Note_No")}),
              order("거래처코드 순으로 정렬", {QStringLiteral("Cust_ID")})};
  // Notes turn the list report style off, so only the document report styles remain.
  d.offersListStyle = false;
  // Each of the three other-bank cheque columns exports a code, its name looked up in CodeI, and
  // an amount.
  d.exportColumns = {col("취급점", 6, "Deal_bank"),         col("취급시간", 8, "Deal_ti"),
                     col("처리번호", 8, "Trade_num"),        col("거래구분", 8, "CodeA"),
                     col("거래구분명", 20, "CodeAName"),     amount("거래금액", "Trade_pay"),
                     col("타점코드1", 9, "Tbank_id1"),       col("타점명1", 20, "TBankName1"),
                     amount("타점금액1", "Tbank_pay1"),      col("타점코드2", 9, "Tbank_id2"),
                     col("타점명2", 20, "TBankName2"),       amount("타점금액2", "Tbank_pay2"),
                     col("타점코드3", 9, "Tbank_id3"),       col("타점명3", 20, "TBankName3"),
                     amount("타점금액3", "Tbank_pay3"),      col("거래처코드", 10, "Cust_id"),
                     col("부서코드", 10, "Buseo_id"),        col("물품코드", 10, "Article_id"),
                     col("지급은행", 8, "Note_out_bank"),    col("지급은행명", 20, "Note_Out_BankName"),
                     col("어음번호", 10, "Note_no"),         col("어음결제일", 10, "Note_account_dt"),
                     col("취소구분", 8, "CodeB"),            col("취소구분명", 20, "CodeBName"),
                     col("전처리점", 8, "Before_bank"),      col("전처리일", 10, "Before_dt"),
                     col("전처리번호", 10, "Befor_no"),      col("입금자성명", 12, "Name"),
                     col("비고", 20, "Bigo")};
  return d;
}

FamilyDescription passbook() {
  FamilyDescription d;
  d.family = Family::Passbook;
  d.headerTable = QStringLiteral("Ilban1");
  d.detailTable = QStringLiteral("Ilban2");
  d.key = QStringLiteral("Ilban_id");
  d.detailKey = QStringLiteral("IlbanData_id");
  d.institutionField = QStringLiteral("Gigan_id");
  d.listForm = QStringLiteral("TfmIlban");
  d.detailForm = QStringLiteral("TFmIlbansub");
  d.resultForm = QStringLiteral("TFmIlbanend");
  d.listCaption = QStringLiteral("통장거래내역-거래정보");
  d.detailCaption = QStringLiteral("통장거래내역-세부정보");
  d.resultCaption = QStringLiteral("통장거래내역-거래결과보기");
  d.detailsHint = QStringLiteral("통장거래내역의 세부내역 보기 [Ctrl-Enter]");
  // The passbook list shows the day's receipts as its count and amount, where the CMS families
  // show Tot_ok_in.
  d.listColumns = {text("기관코드", "Gigan_id", 80),    text("은 행 명", "bankname", 70),   text("거래일자", "Trade_dt"),
                   text("전송일자", "Trans_dt"),         number("수납건수", "Day_ip_no", 80), number("수납금액", "Day_ip_mon", 120),
                   text("전송시간", "Trans_ti", 80)};
  // Ipgum, Jigup and Janeck are computed: detailValue splits Trade_mon into receipt or payment by
  // Gubun, and signs Af_Jan by Af_Jan_bu.
  d.detailColumns = {text("처리번호", "Trade_num", 70),    text("거래일자", "Trade_dt"),
                     text("거래구분", "gubunname", 110),    number("수    납", "Ipgum", 110),
                     number("지    급", "Jigup", 110),      number("거래 후 잔액", "Janeck", 120),
                     text("거  래  인", "Ip_p_id", 140)};
  // The receiving bank and the two kinds show a code with its name; the two other-bank entries
  // show a name and an amount.
  d.panel = {two("수납은행", "Ji_Bank_id", "BankName"),
             one("계좌번호", "MBankNo"),
             one("취 급 점", "Samuso"),
             two("거래구분", "Gubun", "gubunname"),
             two("마감구분", "Magam", "MagamName"),
             one("거래시간", "Trade_ti"),
             one("현    금", "Hyun"),
             one("대    체", "Datche"),
             one("기 산 일", "Kisan_dt"),
             two("타  점 1", "Ta_Name1", "Ta_mon1"),
             two("타  점 2", "Ta_Name2", "Ta_mon2"),
             one("수 수 료", "SuSu")};
  d.resultCountTitle = QStringLiteral("건수");
  d.resultAmountTitle = QStringLiteral("금액");
  // Eight pairs. headerValue's No sums all eight counts, and its Money adds four of these amounts
  // and subtracts the other four.
  d.results = {pair("당일 수납", "Day_ip_no", "Day_ip_mon"),       pair("당일 수납 정정", "Day_mo_no", "Day_mo_mon"),
               pair("기산일 수납", "Kis_ip_no", "Kis_Ip_mon"),     pair("기산일 수납 취소", "Kis_no_no", "Kis_no_mon"),
               pair("당일 지급", "Dang_ji_no", "Dang_ji_mon"),     pair("당일 지급 정정", "Dang_mo_no", "Dang_mo_mon"),
               pair("기산일 지급", "Kis_ji_no", "Kis_ji_mon"),     pair("기산일 지급 취소", "Kis_jino_no", "Kis_jino_mon")};
  // The passbook sets no first search, only the second one by Ip_p_id, and turns
  // clearSelectionAfterSearch off.
  d.secondSearch = {QStringLiteral("입금자"), QStringLiteral("Ip_p_id")};
  d.clearSelectionAfterSearch = false;
  d.orders = {order("정렬 안함", {}), order("처리번호 순으로 정렬", {QStringLiteral("Trade_Num")}),
              order("계좌번호 순으로 정렬", {QStringLiteral("Bank_No")}),
              order("거래일자 순으로 정렬", {QStringLiteral("Trade_Dt")}),
              order("거래인 순으로 정렬", {QStringLiteral("Ip_p_ID")})};
  // The balance export is 14 bytes wide and the fee 10; every other amount uses 13.
  d.exportColumns = {col("수납은행", 8, "Ji_Bank_id"), col("수납은행명", 20, "BankName"), col("계좌번호", 18, "MBankNo"),
                     col("거래구분", 8, "Gubun"),      col("거래구분명", 20, "gubunname"), col("거래일자", 10, "Trade_dt"),
                     col("거래시간", 8, "Trade_ti"),   col("기산일", 10, "Kisan_dt"),     amount("수납", "Ipgum"),
                     amount("지급", "Jigup"),          amount("거래후잔액", "Janeck", 14), amount("수수료", "SuSu", 10),
                     amount("현금", "Hyun"),           col("취급점", 6, "Samuso"),        amount("대체", "Datche"),
                     col("타점1", 6, "Ta_id1"),        col("타점명1", 20, "Ta_Name1"),    amount("타점금액1", "Ta_mon1"),
                     col("타점2", 6, "Ta_id2"),        col("타점명2", 20, "Ta_Name2"),    amount("타점금액2", "Ta_mon2"),
                     col("거래인", 20, "Ip_p_id"),     col("마감구분", 8, "Magam"),       col("마감구분명", 20, "MagamName"),
                     col("처리번호", 8, "Trade_num"),  col("비고", 20, "Bigo")};
  return d;
}

}  // namespace

const FamilyDescription& description(Family family) {
  // Built once, on first use. The entries must stay in the enum's order, because the enum value is
  // the index.
  static const FamilyDescription all[] = {collections(), notes(), passbook()};
  return all[static_cast<int>(family)];
}

const QList<Family>& families() {
  static const QList<Family> all{Family::Collections, Family::Notes, Family::Passbook};
  return all;
}

QString familyName(Family family) {
  switch (family) {
    case Family::Collections: return QStringLiteral("cms");
    case Family::Notes: return QStringLiteral("notes");
    case Family::Passbook: return QStringLiteral("bankbook");
  }
  // Reached only for a value outside the three enumerators, for which it gives an empty tag.
  return {};
}

}  // namespace inquiry
