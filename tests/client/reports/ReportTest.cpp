// The printed reports: the value rules, the plan of the pages, every report of the client
// written to PDF and read back with pdftotext (titles, labels, values where they belong, page
// numbers, the column header on every page, "[끝]" on the last), and fbtarn-cli report.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "client/reports/Report.h"
#include "client/reports/paint/ReportPainter.h"
#include "common/Progress.h"
#include "tests/client/reports/ReportFixture.h"
#include "tests/support/CliRunner.h"

using namespace reports;
using batches::BatchKind;
using batches::KindId;
using inquiry::Family;

namespace {

// Writes a made report to a PDF file and returns its pages as text.
QStringList pages(ReportFixture& f, MadeReport made, const QString& name = QStringLiteral("report.pdf")) {
  // A report that was not made gives an empty list after the failure is recorded. Callers use
  // value(0) on the result, so their checks then fail on an empty page rather than crashing.
  EXPECT_TRUE(made.report) << made.status.text().toStdString();
  if (!made.report) return {};
  NullProgress progress;
  QString error;
  const QString file = f.home.path(name);
  // NullProgress lets the write run without any progress display.
  EXPECT_TRUE(writePdf(*made.report, file, progress, &error)) << error.toStdString();
  const QStringList read = pdfPages(file);
  // The PDF must hold as many pages as the report plans. Next, every character below 0x20 other
  // than a newline fails the test; the form feeds between pages were already removed by pdfPages'
  // split.
  EXPECT_EQ(read.size(), made.report->pageCount());
  // What a reader copies out of the file is the printed text: no control characters (a font's
  // blank glyph can map back to one).
  for (const QString& page : read)
    for (const QChar c : page)
      EXPECT_FALSE(c.unicode() < 0x20 && c != u'\n') << "control character " << int(c.unicode()) << " in " << name.toStdString();
  return read;
}

MadeReport batch(ReportFixture& f, KindId kind, qint64 id, int style) {
  return makeBatchReport(f.data.connection(), BatchKind::of(kind), id, style, nullptr, &f.accounts);
}

// Always reads received document 1, the only one of each family in the fixture.
MadeReport document(ReportFixture& f, Family family, int style) {
  return makeDocumentReport(f.data.connection(), family, 1, style, nullptr, &f.accounts);
}

// Every text appears on the page (compared without white space).
void expectTexts(const QString& page, const QStringList& texts) {
  // Both the page and each text are squeezed, so labels spread out by the layout still match.
  // Where the texts appear on the page is not checked.
  for (const QString& t : texts) EXPECT_TRUE(squeezed(page).contains(squeezed(t))) << "missing: " << t.toStdString();
}

// The line holding `anchor` holds every other text too, in this order.
void expectLine(const QString& page, const QString& anchor, const QStringList& texts) {
  // The anchor picks the first line that holds it. A missing line ends this helper only, and the
  // failure message shows the whole page.
  const QString line = squeezed(lineWith(page, anchor));
  ASSERT_FALSE(line.isEmpty()) << "no line with " << anchor.toStdString() << " in\n" << page.toStdString();
  // at moves past each text that is found, so the texts must appear in the given order without
  // overlapping. A missing text leaves at where it was, so the later texts are still searched from
  // the last hit. An empty list only checks that the anchor's line exists.
  qsizetype at = 0;
  for (const QString& t : texts) {
    const qsizetype found = line.indexOf(squeezed(t), at);
    EXPECT_GE(found, 0) << t.toStdString() << " not after position " << at << " in " << line.toStdString();
    if (found >= 0) at = found + squeezed(t).size();
  }
}

}  // namespace

TEST(ReportValues, RulesFormTheirTexts) {
  ReportFixture f;
  // The description is widened with two institution columns and three code lines, so that load
  // reads everything the rules below name: institutions found in TOID10 or APID10 and the CodeV,
  // CodeS and result lookups.
  ReportValues values(&f.accounts);
  ReportDescription d = documentReport(Family::Notes);
  d.institutionColumns = {QStringLiteral("TOID10"), QStringLiteral("APID10")};
  d.lines.append({{QStringLiteral("x"), {Rule::CodeName, QStringLiteral("Gubun"), QStringLiteral("CodeV")}},
                  {QStringLiteral("y"), {Rule::CodeName, QStringLiteral("IcheYebu"), QStringLiteral("CodeS")}},
                  {QStringLiteral("z"), {Rule::ResultName, QStringLiteral("ResultID4")}}});
  ASSERT_TRUE(values.load(f.data.connection(), d).ok);
  // Worked cases: "APT001 " is found despite its trailing space; CodeNameRetry turns "05" into "5"
  // for a second lookup; ResultName prefers ResultID4 and falls back to ResultID when it is empty;
  // only a 13-digit resident number gets a hyphen; the passbook date sentinel prints empty; gubun
  // 13 is a payment, while 15 and a non-numeric kind are receipts; and a code that is not found
  // prints as it is.
  const struct {
    Rule rule;
    QString table;
    QVariantHash row;  // the value is read from "v"
    QString printed;
  } cases[] = {
      {Rule::Institution, {}, {{"v", "GIGAN001"}}, "[GIGAN001] 가온상사"},
      {Rule::Institution, {}, {{"v", "APT001 "}}, "[APT001] 한빛아파트"},
      {Rule::Institution, {}, {{"v", "GIGAN999"}}, "[GIGAN999]"},
      {Rule::BankName, {}, {{"v", "04"}}, "국민"},
      {Rule::BankName, {}, {{"v", "77"}}, "77"},
      {Rule::CodeName, "CodeV", {{"v", "01"}}, "급여"},
      {Rule::CodeName, "CodeV", {{"v", "99"}}, "99"},
      {Rule::CodeNameRetry, "CodeG", {{"v", "05"}}, "어음입금"},
      {Rule::CodeNameRetry, "CodeG", {{"v", "5"}}, "어음입금"},
      {Rule::CodeNameRetry, "CodeG", {{"v", "06"}}, "06"},
      {Rule::CodeName, "CodeS", {{"v", "N"}}, "불능"},
      {Rule::StateName, {}, {{"v", -1}}, ""},
      {Rule::StateName, {}, {{"v", 0}}, "송신불가"},
      {Rule::StateName, {}, {{"v", 3}}, "수신완료"},
      {Rule::ResultName, {}, {{"ResultID4", "0101"}, {"ResultID", "1"}}, "수취인계좌 없음"},
      {Rule::ResultName, {}, {{"ResultID4", ""}, {"ResultID", "1"}}, "잔액부족"},
      {Rule::ResultName, {}, {{"ResultID4", "9999"}}, "9999"},
      {Rule::ResultName, {}, {}, ""},
      {Rule::ResidentNumber, {}, {{"v", "8001011234567"}}, "800101-1234567"},
      {Rule::ResidentNumber, {}, {{"v", "800101123456"}}, "800101123456"},
      {Rule::ResidentNumber, {}, {{"v", "800101-123456"}}, "800101-123456"},
      {Rule::PassbookDate, {}, {{"v", "1990-01-01"}}, ""},
      {Rule::PassbookDate, {}, {{"v", "2024-05-15"}}, "2024-05-15"},
      {Rule::PassbookBalance, {}, {{"v", 5000}, {"Af_Jan_bu", "-"}}, "(-)  5,000"},
      {Rule::PassbookBalance, {}, {{"v", 1234567}, {"Af_Jan_bu", "+"}}, "1,234,567"},
      {Rule::Receipt, {}, {{"v", 15000}, {"Gubun", "15"}}, "15,000"},
      {Rule::Payment, {}, {{"v", 15000}, {"Gubun", "15"}}, ""},
      {Rule::Receipt, {}, {{"v", 20000}, {"Gubun", "13"}}, ""},
      {Rule::Payment, {}, {{"v", 20000}, {"Gubun", "13"}}, "20,000"},
      {Rule::Receipt, {}, {{"v", 41000}, {"Gubun", "XX"}}, "41,000"},
      {Rule::Count, {}, {{"v", 12345}}, "12,345"},
      {Rule::Money, {}, {{"v", -2500}}, "-2,500"},
      {Rule::Money, {}, {{"v", QVariant()}}, ""},
      {Rule::BatchAccount, {}, {{"v", ""}, {"BankCode", "11"}}, ""},
      {Rule::BatchAccount, {}, {{"v", "30112345678"}, {"BankCode", "11"}}, f.account("11", "30112345678")},
      {Rule::ReceivedAccount, {}, {{"v", "30112345678"}}, f.account("11", "30112345678")},
      {Rule::ReceivedAccount, {}, {{"v", "012345678901"}}, f.account("12", "012345678901")},
  };
  for (const auto& c : cases) {
    // The reader returns the named field when the row has it and "v" otherwise. Rules that read a
    // second field, such as Af_Jan_bu, Gubun, BankCode or ResultID, get it from the row, and
    // "field" itself reads "v". An empty row yields an invalid QVariant, which ResultName prints
    // as nothing.
    const FieldValue read = [&](const QString& field) { return c.row.contains(field) ? c.row.value(field) : c.row.value(QStringLiteral("v")); };
    EXPECT_EQ(values.text({c.rule, QStringLiteral("field"), c.table}, read), c.printed) << static_cast<int>(c.rule);
  }
  // A received account is hyphenated differently for the two lengths.
  EXPECT_NE(f.account("11", "30112345678"), QStringLiteral("30112345678"));
}

TEST(Pagination, EveryRowOnceSummaryLastColumnHeaderOnEveryPage) {
  for (const ReportDescription* d : {&batchReport(KindId::Deposit), &documentReport(Family::Notes), &batchList(KindId::Apartment),
                                     &headerList(KindId::Deposit)}) {
    // Covers one description of each report family: a batch report, a received document, a batch
    // list and a header list.
    const ReportLayout layout = layoutOf(*d, true);
    // A million rows is more than two full pages, so pages 0 and 1 measure how many rows fit on
    // the first page, under the title band, and on later pages.
    const Pagination probe(layout, 1000000);
    const PagePlan first = probe.page(0), second = probe.page(1);
    const int firstRows = first.endRow - first.firstRow, otherRows = second.endRow - second.firstRow;
    ASSERT_GT(firstRows, 0);
    ASSERT_GE(otherRows, firstRows);
    // The counts cover no rows, one row, the edges of the first page and a run of full pages plus
    // 3. At firstRows exactly, the summary may not fit under the rows and then takes a page of its
    // own.
    for (int rows : {0, 1, firstRows - 1, firstRows, firstRows + 1, firstRows + otherRows, firstRows + 5 * otherRows + 3}) {
      const Pagination p(layout, rows);
      int next = 0;
      for (int i = 0; i < p.pageCount(); ++i) {
        const PagePlan plan = p.page(i);
        EXPECT_EQ(plan.firstRow, next) << d->name.toStdString() << " rows " << rows << " page " << i;
        EXPECT_TRUE(plan.columnHeader);
        EXPECT_EQ(plan.title, i == 0);
        EXPECT_EQ(plan.summary, i == p.pageCount() - 1);
        // Each page starts where the previous one ended, so across all pages every row is placed
        // once, in order.
        next = plan.endRow;
      }
      EXPECT_EQ(next, rows);
      // The summary fits under the last rows, or takes a page of its own.
      const PagePlan last = p.page(p.pageCount() - 1);
      // The title band counts only when the last page is also the first. The 1e-6 allows for
      // floating-point rounding in the band heights.
      const double used = (p.pageCount() == 1 ? layout.title.height : 0) + layout.columnHeader.height +
                          (last.endRow - last.firstRow) * layout.detail.height + layout.summary.height;
      EXPECT_LE(used, layout.bodyHeight() + 1e-6) << d->name.toStdString() << " rows " << rows;
    }
  }
  // Without details (요약출력) one page: the title band and the summary.
  const Pagination summary(layoutOf(batchReport(KindId::Deposit), false), 500);
  EXPECT_EQ(summary.pageCount(), 1);
  EXPECT_EQ(summary.page(0).endRow, 0);
  EXPECT_FALSE(summary.page(0).columnHeader);
}

TEST(ReportPdf, HeaderListsPrintEveryHeaderWithItsState) {
  ReportFixture f;
  // All three deposit headers fit on one page of the header list.
  const QStringList deposit = pages(f, makeHeaderList(f.data.connection(), BatchKind::deposit(), &f.accounts));
  ASSERT_EQ(deposit.size(), 1);
  expectTexts(deposit[0], {"보담 펌뱅킹 - 대량입금 목록", "가온 보담 펌뱅킹 서비스", "eCommerce", "기관코드", "의뢰건수",
                           "의 뢰 금 액", "이체일자", "상  태", "비        고", "[끝]", "-1-"});
  expectLine(deposit[0], "3월 급여", {"GIGAN001", "3", "1,751,000", "2024-03-14", "수신완료", "3월 급여"});
  expectLine(deposit[0], "GIGAN999", {"GIGAN999", "1", "5,000", "2024-03-15", "송신불가"});
  // A new header (state -1) prints no state.
  const QString fresh = lineWith(deposit[0], QStringLiteral("새 이체"));
  expectLine(deposit[0], "새 이체", {"GIGAN001", "0", "0", "2024-03-18", "새 이체"});
  EXPECT_FALSE(fresh.contains(QStringLiteral("이체자료없음")));
  // The title is printed once, at the top of the list, and "[끝]" after the last header.
  EXPECT_LT(deposit[0].indexOf(QStringLiteral("eCommerce")), deposit[0].indexOf(QStringLiteral("GIGAN001")));
  EXPECT_GT(deposit[0].indexOf(QStringLiteral("[끝]")), deposit[0].indexOf(QStringLiteral("새 이체")));

  const QStringList apartment = pages(f, makeHeaderList(f.data.connection(), BatchKind::apartment(), &f.accounts));
  expectTexts(apartment.value(0), {"보담 펌뱅킹 - 아파트뱅킹 목록"});
  // The apartment header has state 1 and prints "송신대기".
  expectLine(apartment.value(0), "APT001", {"APT001", "2", "120,000", "2024-03-14", "송신대기", "5월 관리비"});
  expectTexts(pages(f, makeHeaderList(f.data.connection(), BatchKind::withdrawal(), &f.accounts)).value(0),
              {"보담 펌뱅킹 - 대량출금 목록", "OUT001", "관리비 출금"});
}

TEST(ReportPdf, DepositBatchReportPrintsTitleBandStateTableAndDetails) {
  ReportFixture f;
  // Deposit 1 has three details and fits on one page in full style.
  const QStringList full = pages(f, batch(f, KindId::Deposit, 1, kFull));
  ASSERT_EQ(full.size(), 1);
  const QString& p = full[0];
  expectTexts(p, {"대 량 입 금  이 체 자 료", "eCommerce", "가온 보담 펌뱅킹 서비스", "이용기관 정보", "상태 정보", "- 1 -", "[끝]"});
  expectLine(p, "기  관  명", {"기관명", "[GIGAN001] 가온상사"});
  expectLine(p, "이 체 일 자", {"2024-03-14"});
  expectLine(p, "수신완료", {"상태", "수신완료"});
  expectLine(p, "송 신 일 자", {"2024-03-13"});
  expectLine(p, "비      고", {"3월 급여"});
  // The 이체불능 figures 2 and 251,000 sit in no header column: they equal both the total less the 중앙회
  // figures (3 − 1, 1,751,000 − 1,500,000) and the two details marked N (250,000 + 1,000).
  expectLine(p, "전     체", {"3", "1,751,000"});
  expectLine(p, "중 앙 회", {"1", "1,500,000"});
  expectLine(p, "이체불능", {"2", "251,000"});
  // The column header: two lines of labels.
  expectLine(p, "계   좌   번   호", {"은행명", "계좌번호", "성명", "이체금액", "자금구분"});
  expectLine(p, "납 부 자 번 호", {"납부자번호", "이체여부", "수납처리결과", "비고"});
  // Detail lines.
  expectLine(p, "홍길동", {"가온중앙회", f.account("11", "30112345678"), "홍길동", "1,500,000", "급여"});
  expectLine(p, "P0001", {"P0001", "정상", "정상처리", "상여"});
  // Gubun 99 is not in CodeV and prints as the code itself.
  expectLine(p, "김영희", {"국민", f.account("04", "12345678901234"), "김영희", "250,000", "99"});
  expectLine(p, "P0002", {"P0002", "불능", "수취인계좌 없음"});
  // An unknown bank prints its code, an empty account nothing, and a result of the short
  // format is named from its two-character code.
  expectLine(p, "박철수", {"77", "박철수", "1,000", "급여"});
  expectLine(p, "P0003", {"P0003", "불능", "잔액부족"});

  // 요약출력: the title band only.
  const QStringList summary = pages(f, batch(f, KindId::Deposit, 1, kSummary), QStringLiteral("summary.pdf"));
  ASSERT_EQ(summary.size(), 1);
  expectTexts(summary[0], {"대 량 입 금  이 체 자 료", "[GIGAN001] 가온상사", "이체불능", "[끝]", "- 1 -"});
  EXPECT_TRUE(lineWith(summary[0], QStringLiteral("홍길동")).isEmpty());
  EXPECT_TRUE(lineWith(summary[0], QStringLiteral("납 부 자 번 호")).isEmpty());

  // A batch whose institution was deleted prints its code alone.
  const QStringList held = pages(f, batch(f, KindId::Deposit, 2, kFull), QStringLiteral("held.pdf"));
  expectLine(held.value(0), "기  관  명", {"[GIGAN999]"});
  EXPECT_TRUE(squeezed(lineWith(held.value(0), QStringLiteral("기  관  명"))).endsWith(QStringLiteral("[GIGAN999]")) ||
              !squeezed(lineWith(held.value(0), QStringLiteral("기  관  명"))).contains(QStringLiteral("가온상사")));
  // Header 2 has state 0, which prints as "송신불가".
  expectLine(held.value(0), "송신불가", {"상태", "송신불가"});
}

TEST(ReportPdf, PageBreaksRepeatHeaderAndColumnHeaderAndEndOnTheLastPage) {
  ReportFixture f;
  f.addDepositDetails(3, 70);
  // 70 details cannot fit on one page, so page breaks are tested on real output.
  const QStringList all = pages(f, batch(f, KindId::Deposit, 3, kFull));
  ASSERT_GE(all.size(), 3);
  int rows = 0;
  for (int i = 0; i < all.size(); ++i) {
    const QString& p = all[i];
    // Every page repeats the title and the column header and carries its own number; the
    // institution band is only on page 1 and the end mark only on the last page.
    expectTexts(p, {"대 량 입 금  이 체 자 료", "eCommerce", QStringLiteral("- %1 -").arg(i + 1)});
    EXPECT_FALSE(lineWith(p, QStringLiteral("계   좌   번   호")).isEmpty()) << "page " << i + 1;
    EXPECT_EQ(squeezed(p).contains(QStringLiteral("이용기관정보")), i == 0) << "page " << i + 1;
    EXPECT_EQ(p.contains(QStringLiteral("[끝]")), i == all.size() - 1) << "page " << i + 1;
    // The count relies on only detail lines holding "수취인", and it must reach exactly 70: no row
    // lost or printed twice across the breaks.
    for (const QString& line : p.split(u'\n'))
      if (line.contains(QStringLiteral("수취인"))) ++rows;
  }
  EXPECT_EQ(rows, 70);
  // The rows keep their order across the pages.
  expectTexts(all.last(), {"수취인70", "70,000"});
  expectTexts(all.first(), {"수취인1", "1,000"});
}

TEST(ReportPdf, WithdrawalAndApartmentReports) {
  ReportFixture f;
  const QStringList withdrawal = pages(f, batch(f, KindId::Withdrawal, 1, kFull));
  expectTexts(withdrawal.value(0), {"대 량 출 금  이 체 자 료", "[OUT001] 출금상사", "송신대기", "관리비 출금"});
  // Gubun 01 of a withdrawal prints "관리비", the CodeT name, and IcheYebu 'Z' prints its CodeS name
  // "미처리".
  expectLine(withdrawal.value(0), "성춘향", {"우리", f.account("20", "1002123456789"), "성춘향", "30,000", "관리비"});
  expectLine(withdrawal.value(0), "0000123", {"0000123", "미처리"});

  const QStringList apartment = pages(f, batch(f, KindId::Apartment, 1, kFull), QStringLiteral("apt.pdf"));
  const QString& p = apartment.value(0);
  expectTexts(p, {"아 파 트 뱅 킹  이 체 자 료", "[APT001] 한빛아파트", "5월 관리비"});
  expectLine(p, "입  주  자", {"동", "호", "입주자", "은행명", "계좌번호", "자금구분"});
  expectLine(p, "주민등록번호", {"이체금액", "주민등록번호", "예금주명", "이체여부", "수납처리결과"});
  // Apartment details print dong and ho before the resident's name, on a first line of two.
  expectLine(p, "입주민갑", {"101", "1001", "입주민갑", "가온중앙회", f.account("11", "30187654321"), "관리비"});
  // The 13-digit payer number is hyphenated as a resident number.
  expectLine(p, "예금주갑", {"70,000", "800101-1234567", "예금주갑", "미처리"});
  // A 12-digit payer number prints unchanged.
  expectLine(p, "예금주을", {"50,000", "800101123456", "예금주을"});
}

TEST(ReportPdf, BatchDetailLists) {
  ReportFixture f;
  // The list style prints one line per detail, with no institution band and a service line of its
  // own.
  const QStringList deposit = pages(f, batch(f, KindId::Deposit, 1, kList));
  ASSERT_EQ(deposit.size(), 1);
  expectTexts(deposit[0], {"대량 입금 이체 자료", "eCommerce", "타비르 펌뱅킹 서비스", "- 1 -", "[끝]"});
  expectLine(deposit[0], "예금주명", {"은행명", "계좌번호", "예금주명", "이체금액", "이체여부", "납부자번호"});
  expectLine(deposit[0], "홍길동", {"가온중앙회", f.account("11", "30112345678"), "홍길동", "1,500,000", "정상", "P0001"});
  EXPECT_TRUE(lineWith(deposit[0], QStringLiteral("이용기관 정보")).isEmpty());

  const QStringList apartment = pages(f, batch(f, KindId::Apartment, 1, kList), QStringLiteral("apt.pdf"));
  expectTexts(apartment.value(0), {"아파트뱅킹 이체 자료"});
  // Bank 12 prints as "가온조합" and the account in its bank-12 form.
  expectLine(apartment.value(0), "입주민을", {"102", "203", "입주민을", "예금주을", "가온조합", f.account("12", "30155555555"), "50,000", "미처리"});
  expectTexts(pages(f, batch(f, KindId::Withdrawal, 1, kList), QStringLiteral("w.pdf")).value(0), {"대량 출금 이체 자료", "성춘향"});
}

TEST(ReportPdf, DocumentReportsOfTheThreeFamilies) {
  ReportFixture f;
  // Collections header 90001 is found in UserCode through TOID10 and prints as "[code] name".
  const QString cms = pages(f, document(f, Family::Collections, kFull)).value(0);
  expectTexts(cms, {"C M S  자 금 수 납  내 역", "이용기관 정보", "상태 정보", "[끝]", "- 1 -"});
  expectLine(cms, "기  관  명", {"[90001] 한결물산"});
  expectLine(cms, "모계좌 번호", {f.account("11", "30112345678")});
  expectLine(cms, "송 신 시 각", {"10:30:00"});
  expectLine(cms, "정 상 입 금", {"2", "30,000"});
  expectLine(cms, "입 금 취 소", {"1", "5,000"});
  expectLine(cms, "이보담", {"2024-05-16", f.account("11", "30112345678"), "10,000", "110,000", "이보담"});
  expectLine(cms, "C001", {"0101", "현금입금", "정상", "C001", "G1"});
  expectLine(cms, "김가온", {f.account("12", "012345678901"), "20,000", "130,000"});
  // Trade_id '2' and Cancel_id '9' are in no code table and print as their codes.
  expectLine(cms, "C002", {"0102", "2", "9", "C002", "G2"});

  const QString notes = pages(f, document(f, Family::Notes, kFull), QStringLiteral("notes.pdf")).value(0);
  expectTexts(notes, {"C M S  받 을 어 음  내 역"});
  // 90002 is in no UserCode column, so the notes institution prints its code alone.
  expectLine(notes, "기  관  명", {"[90002]"});
  expectLine(notes, "정 상 수 납", {"1", "300,000"});
  expectLine(notes, "자기앞 수표 합계", {"5,000"});
  expectLine(notes, "원  장    잔  액", {"900,000"});
  expectLine(notes, "수탁 등록 건수", {"4"});
  // CodeA '05' is named "어음입금" through the second lookup with '5'; CodeB '77' prints as is.
  expectLine(notes, "최어음", {"000101", "09:10:00", "000002", "어음입금", "77", "300,000", "최어음"});
  expectLine(notes, "CU01", {"CU01", "B1", "A1", "자기앞수표", "5,000"});
  expectLine(notes, "N0000001", {"우리", "N0000001", "2024-06-30"});
  expectLine(notes, "000009", {"000201", "2024-05-15", "000009"});

  const QString bankbook = pages(f, document(f, Family::Passbook, kFull), QStringLiteral("bankbook.pdf")).value(0);
  expectTexts(bankbook, {"통 장 거 래  내 역"});
  // 90003 is found through TOID210, so a withdrawal institution also names a received passbook.
  expectLine(bankbook, "기  관  명", {"[90003] 나래유통"});
  EXPECT_TRUE(lineWith(bankbook, QStringLiteral("모계좌 번호")).isEmpty());
  // The label line shows 0 for figures the passbook header does not store, and an empty text list
  // below only checks that a label line exists.
  expectLine(bankbook, "당일 수납 정정", {"0", "0"});
  expectLine(bankbook, "기산일 수납 취소", {});
  expectLine(bankbook, "가나상사", {"기산입금", "2024-05-16", "2024-05-15", "09:00:00", "가나상사"});
  expectLine(bankbook, "다라상회", {"현금지급", "2024-05-16", "09:10:00", "다라상회"});
  // An empty value date prints empty.
  EXPECT_FALSE(lineWith(bankbook, QStringLiteral("다라상회")).contains(QStringLiteral("1990")));
  // Af_Jan_bu '-' prints the balance 5,000 with a "(-)" prefix.
  expectLine(bankbook, "(-)", {"20,000", "(-)  5,000", "500", "0101"});
  // Ta_id1 '01' is named from CodeI, and Ji_Bank_id 11 from BankCode.
  expectLine(bankbook, "자기앞수표", {"15,000", "가온중앙회", "자기앞수표"});
  // The first passbook row's Magam '03' is named "마감후" from CodeK's '3' through the second lookup.
  expectLine(bankbook, "마감후", {"0", "마감후"});
  // 요약출력 of a document: the title band only.
  const QString summary = pages(f, document(f, Family::Passbook, kSummary), QStringLiteral("bs.pdf")).value(0);
  expectTexts(summary, {"통 장 거 래  내 역", "기산일 지급 취소", "[끝]"});
  EXPECT_TRUE(lineWith(summary, QStringLiteral("가나상사")).isEmpty());
}

TEST(ReportPdf, ReceivedDetailLists) {
  ReportFixture f;
  const QString cms = pages(f, document(f, Family::Collections, kList)).value(0);
  expectTexts(cms, {"CMS 자금수납 내역", "타비르 펌뱅킹 서비스", "- 1 -", "[끝]"});
  expectLine(cms, "이보담", {"2024-05-16", f.account("11", "30112345678"), "10,000", "110,000", "이보담"});

  const QString bankbook = pages(f, document(f, Family::Passbook, kList), QStringLiteral("b.pdf")).value(0);
  expectTexts(bankbook, {"통장 거래 내역"});
  expectLine(bankbook, "거래인 코드", {"거래일자", "수납금액", "지급금액", "거래후잔액", "거래인코드"});
  // Receipts (15, and a kind that is no number) and payments (13) in their own columns.
  const QString receipt = lineWith(bankbook, QStringLiteral("가나상사"));
  const QString payment = lineWith(bankbook, QStringLiteral("다라상회"));
  // paymentColumn is the position of the payment label's first character in the layout text. An
  // amount that ends before it, with two characters of slack, sits in the receipt column; one past
  // it sits in the payment column.
  const qsizetype paymentColumn = lineWith(bankbook, QStringLiteral("지 급 금 액")).indexOf(QStringLiteral("지"));
  EXPECT_LT(receipt.indexOf(QStringLiteral("15,000")), paymentColumn - 2) << receipt.toStdString();
  EXPECT_GT(payment.indexOf(QStringLiteral("20,000")), paymentColumn - 2) << payment.toStdString();
  expectLine(bankbook, "다라상회", {"20,000", "(-)  5,000", "다라상회"});
  // A non-numeric kind 'XX' counts as a receipt, like gubun 15.
  expectLine(bankbook, "마바산업", {"41,000", "36,000", "마바산업"});

  // The notes have no list.
  const MadeReport notes = document(f, Family::Notes, kList);
  EXPECT_FALSE(notes.report);
  EXPECT_FALSE(notes.status.ok);
}

TEST(ReportPdf, KoreanIsEmbeddedTextAndFailuresKeepTheFile) {
  ReportFixture f;
  MadeReport made = batch(f, KindId::Deposit, 1, kFull);
  ASSERT_TRUE(made.report);
  NullProgress progress;
  const QString file = f.home.path(QStringLiteral("fonts.pdf"));
  ASSERT_TRUE(writePdf(*made.report, file, progress));
  // Embedded fonts with their Unicode maps: searchable, copyable text.
  const QString fonts = pdfFonts(file);
  EXPECT_TRUE(fonts.contains(QStringLiteral("Nanum"))) << fonts.toStdString();
  for (const QString& line : fonts.split(u'\n').mid(2))
    if (!line.trimmed().isEmpty()) EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("yes\\s+(yes|no)\\s+yes")))) << line.toStdString();

  // A folder that does not exist: reported, nothing written. A file in place stays whole when
  // the rows cannot be read any more.
  QString error;
  // A missing folder makes writePdf fail and fill in the error text.
  EXPECT_FALSE(writePdf(*made.report, f.home.path(QStringLiteral("none/x.pdf")), progress, &error));
  EXPECT_FALSE(error.isEmpty());
  // The bytes of the file written above, kept for comparison after the failed write.
  const QByteArray before = [&] {
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    return in.readAll();
  }();
  // The row set is loaded with header 1's three details while Tong2 still exists, then handed to
  // makeBatchReport after the table is dropped.
  batches::RowSet gone(f.data.connection(), QStringLiteral("Tong2"), QStringLiteral("Tong2ID"), {QStringLiteral("Bigo")});
  gone.setCondition(QStringLiteral("TongID = 1"), {});
  ASSERT_TRUE(gone.reload().ok);
  ASSERT_EQ(gone.count(), 3);
  f.exec(QStringLiteral("DROP TABLE Tong2"));
  MadeReport broken = makeBatchReport(f.data.connection(), BatchKind::deposit(), 1, kFull, &gone, &f.accounts);
  ASSERT_TRUE(broken.report);
  // Writing fails once the rows can no longer be read, and the earlier file must then be byte for
  // byte unchanged.
  EXPECT_FALSE(writePdf(*broken.report, file, progress, &error));
  QFile after(file);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), before);
}

TEST(ReportCli, WritesEveryReportAsPdf) {
  ReportFixture f;
  // The fixture's own connection is closed before the CLI processes run in the same home.
  f.data.closeConnection();
  const struct {
    QStringList args;
    int code;
    QString firstPageHas;  // or the message on stderr
  } cases[] = {
      {{"deposit", "1"}, 0, "대 량 입 금  이 체 자 료"},
      {{"deposit", "1", "--style", "summary"}, 0, "이용기관 정보"},
      {{"withdrawal", "1", "--style", "list"}, 0, "대량 출금 이체 자료"},
      {{"apartment", "1", "--style", "full"}, 0, "800101-1234567"},
      {{"cms", "1", "--style", "list"}, 0, "CMS 자금수납 내역"},
      {{"notes", "1"}, 0, "C M S  받 을 어 음  내 역"},
      {{"bankbook", "1"}, 0, "(-)  5,000"},
      {{"list-deposit"}, 0, "보담 펌뱅킹 - 대량입금 목록"},
      {{"list-withdrawal"}, 0, "보담 펌뱅킹 - 대량출금 목록"},
      {{"list-apartment"}, 0, "보담 펌뱅킹 - 아파트뱅킹 목록"},
      {{"deposit", "42"}, 1, "대량입금-이용기관정보 자료가 없습니다: 42"},
      {{"notes", "1", "--style", "list"}, 1, "받을어음 내역에는 목록출력이 없습니다."},
      {{"payroll", "1"}, 2, "보고서 종류가 올바르지 않습니다: payroll"},
      {{"deposit", "x"}, 2, "자료 번호는 숫자여야 합니다: x"},
      {{"deposit", "1", "--style", "wide"}, 2, "출력 형식은 full, summary, list 중 하나여야 합니다: wide"},
      {{"list-deposit", "--style", "list"}, 2, "알 수 없는 옵션입니다: --style"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const QString file = f.home.path(QStringLiteral("cli%1.pdf").arg(++n));
    const CliRun run = runFbtarnCli(QStringList{QStringLiteral("report")} + c.args + QStringList{QStringLiteral("--pdf"), file});
    EXPECT_EQ(run.code, c.code) << c.args.join(u' ').toStdString() << "\n" << run.err.toStdString();
    if (c.code == 0) {
      // On success the CLI prints the file's path followed by a tab.
      EXPECT_TRUE(run.out.startsWith(file + u'\t')) << run.out.toStdString();
      expectTexts(pdfPages(file).value(0), {c.firstPageHas});
    } else {
      EXPECT_TRUE(run.err.contains(c.firstPageHas)) << run.err.toStdString();
      // No failing case leaves a file behind.
      EXPECT_FALSE(QFileInfo::exists(file));
    }
  }
  // Without --pdf: a usage error.
  EXPECT_EQ(runFbtarnCli({QStringLiteral("report"), QStringLiteral("deposit"), QStringLiteral("1")}).code, 2);
  // An existing file is replaced only when the question is answered yes.
  const QString file = f.home.path(QStringLiteral("cli1.pdf"));
  // cli1.pdf already holds the first case's report. Without --yes the overwrite question is
  // refused, the exit code is 1 and the file is kept; with --yes placed before report it is
  // replaced.
  const QStringList args{QStringLiteral("report"), QStringLiteral("list-apartment"), QStringLiteral("--pdf"), file};
  const CliRun kept = runFbtarnCli(args);
  EXPECT_EQ(kept.code, 1);
  EXPECT_TRUE(kept.err.contains(QStringLiteral("덮어 쓰시겠습니까")));
  expectTexts(pdfPages(file).value(0), {"대 량 입 금  이 체 자 료"});
  EXPECT_EQ(runFbtarnCli(QStringList{QStringLiteral("--yes")} + args).code, 0);
  expectTexts(pdfPages(file).value(0), {"보담 펌뱅킹 - 아파트뱅킹 목록"});
}
