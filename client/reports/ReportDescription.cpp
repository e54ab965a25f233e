/*
 * Defines every printed report as ReportDescription data: for each batch kind its header list,
 * batch report and detail list, and for each received-data family its document report and detail
 * list. Small builders (stored, count, money, rule, code, col, line) turn field names into Value,
 * Column and StateLine entries. Frame functions fill the parts a form shares before each maker
 * adds its lines. Each public getter builds its whole table in a function-local static on first
 * call and indexes it by the enum's integer value. codeTables gathers the code tables a
 * description reads.
 */
#include "client/reports/ReportDescription.h"

#include <QSet>

namespace reports {
namespace {

using batches::KindId;
using inquiry::Family;

// Every label, title and field name is decoded as UTF-8, so the Korean literals in this file must
// stay UTF-8 encoded.
QString s(const char* text) { return QString::fromUtf8(text); }

// Values.
Value stored(const char* field) { return {Rule::Stored, s(field)}; }
// Overload for field names taken from a BatchKind, such as its remark field.
Value stored(const QString& field) { return {Rule::Stored, field}; }
Value count(const char* field) { return {Rule::Count, s(field)}; }
Value money(const char* field) { return {Rule::Money, s(field)}; }
Value rule(Rule r, const char* field) { return {r, s(field)}; }
// retry selects CodeNameRetry, which also looks a missing code up as its whole-number value.
Value code(const char* table, const char* field, bool retry = false) {
  return {retry ? Rule::CodeNameRetry : Rule::CodeName, s(field), s(table)};
}

// Counts, amounts, balances and the receipt and payment columns are right-aligned by col; every
// other rule is left-aligned.
bool rightAligned(Rule r) {
  return r == Rule::Count || r == Rule::Money || r == Rule::PassbookBalance || r == Rule::Receipt || r == Rule::Payment;
}

// A column; amounts right-aligned.
Column col(const char* label, Value value, int share) {
  // For example col("의뢰건수", count("TotNo"), 10) is Right, while stored("IcheDate") is Left.
  const Align align = rightAligned(value.rule) ? Align::Right : Align::Left;
  return {s(label), std::move(value), share, align};
}

StateLine line(const char* label, const char* countField, const char* amountField) {
  // A null field name gives an empty Value, which the state table prints as no count or no amount.
  return {s(label), countField ? count(countField) : Value{}, amountField ? money(amountField) : Value{}};
}

// Document and header-list forms carry kProduct; the list forms carry kListProduct.
const QString kProduct = s("가온 보담 펌뱅킹 서비스");
const QString kListProduct = s("타비르 펌뱅킹 서비스");
const QString kInfoTitle = s("이용기관 정보");
const QString kStateTitle = s("상태 정보");

// The UserCode column of a batch kind's institutions; the received documents' institution code
// is looked up in the three in turn.
QStringList institutionColumns(KindId kind) { return {batches::BatchKind::of(kind).institutionColumn}; }
const QStringList kAnyInstitution{s("TOID10"), s("TOID210"), s("APID10")};

// ---- Header lists.

ReportDescription makeHeaderList(KindId kind, const char* name, const char* title) {
  ReportDescription d;
  d.name = s(name);
  d.form = Form::HeaderList;
  d.title = s(title);
  d.productLine = kProduct;
  d.institutionColumns = institutionColumns(kind);
  const QString& remark = batches::BatchKind::of(kind).remarkField;
  // One line of six columns whose shares add to 100 (14+10+16+12+10+38); the last column reads the
  // kind's remark field.
  d.lines = {{col("기관코드", stored("GiganID10"), 14), col("의뢰건수", count("TotNo"), 10), col("의 뢰 금 액", money("TotMoney"), 16),
              col("이체일자", stored("IcheDate"), 12), col("상  태", rule(Rule::StateName, "State"), 10),
              col("비        고", stored(remark), 38)}};
  return d;
}

// ---- Batch reports.

ReportDescription batchFrame(KindId kind, const char* name, const char* title) {
  ReportDescription d;
  d.name = s(name);
  d.form = Form::Document;
  d.title = s(title);
  d.productLine = kProduct;
  d.institutionColumns = institutionColumns(kind);
  d.infoTitle = kInfoTitle;
  d.stateTitle = kStateTitle;
  const QString& remark = batches::BatchKind::of(kind).remarkField;
  // STAT and SDate are not stored columns; batchHeader derives them from State and SendDate.
  d.info = {{s("기  관  명"), rule(Rule::Institution, "GiganID10")}, {s("이 체 일 자"), stored("IcheDate")},
            {s("상      태"), stored("STAT")},                        {s("송 신 일 자"), stored("SDate")},
            {s("수 신 일 자"), stored("Rdate")},                     {s("비      고"), stored(remark)}};
  // The failure line reads E1ErrNo and E1ErrMon, which batchHeader derives as the total less the
  // other three lines.
  d.state = {line("전     체", "E1TotNo", "E1TotMon"), line("중 앙 회", "E1JunNo", "E1JunMon"), line("회원조합", "E1JoNo", "E1JoMon"),
             line("타    행", "E1SucNo", "E1SucMon"), line("이체불능", "E1ErrNo", "E1ErrMon")};
  return d;
}

ReportDescription makeBatchReport(KindId kind) {
  // The apartment report has its own two lines with dong, ho and resident; deposit and withdrawal
  // share the layout below.
  if (kind == KindId::Apartment) {
    ReportDescription d = batchFrame(kind, "apartment", "아 파 트 뱅 킹  이 체 자 료");
    d.lines = {{col("동", stored("Dong"), 8), col("호", stored("Ho"), 8), col("입  주  자", stored("Bigo"), 18),
                col("은  행  명", rule(Rule::BankName, "BankCode"), 16), col("계   좌   번   호", rule(Rule::BatchAccount, "BankNo"), 24),
                col("자 금 구 분", code("CodeT", "Gubun"), 26)},
               {col("이  체  금  액", money("IcheMoney"), 16), col("주민등록번호", rule(Rule::ResidentNumber, "NapbuNo"), 22),
                col("예 금 주 명", stored("Kita"), 18), col("이체 여부", code("CodeS", "IcheYebu"), 12),
                col("수 납 처 리 결 과", rule(Rule::ResultName, "ResultID4"), 32)}};
    return d;
  }
  // Deposit and withdrawal differ only in name, title and the fund-code table (CodeV against
  // CodeT).
  const bool deposit = kind == KindId::Deposit;
  ReportDescription d = deposit ? batchFrame(kind, "deposit", "대 량 입 금  이 체 자 료")
                                : batchFrame(kind, "withdrawal", "대 량 출 금  이 체 자 료");
  // Each line's shares add to 100, such as 16+24+18+16+26 on the first.
  d.lines = {{col("은  행  명", rule(Rule::BankName, "BankCode"), 16), col("계   좌   번   호", rule(Rule::BatchAccount, "BankNo"), 24),
              col("성     명", stored("Bigo"), 18), col("이  체  금  액", money("IcheMoney"), 16),
              col("자 금 구 분", code(deposit ? "CodeV" : "CodeT", "Gubun"), 26)},
             {col("납 부 자 번 호", stored("NapbuNo"), 26), col("이체 여부", code("CodeS", "IcheYebu"), 14),
              col("수 납 처 리 결 과", rule(Rule::ResultName, "ResultID4"), 34), col("비          고", stored("Kita"), 26)}};
  return d;
}

// ---- Batch detail lists.

ReportDescription makeBatchList(KindId kind) {
  ReportDescription d;
  d.form = Form::List;
  d.productLine = kListProduct;
  d.institutionColumns = institutionColumns(kind);
  // Only form, product line and institution columns are shared; each branch sets its own name,
  // title and single line.
  if (kind == KindId::Apartment) {
    d.name = s("apartment");
    d.title = s("아파트뱅킹 이체 자료");
    d.lines = {{col("동", stored("Dong"), 7), col("호", stored("Ho"), 7), col("입 주 자", stored("Bigo"), 14),
                col("예금주명", stored("Kita"), 14), col("은 행 명", rule(Rule::BankName, "BankCode"), 13),
                col("계  좌  번  호", rule(Rule::BatchAccount, "BankNo"), 19), col("이 체 금 액", money("IcheMoney"), 14),
                col("이체여부", code("CodeS", "IcheYebu"), 10)}};
    return d;
  }
  const bool deposit = kind == KindId::Deposit;
  d.name = deposit ? s("deposit") : s("withdrawal");
  d.title = deposit ? s("대량 입금 이체 자료") : s("대량 출금 이체 자료");
  d.lines = {{col("은 행 명", rule(Rule::BankName, "BankCode"), 15), col("계  좌  번  호", rule(Rule::BatchAccount, "BankNo"), 21),
              col("예금주명", stored("Bigo"), 16), col("이 체 금 액", money("IcheMoney"), 15),
              col("이체 여부", code("CodeS", "IcheYebu"), 10), col("납부자 번호", stored("NapbuNo"), 23)}};
  return d;
}

// ---- Received-data document reports.

ReportDescription documentFrame(const char* name, const char* title, const char* institution, bool motherAccount) {
  // The info opens with the institution, adds the mother account only when asked, then lists trade
  // date, send date and send time.
  ReportDescription d;
  d.name = s(name);
  d.form = Form::Document;
  d.title = s(title);
  d.productLine = kProduct;
  d.institutionColumns = kAnyInstitution;
  d.infoTitle = kInfoTitle;
  d.stateTitle = kStateTitle;
  d.info = {{s("기  관  명"), rule(Rule::Institution, institution)}};
  // MBankNo is not stored; documentHeader derives it through inquiry::headerValue.
  if (motherAccount) d.info.append({s("모계좌 번호"), stored("MBankNo")});
  d.info.append({{s("거 래 일 자"), stored("Trade_dt")}, {s("송 신 일 자"), stored("Trans_dt")}, {s("송 신 시 각"), stored("Trans_ti")}});
  return d;
}

// The four lines always read the same eight fields; only the labels differ between collections and
// notes.
QList<StateLine> receiptLines(const char* in, const char* out, const char* inCancel, const char* outCancel) {
  return {line(in, "Tot_ok_in_no", "Tot_ok_in_pay"), line(out, "Tot_ok_out_no", "Tot_ok_out_pay"),
          line(inCancel, "Tot_no_in_no", "Tot_no_in_pay"), line(outCancel, "Tot_no_out_no", "Tot_no_out_pay")};
}

ReportDescription makeDocumentReport(Family family) {
  switch (family) {
    case Family::Collections: {
      ReportDescription d = documentFrame("cms", "C M S  자 금 수 납  내 역", "GiganCode", true);
      d.state = receiptLines("정 상 입 금", "정 상 지 급", "입 금 취 소", "지 급 취 소");
      d.lines = {{col("거 래 일 자", stored("Trade_dt"), 16), col("계  좌  번  호", rule(Rule::ReceivedAccount, "Bank_no"), 22),
                  col("거  래  금  액", money("Trade_pay"), 18), col("거래후예금원장잔액", money("Trade_after_pay"), 20),
                  col("입 금 자  성 명", stored("Ip_Name"), 24)},
                 {col("취 급 점", stored("Samuso"), 16), col("거  래  구  분", code("CodeE", "Trade_id"), 22),
                  col("취  소  구  분", code("CodeF", "Cancel_id"), 18), col("거래처 코드", stored("Custom_id"), 20),
                  col("기  타  코  드", stored("Gyta_id"), 24)}};
      return d;
    }
    case Family::Notes: {
      ReportDescription d = documentFrame("notes", "C M S  받 을 어 음  내 역", "Gygan_id", true);
      d.state = receiptLines("정 상 수 납", "정 상 지 급", "수 납 취 소", "지 급 취 소");
      // These seven lines follow the four receipt lines, giving the notes eleven state lines, some
      // with only an amount and some with only a count.
      d.state.append({{s("자기앞 수표 합계"), {}, money("Tot_tajum1")},
                      {s("어음 / 당좌 합계"), {}, money("Tot_tajum2")},
                      {s("가계 수표 합계"), {}, money("Tot_tajum3")},
                      {s("원  장    잔  액"), {}, money("Jan_pay")},
                      {s("지불 가능 잔액"), {}, money("Jan_pay_ok")},
                      {s("수탁 등록 건수"), count("Tot_su_ok"), {}},
                      {s("수탁 취소 건수"), count("Tot_su_no"), {}}});
      // The other-bank codes are cheque kinds (CodeI), as on the notes' screens and in the
      // passbook's report; a bank-name look-up would name an unrelated bank.
      d.lines = {{col("취급점", stored("Deal_bank"), 12), col("취급 시간", stored("Deal_ti"), 12), col("처리번호", stored("Trade_num"), 12),
                  col("거 래 구 분", code("CodeG", "CodeA", true), 16), col("취 소 구 분", code("CodeH", "CodeB", true), 16),
                  col("거 래  금 액", money("Trade_pay"), 16), col("입금자 성명", stored("Name"), 16)},
                 {col("거래처 코드", stored("Cust_id"), 20), col("부 서  코 드", stored("Buseo_id"), 20),
                  col("물 품  코 드", stored("Article_id"), 20), col("타 점 코 드 1", code("CodeI", "Tbank_id1"), 20),
                  col("타 점 금 액 1", money("Tbank_pay1"), 20)},
                 {col("어 음 지급 은행", rule(Rule::BankName, "Note_out_bank"), 20), col("어 음 번 호", stored("Note_no"), 20),
                  col("어음 결제일", stored("Note_account_dt"), 20), col("타 점 코 드 2", code("CodeI", "Tbank_id2"), 20),
                  col("타 점 금 액 2", money("Tbank_pay2"), 20)},
                 {col("전 처 리 점", stored("Before_bank"), 20), col("전 처 리 일", stored("Before_dt"), 20),
                  col("전 처리 번호", stored("Befor_no"), 20), col("타 점 코 드 3", code("CodeI", "Tbank_id3"), 20),
                  col("타 점 금 액 3", money("Tbank_pay3"), 20)}};
      return d;
    }
    case Family::Passbook: {
      // The passbook reads its institution from Gigan_id and shows no mother account.
      ReportDescription d = documentFrame("bankbook", "통 장 거 래  내 역", "Gigan_id", false);
      d.state = {line("당 일 수 납", "Day_ip_no", "Day_ip_mon"),       line("당일 수납 정정", "Day_mo_no", "Day_mo_mon"),
                 line("기산일 수납", "Kis_ip_no", "Kis_Ip_mon"),       line("기산일 수납 취소", "Kis_no_no", "Kis_no_mon"),
                 line("당 일 지 급", "Dang_ji_no", "Dang_ji_mon"),     line("당일 지급 정정", "Dang_mo_no", "Dang_mo_mon"),
                 line("기산일 지급", "Kis_ji_no", "Kis_ji_mon"),       line("기산일 지급 취소", "Kis_jino_no", "Kis_jino_mon")};
      // Four lines. PassbookDate blanks the stored empty date, and Magam's code is retried as a
      // number when missing.
      d.lines = {{col("거  래  구  분", code("CodeJ", "Gubun"), 24), col("거 래 일 자", rule(Rule::PassbookDate, "Trade_dt"), 18),
                  col("기 산 일 자", rule(Rule::PassbookDate, "Kisan_dt"), 18), col("거 래 시 간", stored("Trade_ti"), 16),
                  col("거 래 인 코 드", stored("Ip_p_id"), 24)},
                 {col("거 래 금 액", money("Trade_mon"), 20), col("거래후잔액", rule(Rule::PassbookBalance, "Af_Jan"), 22),
                  col("수 수 료", money("SuSu"), 16), col("취 급 점", stored("Samuso"), 16),
                  col("계  좌  번  호", rule(Rule::ReceivedAccount, "Bank_no"), 26)},
                 {col("현  금", money("Hyun"), 20), col("지 급 은 행", rule(Rule::BankName, "Ji_Bank_id"), 22),
                  col("타  점   1", code("CodeI", "Ta_id1"), 32), col("타 점 금 액 1", money("Ta_mon1"), 26)},
                 {col("대  체", money("Datche"), 20), col("마감 거래 구분", code("CodeK", "Magam", true), 22),
                  col("타  점   2", code("CodeI", "Ta_id2"), 32), col("타 점 금 액 2", money("Ta_mon2"), 26)}};
      return d;
    }
  }
  // Reached only for a Family value outside the three cases, giving an empty description.
  return {};
}

// Only collections get their own list. Every other family, the notes included, gets the passbook
// list here, and documentList hides the notes' entry.
ReportDescription makeDocumentList(Family family) {
  ReportDescription d;
  d.form = Form::List;
  d.productLine = kListProduct;
  d.institutionColumns = kAnyInstitution;
  if (family == Family::Collections) {
    d.name = s("cms");
    d.title = s("CMS 자금수납 내역");
    d.lines = {{col("거 래 일 자", stored("Trade_dt"), 16), col("계  좌  번  호", rule(Rule::ReceivedAccount, "Bank_no"), 22),
                col("거  래  금  액", money("Trade_pay"), 18), col("거래후예금원장잔액", money("Trade_after_pay"), 20),
                col("입 금 자  성 명", stored("Ip_Name"), 24)}};
  } else {
    d.name = s("bankbook");
    d.title = s("통장 거래 내역");
    // Trade_mon feeds two columns: Receipt prints it only for receipts and Payment only for
    // payments, so each row fills at most one of them.
    d.lines = {{col("거 래 일 자", rule(Rule::PassbookDate, "Trade_dt"), 16), col("수 납 금 액", rule(Rule::Receipt, "Trade_mon"), 20),
                col("지 급 금 액", rule(Rule::Payment, "Trade_mon"), 20), col("거래후 잔액", rule(Rule::PassbookBalance, "Af_Jan"), 22),
                col("거래인 코드", stored("Ip_p_id"), 22)}};
  }
  return d;
}

// One description per kind or family, built on first use and never changed afterwards.
template <typename Key, typename Make>
QList<ReportDescription> each(std::initializer_list<Key> keys, Make make) {
  // Descriptions are appended in key order, so position i holds the description of the i-th key.
  QList<ReportDescription> out;
  for (Key k : keys) out.append(make(k));
  return out;
}

// The getters index the built lists by static_cast<int> of the enum, so each key's position here
// must equal its integer value.
constexpr std::initializer_list<KindId> kKinds{KindId::Deposit, KindId::Withdrawal, KindId::Apartment};
constexpr std::initializer_list<Family> kFamilies{Family::Collections, Family::Notes, Family::Passbook};

}  // namespace

// A set keeps a table read by several values, such as CodeS, to one entry before sorting. The
// state table is not scanned; its values here are only counts and amounts.
QStringList ReportDescription::codeTables() const {
  QSet<QString> tables;
  auto add = [&](const Value& v) {
    if (v.rule == Rule::CodeName || v.rule == Rule::CodeNameRetry) tables.insert(v.table);
    // A bank name reads the BankCode table whatever field holds the code.
    if (v.rule == Rule::BankName) tables.insert(QStringLiteral("BankCode"));
    // A result name reads CodeP.
    if (v.rule == Rule::ResultName) tables.insert(QStringLiteral("CodeP"));
  };
  for (const InfoField& f : info) add(f.value);
  for (const QList<Column>& l : lines)
    for (const Column& c : l) add(c.value);
  QStringList out(tables.begin(), tables.end());
  out.sort();
  return out;
}

const ReportDescription& headerList(KindId kind) {
  // Apartment breaks out to the final return, so it and any value not listed get the apartment
  // header list.
  static const QList<ReportDescription> all = each(kKinds, [](KindId k) {
    switch (k) {
      case KindId::Deposit: return makeHeaderList(k, "list-deposit", "보담 펌뱅킹 - 대량입금 목록");
      case KindId::Withdrawal: return makeHeaderList(k, "list-withdrawal", "보담 펌뱅킹 - 대량출금 목록");
      case KindId::Apartment: break;
    }
    return makeHeaderList(k, "list-apartment", "보담 펌뱅킹 - 아파트뱅킹 목록");
  });
  return all[static_cast<int>(kind)];
}

const ReportDescription& batchReport(KindId kind) {
  static const QList<ReportDescription> all = each(kKinds, makeBatchReport);
  return all[static_cast<int>(kind)];
}

const ReportDescription& batchList(KindId kind) {
  static const QList<ReportDescription> all = each(kKinds, makeBatchList);
  return all[static_cast<int>(kind)];
}

const ReportDescription& documentReport(Family family) {
  static const QList<ReportDescription> all = each(kFamilies, makeDocumentReport);
  return all[static_cast<int>(family)];
}

const ReportDescription* documentList(Family family) {
  static const QList<ReportDescription> all = each(kFamilies, makeDocumentList);
  // The notes' slot is built like the others but never handed out.
  return family == Family::Notes ? nullptr : &all[static_cast<int>(family)];
}

}  // namespace reports
