// The inquiry screens' logic over the three families: the grids and their display values, the
// searches and sort orders, the result dialog, deleting documents with their details, and 출 력
// (the text file, and the printer entry of the reports).
#include <gtest/gtest.h>

#include <QFile>
#include <limits>

#include "client/batches/RowSet.h"
#include "client/inquiry/ReceivedDetails.h"
#include "client/inquiry/ReceivedList.h"
#include "common/Cp949.h"
#include "tests/client/inquiry/InquiryFixture.h"
#include "tests/support/CliRunner.h"

using namespace inquiry;

namespace {

// Renders the list as one '|'-joined string per row, over the family's list columns, using the
// same display text the grid shows.
QStringList listGrid(ReceivedList& list) {
  QStringList out;
  for (int r = 0; r < list.rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < list.describe().listColumns.size(); ++c) cells << list.cellText(r, c);
    out << cells.join(u'|');
  }
  return out;
}

// Renders the details the same way, over the family's detail columns.
QStringList detailGrid(ReceivedDetails& details) {
  QStringList out;
  for (int r = 0; r < details.rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < details.describe().detailColumns.size(); ++c) cells << details.cellText(r, c);
    out << cells.join(u'|');
  }
  return out;
}

// Renders each panel field as label=values, with the values joined by '/'. For example, a code
// with its name gives "거래구분=05/어음입금", and an unknown code gives "77/".
QStringList panel(ReceivedDetails& details) {
  QStringList out;
  const QList<PanelField>& fields = details.describe().panel;
  for (int i = 0; i < fields.size(); ++i) {
    QStringList parts;
    for (int p = 0; p < fields[i].values.size(); ++p) parts << details.panelText(i, p);
    out << fields[i].label + u'=' + parts.join(u'/');
  }
  return out;
}

// Joins each result as "label count/amount", with results separated by "; ". An empty count or
// amount leaves that side blank, as in "원장 잔액 /900,000".
QString resultText(const QList<ResultValue>& values) {
  QStringList out;
  for (const ResultValue& v : values) out << v.label + u' ' + v.count + u'/' + v.amount;
  return out.join(QStringLiteral("; "));
}

class Inquiry : public ::testing::Test {
 protected:
  std::unique_ptr<ReceivedList> list(Family family) {
    auto l = std::make_unique<ReceivedList>(f.context, family);
    EXPECT_TRUE(l->open().ok);
    return l;
  }
  // Order 0 shows the detail rows in the order they were seeded.
  std::unique_ptr<ReceivedDetails> details(Family family, qint64 id, int order = 0) {
    auto d = std::make_unique<ReceivedDetails>(f.context, family, id, order);
    EXPECT_TRUE(d->open().ok);
    return d;
  }
  InquiryFixture f;
};

TEST_F(Inquiry, ListScreensShowTheDocumentsOfEachFamily) {
  struct Case {
    Family family;
    QStringList grid;
  };
  // The 14-digit account 01100001234567 is hyphenated as 011000-01-234567. Bank code '11' shows as
  // 가온 from BankCode.
  const Case cases[] = {
      {Family::Collections,
       {"90001|2024-05-16|2024-05-16|011000-01-234567|3|60,000|10:30:00",
        "90001|2024-05-17|2024-05-17|011000-01-234567|1|7,000|11:00:00"}},
      {Family::Notes, {"90002|가온|2024-05-16|2024-05-16|011000-01-234567|2|305,000|10:40:00"}},
      {Family::Passbook, {"90003|가온|2024-05-16|2024-05-16|1|41,000|10:50:00"}},
  };
  for (const Case& c : cases) {
    auto l = list(c.family);
    EXPECT_EQ(listGrid(*l), c.grid) << familyName(c.family).toStdString();
    EXPECT_EQ(l->currentRow(), 0);
    // Every command is enabled while the list has rows.
    for (ListCommand command : {ListCommand::Details, ListCommand::Delete, ListCommand::SelectAll, ListCommand::Search,
                                ListCommand::Results, ListCommand::Print, ListCommand::Close})
      EXPECT_TRUE(l->isEnabled(command));
  }
  // Net amount and count of a document, computed.
  const auto value = [](const QHash<QString, QVariant>& fields) {
    return [fields](const QString& name) { return fields.value(name); };
  };
  // 60,000 − 5,000 + 100 = 55,100. Refused incoming payments are subtracted, and refused outgoing
  // payments are added back.
  EXPECT_EQ(headerValue(Family::Collections, QStringLiteral("Money"),
                        value({{"Tot_ok_in_pay", 60000}, {"Tot_no_out_pay", 100}, {"Tot_no_in_pay", 5000}}), nullptr),
            QStringLiteral("55,100"));
  // 41,000 + 15,000 − 2,000 = 54,000. Receipts of the day and of the value date are added, and
  // payments of the day are subtracted.
  EXPECT_EQ(headerValue(Family::Passbook, QStringLiteral("Money"),
                        value({{"Day_ip_mon", 41000}, {"Kis_Ip_mon", 15000}, {"Dang_ji_mon", 2000}}), nullptr),
            QStringLiteral("54,000"));
  // The passbook count adds the three counts: 1 + 1 + 1 = 3.
  EXPECT_EQ(headerValue(Family::Passbook, QStringLiteral("No"), value({{"Day_ip_no", 1}, {"Kis_ip_no", 1}, {"Dang_ji_no", 1}}),
                        nullptr),
            QStringLiteral("3"));
  // Amounts at the 64-bit limits (a damaged or crafted row) add up and negate without wrapping.
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  constexpr qint64 kMin = std::numeric_limits<qint64>::min();
  // kMax + kMax = 18,446,744,073,709,551,614, which is past the qint64 range, so the sum must be
  // computed wider than 64 bits.
  EXPECT_EQ(headerValue(Family::Passbook, QStringLiteral("Money"), value({{"Day_ip_mon", kMax}, {"Kis_Ip_mon", kMax}}), nullptr),
            QStringLiteral("18,446,744,073,709,551,614"));
  // kMin − 1 = −9,223,372,036,854,775,809, one below the qint64 minimum.
  EXPECT_EQ(headerValue(Family::Collections, QStringLiteral("Money"), value({{"Tot_ok_in_pay", kMin}, {"Tot_no_in_pay", 1}}),
                        nullptr),
            QStringLiteral("-9,223,372,036,854,775,809"));
  // Counts are shown without thousands separators: kMax + 1 = 9223372036854775808.
  EXPECT_EQ(headerValue(Family::Passbook, QStringLiteral("No"), value({{"Day_ip_no", kMax}, {"Kis_ip_no", 1}}), nullptr),
            QStringLiteral("9223372036854775808"));
  CodeBook none;
  // With the "-" sign, a stored kMin is negated to 9,223,372,036,854,775,808. That value cannot be
  // held in qint64 either. The empty CodeBook gives no names.
  EXPECT_EQ(detailValue(Family::Passbook, QStringLiteral("Janeck"), value({{"Af_Jan", kMin}, {"Af_Jan_bu", "-"}}), none,
                        nullptr, Place::DetailScreen),
            QStringLiteral("9,223,372,036,854,775,808"));

  // An empty family: only closing is possible.
  f.exec(QStringLiteral("DELETE FROM Eum2"));
  f.exec(QStringLiteral("DELETE FROM Eum1"));
  auto empty = list(Family::Notes);
  EXPECT_EQ(empty->rowCount(), 0);
  EXPECT_FALSE(empty->isEnabled(ListCommand::Details));
  EXPECT_FALSE(empty->isEnabled(ListCommand::SelectAll));
  EXPECT_FALSE(empty->isEnabled(ListCommand::Print));
  EXPECT_TRUE(empty->isEnabled(ListCommand::Close));
  // Printing an empty list returns false without showing any message.
  EXPECT_FALSE(empty->print());
  EXPECT_TRUE(f.messages.log().isEmpty());
}

TEST_F(Inquiry, DetailScreensShowDisplayValues) {
  auto cms = details(Family::Collections, 1);
  EXPECT_EQ(detailGrid(*cms), (QStringList{"2024-05-16|이보담|10,000|110,000|C001|G1|0101",
                                           "2024-05-16|김가온|20,000|130,000|C002|G2|0102",
                                           "2024-05-15|김한결|30,000|160,000|c003|G3|0101"}));
  // An 11-character account is hyphenated as bank 11, others as bank 12; an unknown cancel code
  // shows itself.
  EXPECT_EQ(panel(*cms), (QStringList{"거래구분=현금입금", "취소구분=정상", "계좌번호=301-12-345678"}));
  cms->setCurrentRow(1);
  EXPECT_EQ(panel(*cms), (QStringList{"거래구분=대체입금", "취소구분=9", "계좌번호=012-345-678901"}));

  auto notes = details(Family::Notes, 1);
  // "05" finds the CodeG row "5"; "77" finds none and stays empty.
  EXPECT_EQ(detailGrid(*notes), (QStringList{"000002|어음입금|CU01|B1|A1|최어음|300,000|000101",
                                             "000001||CU02|B2|A2|정수표|5,000|000101"}));
  // Tbank_id1 '01' is CodeI 자기앞수표, so its Tbank_pay1 of 5,000 appears under that label.
  // Note_out_bank '20' names 우리.
  EXPECT_EQ(panel(*notes).mid(0, 5), (QStringList{"거래구분=05/어음입금", "자기앞수표=5,000", "어음 / 당좌=",
                                                  "가계수표=", "어음지급은행=20/우리"}));
  notes->setCurrentRow(1);
  EXPECT_EQ(panel(*notes).first(), QStringLiteral("거래구분=77/"));
  // Bank '98' has no BankCode row, so its code stands in for the name. The empty CodeB leaves both
  // sides of 취소구분 blank.
  EXPECT_EQ(panel(*notes).at(4), QStringLiteral("어음지급은행=98/98"));
  EXPECT_EQ(panel(*notes).last(), QStringLiteral("취소구분=/"));

  auto passbook = details(Family::Passbook, 1);
  // 15 a receipt, 13 a payment, a code that is no number a receipt; a "-" balance negative.
  EXPECT_EQ(detailGrid(*passbook), (QStringList{"000004|2024-05-16|기산입금|15,000||15,000|가나상사",
                                                "000003|2024-05-16|현금지급||20,000|-5,000|다라상회",
                                                "000002|2024-05-16|XX|41,000||36,000|가나상사",
                                                "000001|2024-05-16|현금입금|1,000||37,000|마바산업"}));
  // Magam "03" finds the CodeK row "3"; "7" finds none and shows itself.
  EXPECT_EQ(panel(*passbook), (QStringList{"수납은행=11/가온", "계좌번호=301-12-345678", "취 급 점=0101", "거래구분=15/기산입금",
                                           "마감구분=03/마감후", "거래시간=09:00:00", "현    금=15,000", "대    체=0",
                                           "기 산 일=2024-05-15", "타  점 1=자기앞수표/0", "타  점 2=/", "수 수 료=0"}));
  passbook->setCurrentRow(1);
  EXPECT_EQ(panel(*passbook).at(4), QStringLiteral("마감구분=7/7"));

  // The passbook results come from the Ilban1 header: 1/41,000 received on the day, 1/15,000 on
  // the value date, and 1/2,000 paid on the day.
  EXPECT_EQ(resultText(*passbook->results()),
            QStringLiteral("당일 수납 1/41,000; 당일 수납 정정 0/0; 기산일 수납 1/15,000; 기산일 수납 취소 0/0; "
                           "당일 지급 1/2,000; 당일 지급 정정 0/0; 기산일 지급 0/0; 기산일 지급 취소 0/0"));
  // The notes results come from the Eum1 header: Tot_no 2, Tot_ok_in 2/305,000, Tot_tajum1 5,000
  // as cheques, Jan_pay 900,000 and Tot_su_ok 4. Pure counts and pure sums leave the other side
  // empty.
  EXPECT_EQ(resultText(*notes->results()),
            QStringLiteral("총 거래 건수 2/; 정상 수납 2/305,000; 정상 지급 0/0; 수납 취소 0/0; 지급 취소 0/0; "
                           "자기앞 수표 합계 /5,000; 가계 수표 합계 /0; 어음 / 당좌 합계 /0; 원장 잔액 /900,000; "
                           "지불 가능 잔액 /0; 수탁 등록 건수 합계 4/; 수탁 취소 건수 합계 0/"));
}

TEST_F(Inquiry, SearchesFindFromTheFirstRowOrOn) {
  // The list: by 거래일자.
  auto l = list(Family::Collections);
  // Searching from the first row finds document 2 at row 1.
  EXPECT_TRUE(l->find(QStringLiteral("2024-05-17"), true));
  EXPECT_EQ(l->currentRow(), 1);
  // Continuing from row 1 finds no later match: the "더이상" message is given and the current row
  // does not move.
  EXPECT_FALSE(l->find(QStringLiteral("20240516"), false));
  EXPECT_EQ(l->currentRow(), 1);
  // 2024-02-30 is not a valid date, so the date message is given instead of a search.
  EXPECT_FALSE(l->find(QStringLiteral("2024-02-30"), true));
  l->setCurrentRow(0);
  // A search from the start that finds nothing leaves the current row at the end of the list.
  EXPECT_FALSE(l->find(QStringLiteral("2024-05-18"), true));
  EXPECT_EQ(l->currentRow(), 1);  // the end of the list
  EXPECT_EQ(f.messages.log(), (QStringList{"information: 더이상 조건에 해당하는 자료가 없습니다.",
                                           "information: 검색 조건으로 입력된 일자 데이타가 적합하지 않습니다.",
                                           "information: 조건에 해당하는 자료가 없습니다."}));
  f.messages.clear();

  // The details: every filled-in field as a beginning, letter case included.
  auto d = details(Family::Collections, 1);
  // An empty first field takes no part. "김" is matched against the start of Ip_Name: from the
  // first row it finds 김가온 (row 1), then continues to 김한결 (row 2), then finds no more.
  EXPECT_TRUE(d->find(QString(), QStringLiteral("김"), true));
  EXPECT_EQ(d->value(QStringLiteral("Ip_Name")), QStringLiteral("김가온"));
  EXPECT_TRUE(d->find(QString(), QStringLiteral("김"), false));
  EXPECT_EQ(d->value(QStringLiteral("Ip_Name")), QStringLiteral("김한결"));
  EXPECT_FALSE(d->find(QString(), QStringLiteral("김"), false));
  EXPECT_EQ(d->currentRow(), 2);
  // Both fields must match: Custom_id starts with "C" and the name starts with 김. That leaves only
  // C002, since the lowercase "c003" does not count.
  EXPECT_TRUE(d->find(QStringLiteral("C"), QStringLiteral("김"), true));
  EXPECT_EQ(d->value(QStringLiteral("Custom_id")), QStringLiteral("C002"));
  EXPECT_FALSE(d->find(QStringLiteral("C003"), QString(), true));  // stored as "c003"
  // "%" is compared as a literal character, not as a LIKE wildcard, so it matches nothing.
  EXPECT_FALSE(d->find(QStringLiteral("%"), QString(), true));     // no pattern characters
  EXPECT_EQ(f.messages.log(), (QStringList{"information: 더이상 조건에 해당하는 자료가 없습니다.",
                                           "information: 조건에 해당하는 자료가 없습니다.",
                                           "information: 조건에 해당하는 자료가 없습니다."}));

  // The passbook searches 거래인 only; its first field plays no part.
  auto p = details(Family::Passbook, 1);
  // The passbook has no first search field, so the first value passed here is ignored.
  EXPECT_TRUE(p->describe().firstSearch.label.isEmpty());
  EXPECT_TRUE(p->find(QStringLiteral("ignored"), QStringLiteral("마바"), true));
  EXPECT_EQ(p->currentRow(), 3);
}

TEST_F(Inquiry, SortOrdersKeepTheCurrentTransaction) {
  auto d = details(Family::Passbook, 1);
  // In the seeded order 0, row 1 is transaction 000003.
  d->setCurrentRow(1);  // 000003
  // After sorting by Trade_num, the current row follows the same transaction, which now sits at
  // row 2.
  d->sort(1);           // 처리번호 순
  EXPECT_EQ(d->value(QStringLiteral("Trade_num")), QStringLiteral("000003"));
  EXPECT_EQ(d->currentRow(), 2);
  QStringList numbers;
  for (int r = 0; r < d->rowCount(); ++r) numbers << d->cellText(r, 0);
  EXPECT_EQ(numbers, (QStringList{"000001", "000002", "000003", "000004"}));
  // Column 6 is the trader, so the rows come out in name order.
  d->sort(4);  // 거래인 순
  QStringList people;
  for (int r = 0; r < d->rowCount(); ++r) people << d->cellText(r, 6);
  EXPECT_EQ(people, (QStringList{"가나상사", "가나상사", "다라상회", "마바산업"}));
  EXPECT_EQ(d->order(), 4);
  // Every family's orders name fields its detail table has.
  for (const Family family : families())
    for (int o = 0; o < description(family).orders.size(); ++o) {
      auto rows = detailRows(f.data.connection(), family, 1, o);
      EXPECT_TRUE(rows->reload().ok) << familyName(family).toStdString() << ' ' << o;
    }
}

TEST_F(Inquiry, DeletingDocumentsTakesTheirDetails) {
  auto l = list(Family::Collections);
  // The second confirmation refused: nothing happens.
  f.messages.answerYes().answerNo();
  l->setSelectedRows({0, 1});
  EXPECT_FALSE(l->removeSelected());
  EXPECT_EQ(f.rows(QStringLiteral("SELECT COUNT(*) FROM Hyun2")), QStringList{"4"});

  // A document whose deletion fails keeps all its details; the other one goes whole.
  f.exec(QStringLiteral("CREATE TRIGGER keep2 BEFORE DELETE ON Hyun1 WHEN old.Hyun_id = 2 BEGIN SELECT RAISE(ABORT, 'kept'); END"));
  f.messages.clear();
  f.messages.answerYes().answerYes();
  l->selectAll();
  EXPECT_EQ(l->selectedRows(), (QList<int>{0, 1}));
  EXPECT_TRUE(l->removeSelected());
  EXPECT_EQ(f.rows(QStringLiteral("SELECT Hyun_id, COUNT(*) FROM Hyun2 GROUP BY Hyun_id")), QStringList{"2|1"});
  EXPECT_EQ(f.rows(QStringLiteral("SELECT Hyun_id FROM Hyun1")), QStringList{"2"});
  EXPECT_EQ(f.messages.log().mid(0, 2), (QStringList{"confirm(No): 선택된 2개의 자료를 삭제하시겠습니까?",
                                                     "confirm(No): 한번 삭제된 자료는 다시 복구할 수 없습니다.\r\r정말 삭제하시겠습니까?"}));
  // The error shown for the failed document carries the trigger's "kept" text.
  EXPECT_TRUE(f.messages.texts(QStringLiteral("error")).join(u' ').contains(QStringLiteral("kept")));
  EXPECT_EQ(l->rowCount(), 1);
  // The activity log records the deleted document's key header fields under the list's caption.
  EXPECT_TRUE(f.logLines().contains(QStringLiteral(
      "CMS자금수납-거래정보 자료삭제, GiganCode 90001, Trade_Dt 2024-05-16, Trans_Dt 2024-05-16, Trans_Ti 10:30:00, "
      "Tot_Ok_In_No 3, Tot_Ok_In_Pay 60000")))
      << f.logLines().join(u'\n').toStdString();

  // The last one: the list is empty and its commands are disabled.
  f.exec(QStringLiteral("DROP TRIGGER keep2"));
  f.messages.answerYes().answerYes();
  // With the selection cleared, removeSelected still removes the one remaining document.
  l->clearSelection();
  EXPECT_TRUE(l->removeSelected());
  // Both the header and the detail tables are left empty.
  EXPECT_EQ(f.rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM Hyun1) + (SELECT COUNT(*) FROM Hyun2)")), QStringList{"0"});
  EXPECT_FALSE(l->isEnabled(ListCommand::Delete));
}

TEST_F(Inquiry, PrintWritesTheTextFileOrHandsOverToThePrinter) {
  auto l = list(Family::Passbook);
  // Order 1 sorts by Trade_num, so the file lists 000001, 000002, 000003, 000004, and lines[2] is
  // 000002.
  l->setDetailOrder(1);  // 처리번호 순, as chosen on the detail screen
  batches::TFBPrintOption& o = l->printOption();
  // The passbook hides the data option and offers the list style. The default file is FbTarn.txt
  // in the program folder.
  EXPECT_FALSE(o.offersData);
  EXPECT_TRUE(o.offersListStyle);
  EXPECT_EQ(o.fileName, f.home.program() + QStringLiteral("FbTarn.txt"));

  // Printer output before the reports exist.
  o.toFile = false;
  // The printer path returns false and shows kPrintingLater.
  EXPECT_FALSE(l->print());
  EXPECT_EQ(f.messages.last(), QStringLiteral("information: ") + kPrintingLater);

  // The file: a title line, one line per transaction in the chosen order.
  o.toFile = true;
  f.messages.clear();
  ASSERT_TRUE(l->print());
  const QString file = f.home.program() + QStringLiteral("FbTarn.txt");
  EXPECT_EQ(f.messages.last(), QStringLiteral("information: 파일 \"%1\"에 저장했습니다.").arg(file));
  const QList<QByteArray> lines = f.home.read(QStringLiteral("FbTarn.txt")).split('\n');
  // Five CR LF lines split on '\n' give six parts, the last one empty.
  ASSERT_EQ(lines.size(), 6);  // title, four lines, nothing after the last CR LF
  // chopped(1) drops the CR before the line is decoded from CP949. The fields are separated by ';'
  // and padded to fixed widths, as the trailing spaces in the title show.
  const QStringList title = cp949::decodeLossy(lines[0].chopped(1)).split(u';');
  EXPECT_EQ(title.mid(0, 3), (QStringList{"수납은행", "수납은행명          ", "계좌번호          "}));
  EXPECT_EQ(title.size(), 26);
  QStringList second = cp949::decodeLossy(lines[2].chopped(1)).split(u';');
  for (QString& v : second) v = v.trimmed();
  EXPECT_EQ(second, (QStringList{"11", "가온", "301-12-345678", "XX", "", "2024-05-16", "09:20:00", "1990-01-01", "41,000", "",
                                 "36,000", "0", "41,000", "0101", "0", "", "", "0", "", "", "", "가나상사", "", "", "000002",
                                 ""}));
  // The list screen's account is hyphenated for the row's own bank; its unknown names are empty.
  QStringList third = cp949::decodeLossy(lines[3].chopped(1)).split(u';');
  // Transaction 000003 has Ji_Bank_id '04', so the line shows 04 and 국민, not the document's bank
  // '11'.
  EXPECT_EQ(third.mid(0, 5).join(u'|').remove(u' '), QStringLiteral("04|국민|301-12-345678|13|현금지급"));
  EXPECT_EQ(third[8].trimmed(), QString());
  EXPECT_EQ(third[9].trimmed(), QStringLiteral("20,000"));
  EXPECT_EQ(third[10].trimmed(), QStringLiteral("-5,000"));
  EXPECT_EQ(third[23].trimmed(), QString());  // Magam "7": no name
  EXPECT_TRUE(lines[1].endsWith('\r'));

  // The file exists: No keeps it as it was.
  f.home.write(QStringLiteral("FbTarn.txt"), "keep");
  f.messages.clear();
  f.messages.answerNo();
  EXPECT_FALSE(l->print());
  EXPECT_EQ(f.messages.log(), QStringList{QStringLiteral("confirm(No): 파일 \"%1\"가 이미 존재합니다.\r\r덮어 쓰시겠습니까 ?").arg(file)});
  EXPECT_EQ(f.home.read(QStringLiteral("FbTarn.txt")), QByteArray("keep"));

  // A document without transactions: nothing to print, nothing written.
  f.exec(QStringLiteral("DELETE FROM Ilban2"));
  o.fileName = f.home.program() + QStringLiteral("none.txt");
  f.messages.clear();
  EXPECT_FALSE(l->print());
  EXPECT_EQ(f.messages.log(), QStringList{QStringLiteral("information: 출력할 내용이 없습니다.")});
  EXPECT_FALSE(QFile::exists(o.fileName));
  // A file that cannot be written.
  f.exec(QStringLiteral("INSERT INTO Ilban2 (Ilban_id, Gubun, Trade_mon) VALUES (1, '10', 5)"));
  o.fileName = f.home.program() + QStringLiteral("no/such/folder/x.txt");
  f.messages.clear();
  EXPECT_FALSE(l->print());
  EXPECT_EQ(f.messages.last(), QStringLiteral("error: 파일 저장에 실패했습니다."));
}

TEST_F(Inquiry, ThePrinterEntryGetsTheFamilyAndTheOrderedRows) {
  QStringList calls;
  // The printer entry is replaced by a recorder that lists the transaction names in the order it
  // receives them, and reports success.
  f.context.printer = [&](const DocumentPrint& p) {
    QStringList names;
    for (int r = 0; r < p.details.count(); ++r) names << p.details.value(r, QStringLiteral("Ip_Name")).toString();
    calls << QStringLiteral("%1 %2 style %3 preview %4: %5")
                 .arg(familyName(p.family))
                 .arg(p.headerId)
                 .arg(p.style)
                 .arg(p.preview)
                 .arg(names.join(u','));
    return true;
  };
  auto l = list(Family::Collections);
  l->setDetailOrder(3);  // 입금자성명 순
  l->printOption().toFile = false;
  l->printOption().style = batches::TFBPrintOption::Summary;
  l->printOption().preview = true;
  EXPECT_TRUE(l->print());
  // Document 1 is sent with style Summary (1) and preview on. Its names are in 입금자성명 order: 김가온,
  // 김한결, 이보담.
  EXPECT_EQ(calls, QStringList{"cms 1 style 1 preview 1: 김가온,김한결,이보담"});
  // 목록출력 of a document without transactions is refused before the printer.
  f.exec(QStringLiteral("DELETE FROM Hyun2"));
  l->printOption().style = batches::TFBPrintOption::List;
  EXPECT_FALSE(l->print());
  EXPECT_EQ(calls.size(), 1);
  EXPECT_EQ(f.messages.last(), QStringLiteral("information: 출력할 내용이 없습니다."));
}

TEST_F(Inquiry, TheCommandLineListsAndShowsDocuments) {
  CliRun r = runFbtarnCli({"received", "list", "cms"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  // Each list line is the header id followed by the list columns, all separated by tabs.
  EXPECT_EQ(r.out, QStringLiteral("1\t90001\t2024-05-16\t2024-05-16\t011000-01-234567\t3\t60,000\t10:30:00\n"
                                  "2\t90001\t2024-05-17\t2024-05-17\t011000-01-234567\t1\t7,000\t11:00:00\n"));
  r = runFbtarnCli({"received", "show", "bankbook", "1"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4);
  // lines[1] is transaction 000003 in the seeded order. It shows its own bank 04/국민 and a balance
  // of −5,000.
  EXPECT_EQ(lines[1].split(u'\t').mid(0, 11),
            (QStringList{"04", "국민", "301-12-345678", "13", "현금지급", "2024-05-16", "09:10:00", "2024-05-16", "", "20,000", "-5,000"}));
  r = runFbtarnCli({"received", "show", "notes", "7"});
  // A missing document ends with code 1 and a message naming the family and the id.
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("CMS받을어음-거래정보 자료 7이(가) 없습니다."))) << r.err.toStdString();
  // An unknown family name or an id that is not a number ends with code 2.
  EXPECT_EQ(runFbtarnCli({"received", "list", "giro"}).code, 2);
  EXPECT_EQ(runFbtarnCli({"received", "show", "cms", "x"}).code, 2);
}

}  // namespace
