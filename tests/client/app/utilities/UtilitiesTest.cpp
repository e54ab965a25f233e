// The main window's small utilities through their logic: the usage information, the memo editor
// and notice viewer, and the livestock-cooperative conversions with their files.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "client/app/AppNames.h"
#include "client/app/utilities/LivestockConversion.h"
#include "client/app/utilities/MemoEditor.h"
#include "client/app/utilities/UsageInfo.h"
#include "client/db/Sql.h"
#include "client/db/TDM1.h"
#include "common/Cp949.h"
#include "common/ScrambleKey.h"
#include "tests/client/app/utilities/UtilityFixture.h"
#include "tests/support/DbRows.h"

using namespace utilities;

namespace {

// Unwraps the encoding result; it is used only on Korean text that CP949 can hold.
QByteArray cp949Bytes(const QString& text) { return cp949::encode(text).value(); }

// Reads a reference file from the source tree's test data folder. It returns an empty array when
// the file cannot be opened, so a missing file shows up as a mismatch rather than a crash.
QByteArray golden(const char* name) {
  QFile f(sourceFolder() + QStringLiteral("/tests/client/app/utilities/data/") + QString::fromLatin1(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The golden answer without its damaged line.
QByteArray soundAnswer() {
  QByteArray bytes = golden("livestock-answer.txt");
  // Relies on the marker starting the damaged line. The removed length runs from the marker
  // through its CRLF: a line starting at byte 40 whose "\r\n" sits at 60 loses bytes 40 to 61, 22
  // in all.
  const qsizetype at = bytes.indexOf("D16 short");
  return bytes.remove(at, bytes.indexOf("\r\n", at) + 2 - at);
}

// Flattens each line to "label = value" so that expectations read like the dialog.
QStringList asText(const QList<UsageLine>& lines) {
  QStringList out;
  for (const UsageLine& l : lines) out << l.label + QStringLiteral(" = ") + l.value;
  return out;
}

}  // namespace

// ---------------------------------------------------------------- usage information

class UsageInformation : public UtilityFixture {};

TEST_F(UsageInformation, ShowsTheInstallationLabelByLabel) {
  // Every value the summary reads is set here, so the expected list fully determines the output.
  // The password appears only as present, the empty Phone2 as "()", and the time comes from the
  // fixture's fixed clock.
  registry.setString(app::kCommKey, "Port", "COM3");
  registry.setString(app::kCommKey, "Speed", "57600");
  registry.setString(app::kCommKey, "Connect1", "1544망");
  registry.setString(app::kCommKey, "Phone1", "01544");
  registry.setString(app::kCommKey, "Connect2", "DNS망");
  registry.setString(app::kCommKey, "Phone2", "");
  registry.setString(app::kUserInfoKey, "LoginID", "EDI0001");
  registry.setString(app::kUserInfoKey, "Password", scramble::bytesAsRegistryText(scramble::libraryScramble("pw")));
  registry.setString(app::kUserInfoKey, "SendDir", "/data/Send");
  registry.setString(app::kUserInfoKey, "RecvDir", "/data/Recv");
  firm.setAccountCheck(false);
  // The second argument is the institution count; 3 yields "3 개 설정되어 있음".
  EXPECT_EQ(asText(usageInformation(context, 3)),
            (QStringList{QStringLiteral("프로그램 버젼 = 가온 보담 펌뱅킹 서비스[중앙회가온]"),
                         QStringLiteral("통합Orin텔레콤ID = EDI0001"), QStringLiteral("비밀번호 = 있음"),
                         QStringLiteral("통신 설정 = COM3 (57600)"), QStringLiteral("접속 형태 1 = 1544망 (01544)"),
                         QStringLiteral("접속 형태 2 = DNS망 ()"), QStringLiteral("송신 경로 = /data/Send"),
                         QStringLiteral("수신 경로 = /data/Recv"), QStringLiteral("프로그램 경로 = ") + folders.program,
                         QStringLiteral("이용기관 설정 = 3 개 설정되어 있음"),
                         QStringLiteral("계좌번호 검사 = 자료 입력시 계좌번호 검사 안함"),
                         QStringLiteral("현재 시각 = 2008-11-05 09:30:00")}));
}

TEST_F(UsageInformation, ValuesThatDependOnTheState) {
  struct Case {
    std::optional<qint64> institutions;
    QString password;
    bool accountCheck;
    QString users, passwordText, checkText;
  };
  // An institution count of 0 and an unreadable count (nullopt) produce different wording. Any
  // non-empty password shows as present, and the account-check flag selects one of two phrases.
  const Case cases[] = {
      {0, QString(), true, "설정되어 있지 않음", "없음", "자료 입력시 계좌번호 검사 수행"},
      {1, "x", true, "1 개 설정되어 있음", "있음", "자료 입력시 계좌번호 검사 수행"},
      {std::nullopt, QString(), false, "읽을 수 없음", "없음", "자료 입력시 계좌번호 검사 안함"},
  };
  for (const Case& c : cases) {
    // Each case overwrites the password so that the previous case's value cannot carry over.
    registry.setString(app::kUserInfoKey, "Password", c.password);
    firm.setAccountCheck(c.accountCheck);
    const QStringList lines = asText(usageInformation(context, c.institutions));
    EXPECT_TRUE(lines.contains(QStringLiteral("이용기관 설정 = ") + c.users)) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("비밀번호 = ") + c.passwordText));
    EXPECT_TRUE(lines.contains(QStringLiteral("계좌번호 검사 = ") + c.checkText));
  }
}

// ---------------------------------------------------------------- memo editor, notice viewer

class Memo : public UtilityFixture {};

TEST_F(Memo, EditsLoadsAndSavesCp949WithCrLfAndAsksBeforeDroppingChanges) {
  const QString memo = home.path("memo.txt");
  home.write("memo.txt", cp949Bytes(QStringLiteral("첫 줄\r\n둘째 줄\r\n")));
  MemoEditor e(MemoEditor::Mode::Memo, messages, choosers, folders.program);
  // Memo mode starts with no file: empty text, and nothing to print or save.
  e.start();
  EXPECT_EQ(e.caption(), QStringLiteral("메모 파일 보기"));
  EXPECT_TRUE(e.text().isEmpty());
  EXPECT_FALSE(e.canPrint());
  EXPECT_FALSE(e.canSave());
  EXPECT_FALSE(e.readOnly());

  // An edit alone makes the editor saveable, even before any file was loaded.
  e.edited(QStringLiteral("메모"));
  EXPECT_TRUE(e.canSave());
  // Choosing another file over unsaved changes: No keeps them, and no chooser opens.
  messages.answerNo();
  EXPECT_FALSE(e.chooseFile());
  EXPECT_EQ(e.text(), QStringLiteral("메모"));
  EXPECT_TRUE(choosers.log().isEmpty());
  // Yes lets them go; the chooser starts in the program folder with "*.*".
  messages.answerYes();
  choosers.choose(memo);
  ASSERT_TRUE(e.chooseFile());
  EXPECT_EQ(choosers.log(), QStringList{QStringLiteral("open:  | *.*")});
  // Loading decodes CP949 and turns CRLF into LF.
  EXPECT_EQ(e.text(), QStringLiteral("첫 줄\n둘째 줄\n"));
  EXPECT_EQ(e.caption(), QStringLiteral("메모 파일 보기 - ") + QDir::toNativeSeparators(memo));
  EXPECT_TRUE(e.canPrint());
  EXPECT_FALSE(e.canSave());

  e.edited(QStringLiteral("첫 줄\n고친 줄\n"));
  const QString saved = home.path("saved.txt");
  choosers.choose(saved);
  ASSERT_TRUE(e.save());
  // Saving turns LF back into CRLF and encodes the text as CP949; success clears the unsaved
  // state.
  EXPECT_EQ(home.read("saved.txt"), cp949Bytes(QStringLiteral("첫 줄\r\n고친 줄\r\n")));
  EXPECT_FALSE(e.canSave());
  EXPECT_TRUE(e.mayClose()) << "nothing unsaved: no question";

  // Text CP949 cannot hold is refused, never written as '?'.
  e.edited(QStringLiteral("웃음 😀"));
  choosers.choose(saved);
  EXPECT_FALSE(e.save());
  // The failed save leaves the earlier file bytes untouched and keeps the text unsaved, so closing
  // asks again.
  EXPECT_EQ(home.read("saved.txt"), cp949Bytes(QStringLiteral("첫 줄\r\n고친 줄\r\n")));
  messages.answerNo();
  EXPECT_FALSE(e.mayClose());
  EXPECT_EQ(messages.texts("confirm").last(),
            QStringLiteral("입력 또는 수정한 내용이 저장되지 않았습니다.\r\r무시하고 진행하시겠습니까?"));
  // Three confirmations were shown: the two file choices over unsaved text and this close. Each is
  // logged with No as its default, whatever the answer was.
  EXPECT_EQ(messages.log().filter(QStringLiteral("confirm(No)")).size(), 3) << "No is the default";
}

TEST_F(Memo, AFileThatCannotBeReadLeavesTheEditorEmpty) {
  MemoEditor e(MemoEditor::Mode::Memo, messages, choosers, folders.program);
  home.write("a.txt", "text");
  // A failed load clears the text and caption that the earlier successful load had set, and
  // reports exactly one error.
  ASSERT_TRUE(e.load(home.path("a.txt")));
  EXPECT_FALSE(e.load(home.path("missing.txt")));
  EXPECT_TRUE(e.text().isEmpty());
  EXPECT_EQ(e.caption(), QStringLiteral("메모 파일 보기"));
  EXPECT_FALSE(e.canPrint());
  ASSERT_EQ(messages.texts("error").size(), 1);
}

TEST_F(Memo, TheNoticeViewerShowsTheNoticeFileReadOnlyOrSaysThereIsNone) {
  MemoEditor none(MemoEditor::Mode::Notice, messages, choosers, folders.program);
  // With no Result/Notice.inf the viewer shows a fixed message. It stays read-only and
  // word-wrapped and offers no file choice.
  none.start();
  EXPECT_EQ(none.text(), QStringLiteral("공지사항 파일이 없습니다."));
  EXPECT_TRUE(none.readOnly());
  EXPECT_TRUE(none.wordWrap());
  EXPECT_FALSE(none.canChooseFile());
  EXPECT_FALSE(none.chooseFile());

  home.write("Result/Notice.inf", cp949Bytes(QStringLiteral("12월 정기 점검 안내\r\n02:00 ~ 06:00\r\n")));
  MemoEditor notice(MemoEditor::Mode::Notice, messages, choosers, folders.program);
  notice.start();
  EXPECT_EQ(notice.text(), QStringLiteral("12월 정기 점검 안내\n02:00 ~ 06:00\n"));
  EXPECT_TRUE(notice.caption().endsWith(QDir::toNativeSeparators(QStringLiteral("Result/Notice.inf"))));
  // Edits in read-only mode never make the viewer saveable and raise no message.
  notice.edited(QStringLiteral("changed"));
  EXPECT_FALSE(notice.canSave()) << "read-only";
  EXPECT_TRUE(messages.log().isEmpty());
}

// ---------------------------------------------------------------- livestock conversions

class Livestock : public UtilityFixture {
 protected:
  // Every Livestock test opens and upgrades the data database in folders.data first. A failure is
  // reported, but the test goes on.
  Livestock() : data(folders.data) {
    const db::Status opened = data.openAndUpgrade(folders.data);
    EXPECT_TRUE(opened.ok) << opened.text().toStdString();
  }
  // Adds an Apt2 row under AptID 1. details() returns the rows as "id|bank|account", ordered by
  // id.
  void addDetail(int id, const QString& bank, const QString& account) {
    data.connection().execOrThrow(
        QStringLiteral("INSERT INTO Apt2 (Apt2ID, AptID, BankCode, BankNo) VALUES (:id, 1, :bank, :no)"),
        {{QStringLiteral(":id"), id}, {QStringLiteral(":bank"), bank}, {QStringLiteral(":no"), account}});
  }
  QStringList details() {
    return rows(data.connection(), QStringLiteral("SELECT Apt2ID, BankCode, BankNo FROM Apt2 ORDER BY Apt2ID"));
  }
  QString request() const { return home.path("Send/Convert"); }

  db::TDM1 data;
};

TEST_F(Livestock, TheRequestListsEveryLivestockAccountAfterAsking) {
  // Only the two rows with bank code "16" count; the bank-"11" row is left out of the request.
  addDetail(1, "16", "3011234567890");
  addDetail(2, "11", "1234567890");
  addDetail(3, "16", "30199887766");
  const QString question = QStringLiteral(
      "question(Ok|Cancel; default Ok): 아파트뱅킹에서 사용하는 기능으로 \r축협계좌가 있을경우만 사용합니다.\r사용하시겠습니까?");

  // Cancel at the question returns 0, writes no file and shows nothing else.
  messages.answer(MsgButton::Cancel);
  EXPECT_EQ(requestLivestockConversion(messages, data.connection(), folders.program), 0);
  EXPECT_FALSE(QFile::exists(request()));
  EXPECT_EQ(messages.log(), QStringList{question});

  messages.clear();
  messages.answer(MsgButton::Ok);
  // Ok returns the number of accounts written, here 2, and the file must match the reference bytes
  // exactly.
  EXPECT_EQ(requestLivestockConversion(messages, data.connection(), folders.program), 2);
  EXPECT_EQ(home.read("Send/Convert"), golden("livestock-request.txt"));
  EXPECT_EQ(messages.log(), (QStringList{question, QStringLiteral("information: 축협계좌 2건의 변환 요청 파일을 만들었습니다.\r") +
                                                         QDir::toNativeSeparators(home.path("Send/Convert")) +
                                                         QStringLiteral("\r다음 송신 때 은행으로 보냅니다.")}));
}

TEST_F(Livestock, NoLivestockAccountWritesNoRequest) {
  // With only non-16 accounts the result is 0, no file is written, and an information message is
  // the last entry.
  addDetail(1, "11", "1234567890");
  messages.answer(MsgButton::Ok);
  EXPECT_EQ(requestLivestockConversion(messages, data.connection(), folders.program), 0);
  EXPECT_FALSE(QFile::exists(request()));
  EXPECT_EQ(messages.last(), QStringLiteral("information: 축협계좌가 존재 하지 않습니다"));
}

TEST_F(Livestock, TheAnswerIsReadByPositions) {
  struct Case {
    QString line;
    std::optional<QStringList> parsed;  // old account, bank, new account
  };
  // In the first two cases the same 14-character field "00123456789012" gives "123456789012" for
  // bank 11 but all 14 digits for bank 20. Hyphens in the old account and trailing spaces are
  // accepted, while any text after the bank code is refused.
  const Case cases[] = {
      // To the bank itself: the new account at 20-31.
      {"D163011234567890 00123456789012 11", QStringList{"3011234567890", "11", "123456789012"}},
      // To another bank: the new account at 18-31.
      {"D1630199887766   12345678901234 20", QStringList{"30199887766", "20", "12345678901234"}},
      {"D163011234567890 00123456789012 1", std::nullopt},  // cut short
      {"D16              00123456789012 11", std::nullopt},  // no old account
      {"D163011234567890 00123456789012 1 ", std::nullopt},  // no bank code
      {"D163011234567890 0012345678901x 11", std::nullopt},  // a new account of other than digits
      {"D16301123456789O 00123456789012 11", std::nullopt},  // an old account of other than digits
      {"D163011234567890 00123456789012 11 7", std::nullopt},  // text after the bank code
      {QStringLiteral("D16301123456789가00123456789012 11"), std::nullopt},  // bytes shifted by a double-byte character
      {"D16301-22-333    00790030122333 11  ", QStringList{"301-22-333", "11", "790030122333"}},
  };
  for (const Case& c : cases) {
    const auto a = parseLivestockAnswer(c.line);
    // Asserting on has_value first guarantees that *c.parsed is read only when the case expects a
    // parse.
    ASSERT_EQ(a.has_value(), c.parsed.has_value()) << c.line.toStdString();
    if (a) {
      EXPECT_EQ((QStringList{a->oldAccount, a->bankCode, a->newAccount}), *c.parsed);
    }
  }
}

TEST_F(Livestock, TheAnswerChangesTheLivestockAccountsOnly) {
  // Only bank-16 rows whose old account appears in the answer may change.
  addDetail(1, "16", "3011234567890");
  addDetail(2, "16", "30199887766");
  addDetail(3, "11", "3011234567890");  // the same number at another bank stays
  addDetail(4, "16", "30100000000");    // not in the answer: stays
  // The golden answer holds a damaged third line: nothing changes, and the line is named.
  home.write("Recv/Convert", golden("livestock-answer.txt"));
  // A second file in Recv must not be read as the answer; only Recv/Convert is.
  home.write("Recv/other.dat", "received beside it");
  // applyLivestockAnswer returns an optional count. EXPECT_FALSE holds only for an empty result,
  // so this asserts a failure, not zero changes.
  EXPECT_FALSE(applyLivestockAnswer(messages, data.connection(), folders.program));
  EXPECT_EQ(details(), (QStringList{"1|16|3011234567890", "2|16|30199887766", "3|11|3011234567890", "4|16|30100000000"}));
  ASSERT_EQ(messages.texts("error").size(), 1);
  EXPECT_TRUE(messages.texts("error").front().contains(QStringLiteral("의 3번째 줄을 읽을 수 없습니다.\r손상된 파일이므로 아무것도 바꾸지")));

  // Without it, the sound lines apply.
  home.write("Recv/Convert", soundAnswer());
  messages.clear();
  const std::optional<int> changed = applyLivestockAnswer(messages, data.connection(), folders.program);
  // Rows 1 and 2 take the bank code and new account from their answer lines; rows 3 and 4 are
  // untouched.
  ASSERT_EQ(changed, 2);
  EXPECT_EQ(details(), (QStringList{"1|11|123456789012", "2|20|12345678901234", "3|11|3011234567890",
                                    "4|16|30100000000"}));
  EXPECT_EQ(messages.log(), QStringList{QStringLiteral("information: 축협계좌 2건을 가온계좌로 변환하였습니다.")});

  // Run again: nothing left to change.
  messages.clear();
  // A second run finds no bank-16 row with a listed old account, so it reports an engaged 0 rather
  // than a failure.
  EXPECT_EQ(applyLivestockAnswer(messages, data.connection(), folders.program), 0);
}

TEST_F(Livestock, WithoutTheAnswerFileNothingChangesAndItSaysSo) {
  addDetail(1, "16", "3011234567890");
  // The loop runs once with Recv empty and once with an unrelated file in it; both give the same
  // message and an empty result.
  for (bool otherFile : {false, true}) {
    if (otherFile) home.write("Recv/other.dat", "x");
    messages.clear();
    EXPECT_FALSE(applyLivestockAnswer(messages, data.connection(), folders.program));
    EXPECT_EQ(messages.log(), QStringList{QStringLiteral("information: 파일이 존재하지 않습니다")});
  }
  EXPECT_EQ(details(), QStringList{"1|16|3011234567890"});
}

TEST_F(Livestock, AFailingUpdateChangesNothing) {
  addDetail(1, "16", "3011234567890");
  addDetail(2, "16", "30199887766");
  home.write("Recv/Convert", soundAnswer());
  // The second update fails: the first must not stay.
  data.connection().execOrThrow(QStringLiteral(
      "CREATE TRIGGER refuse BEFORE UPDATE ON Apt2 WHEN NEW.BankCode = '20' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  EXPECT_FALSE(applyLivestockAnswer(messages, data.connection(), folders.program));
  EXPECT_EQ(details(), (QStringList{"1|16|3011234567890", "2|16|30199887766"}));
  ASSERT_EQ(messages.texts("error").size(), 1);
  EXPECT_TRUE(messages.texts("error").front().startsWith(QStringLiteral("축협계좌를 변환할 수 없습니다.")));
}
