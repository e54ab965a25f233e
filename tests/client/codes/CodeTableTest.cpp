// The code tables through their screen logic: the fund kinds can be changed, every other table
// only shown; the name refusal, the zero-padded code, the duplicate and the 99-code limit.
#include <gtest/gtest.h>

#include "client/codes/CodeTableEditor.h"
#include "tests/client/codes/CodesFixture.h"

using codes::CodeTableEditor;
using codes::Command;
using codes::OpenMode;

namespace {

// This caption heads the log lines of table 19, whose rows go to CodeV as the queries below show.
const QString kDepositKinds = QStringLiteral("대량입금 자금구분 코드 설정");

}  // namespace

TEST(CodeTables, ABlankInAFundKindNameIsRefusedBetweenTheQuotesAndTheCodeIsZeroPadded) {
  CodesFixture f;
  // Table 19 can be changed in Edit mode. The returned pointer is dereferenced directly, which
  // relies on the selector having a table.
  CodeTableEditor e(f.messages, f.log, f.connection(), *codes::codeTableFor(19), OpenMode::Edit, kDepositKinds);
  ASSERT_TRUE(e.open());
  // Insert puts the focus on the code field.
  ASSERT_TRUE(e.run(Command::Insert));
  EXPECT_EQ(e.focus(), QStringLiteral("Id"));
  e.setValue("Id", "7");
  // The refusal quotes the offending characters between the quotes, here a single blank, and
  // nothing is written.
  e.setValue("Name", "급여 상여");
  EXPECT_FALSE(e.run(Command::Save));
  EXPECT_EQ(f.messages.log(),
            QStringList{"box(; Ok): 코드명에 기호나 특수문자를 사용할수 없습니다.\r\" \"과 같은 문자는 사용할수 없습니다. "
                        "은행에서 처리가 되지 않습니다"});
  EXPECT_TRUE(e.editing());
  // The refused save wrote nothing, so CodeV is still empty after the fixture cleared it.
  EXPECT_EQ(f.rows("SELECT COUNT(*) FROM CodeV"), QStringList{"0"});

  f.messages.clear();
  e.setValue("Name", "급여상여");
  // The save succeeds without any message, and "7" is stored as "07".
  ASSERT_TRUE(e.run(Command::Save));
  EXPECT_TRUE(f.messages.log().isEmpty());
  EXPECT_EQ(f.rows("SELECT Id, Name FROM CodeV"), QStringList{"07|급여상여"});
  EXPECT_EQ(f.logLines(), QStringList{kDepositKinds + " 입력, ID 07, Name 급여상여"});

  // A second "07" is a duplicate; the row stays in edit mode with the focus on the code.
  ASSERT_TRUE(e.run(Command::Insert));
  e.setValue("Id", "07");
  e.setValue("Name", "상여");
  // "07" already exists, so Save is refused with an information message instead of the symbol box.
  EXPECT_FALSE(e.run(Command::Save));
  EXPECT_EQ(f.messages.log(), QStringList{"information: 코드가 중복됩니다.\r\r다른 코드를 사용하십시오."});
  EXPECT_EQ(e.focus(), QStringLiteral("Id"));
  EXPECT_TRUE(e.editing());
  EXPECT_EQ(f.rows("SELECT Id, Name FROM CodeV"), QStringList{"07|급여상여"});
  // The refused duplicate added no log line.
  EXPECT_EQ(f.logLines().size(), 1);
}

// The cases are checked in a fixed order. In the first case the code is empty, but the symbol
// message still wins, so the name check runs before the empty-code check.
TEST(CodeTables, SaveChecksInTheirOrder) {
  const struct {
    QString id, name, line, focus;
  } cases[] = {
      {"", "급여-상여", "box(; Ok): 코드명에 기호나 특수문자를 사용할수 없습니다.\r\"-\"과 같은 문자는 사용할수 없습니다. "
                        "은행에서 처리가 되지 않습니다",
       "Name"},
      {"", "급여", "information: 코드를 입력하십시오.", "Id"},
      {"1", "  ", "information: 내용(코드명)을 입력하십시오.", "Name"},
      {"1", "급여(A);", "box(; Ok): 코드명에 기호나 특수문자를 사용할수 없습니다.\r\"();\"과 같은 문자는 사용할수 없습니다. "
                        "은행에서 처리가 되지 않습니다",
       "Name"},
  };
  CodesFixture f;
  CodeTableEditor e(f.messages, f.log, f.connection(), *codes::codeTableFor(20), OpenMode::Edit, "대량출금");
  ASSERT_TRUE(e.open());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    f.messages.clear();
    ASSERT_TRUE(e.run(Command::Insert));
    e.setValue("Id", c.id);
    e.setValue("Name", c.name);
    EXPECT_FALSE(e.run(Command::Save));
    EXPECT_EQ(f.messages.log(), QStringList{c.line});
    EXPECT_EQ(e.focus(), c.focus);
    // Cancel ends each failed insert so the next Insert starts from a clean row, and it succeeds
    // while a row is being edited.
    EXPECT_TRUE(e.run(Command::Cancel));
  }
  EXPECT_EQ(f.rows("SELECT COUNT(*) FROM CodeT"), QStringList{"0"});
  // Codes are capitals of at most two characters, names at most twelve.
  ASSERT_TRUE(e.run(Command::Insert));
  // "a12" is made upper case and cut to two characters, which gives "A1".
  EXPECT_EQ(e.setValue("Id", "a12"), QStringLiteral("A1"));
  // Thirteen syllables are cut to twelve. The institution name, by contrast, keeps twenty of the
  // same syllable.
  EXPECT_EQ(e.setValue("Name", QString(13, QChar(0xAC00))), QString(12, QChar(0xAC00)));
}

TEST(CodeTables, NinetyNineCodesRefuseInsertButEditAndDeleteStillWork) {
  CodesFixture f;
  {
    // All 99 rows go in under one transaction and one commit. The codes are padded to "01" through
    // "99".
    db::Transaction tx(f.connection());
    for (int i = 1; i <= 99; ++i)
      ASSERT_TRUE(f.connection().exec("INSERT INTO CodeT (Id, Name) VALUES (:i, :n)",
                                      {{":i", QString::number(i).rightJustified(2, '0')}, {":n", QStringLiteral("종류%1").arg(i)}}));
    ASSERT_TRUE(tx.commit());
  }
  const QString caption = "대량출금(아파트뱅킹) 자금구분 코드 설정";
  CodeTableEditor e(f.messages, f.log, f.connection(), *codes::codeTableFor(20), OpenMode::Edit, caption);
  ASSERT_TRUE(e.open());
  // Insert stays enabled at 99 codes. The limit is enforced only when Insert runs, with a message
  // and no edit row.
  EXPECT_TRUE(e.isEnabled(Command::Insert));
  EXPECT_FALSE(e.run(Command::Insert));
  EXPECT_EQ(f.messages.log(), QStringList{"information: 코드는 99개 이상 입력할 수 없습니다."});
  EXPECT_FALSE(e.editing());

  e.setCurrentRow(1);
  ASSERT_TRUE(e.run(Command::Edit));
  EXPECT_EQ(e.value("Id"), QStringLiteral("02"));
  e.setValue("Name", "관리비");
  ASSERT_TRUE(e.run(Command::Save));
  EXPECT_EQ(f.rows("SELECT Name FROM CodeT WHERE Id = '02'"), QStringList{"관리비"});

  // Several selected rows go at once, each with its log line; the current row is not among them.
  f.messages.clear();
  // The current row (code "01") is not among the selected rows 1 and 98 (codes "02" and "99"), and
  // only the selected rows are deleted.
  e.setCurrentRow(0);
  e.setSelectedRows({1, 98});
  f.messages.answerYes();
  ASSERT_TRUE(e.run(Command::Delete));
  EXPECT_EQ(f.messages.log(), QStringList{"confirm(No): 선택된 2 개의 자료를 삭제하시겠습니까?"});
  // 99 rows minus the two deleted ones leaves 97.
  EXPECT_EQ(f.rows("SELECT COUNT(*) FROM CodeT"), QStringList{"97"});
  EXPECT_EQ(f.rows("SELECT Id FROM CodeT WHERE Id IN ('01', '02', '99')"), QStringList{"01"});
  EXPECT_EQ(f.logLines(), (QStringList{caption + " 수정, ID 02, Name 관리비", caption + " 삭제, ID 02, Name 관리비",
                                       caption + " 삭제, ID 99, Name 종류99"}));
  // The selection is emptied after the delete. With 97 codes the count is under the limit again,
  // so Insert now succeeds.
  EXPECT_TRUE(e.selectedRows().isEmpty());
  EXPECT_EQ(e.rowCount(), 97);
  ASSERT_TRUE(e.run(Command::Insert));
}

TEST(CodeTables, TablesThatCannotBeChangedOfferNoInsertEditOrDeleteEvenInEditMode) {
  CodesFixture f;
  // These selectors stay read-only even in Edit mode. Save and Cancel are off too, because no edit
  // can ever start.
  for (int selector : {16, 5, 21}) {
    SCOPED_TRACE(selector);
    CodeTableEditor e(f.messages, f.log, f.connection(), *codes::codeTableFor(selector), OpenMode::Edit, "코드 설정");
    ASSERT_TRUE(e.open());
    for (Command c : {Command::Insert, Command::Edit, Command::Delete, Command::Save, Command::Cancel}) {
      EXPECT_FALSE(e.isEnabled(c));
      EXPECT_FALSE(e.run(c));
    }
    EXPECT_TRUE(e.isEnabled(Command::Close));
  }
  CodeTableEditor p(f.messages, f.log, f.connection(), *codes::codeTableFor(16), OpenMode::Edit, "처리결과 코드 설정");
  ASSERT_TRUE(p.open());
  // The fresh database already holds 59 result codes, and opening this table shows no message.
  EXPECT_EQ(p.rowCount(), 59);
  EXPECT_EQ(p.columns()[1].title, QStringLiteral("내             용"));
  EXPECT_TRUE(f.messages.log().isEmpty());
  // Selector 4 has no table. The dereferences in these tests depend on passing only selectors that
  // have one.
  EXPECT_EQ(codes::codeTableFor(4), nullptr);
  // The fund kinds in view mode browse only.
  CodeTableEditor v(f.messages, f.log, f.connection(), *codes::codeTableFor(19), OpenMode::View, "보기");
  ASSERT_TRUE(v.open());
  EXPECT_FALSE(v.isEnabled(Command::Insert));
}
