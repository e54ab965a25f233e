// The layout dialogs' screen logic and the text preview: layouts kept and refused, the grid's
// values re-evaluated against the sample, the sample pane, and the preview of a customer's file.

#include <gtest/gtest.h>

#include "client/import/LayoutEditor.h"
#include "client/import/TextPreview.h"
#include "common/Cp949.h"
#include "common/FixedField.h"
#include "tests/client/import/ImportFixture.h"

namespace {

using imports::LayoutEditor;
using imports::LayoutKind;

QByteArray cp(const QString& text) { return cp949::encode(text).value(); }

struct Editor {
  explicit Editor(ImportFixture& f, const LayoutKind& kind = LayoutKind::transfer()) : editor(kind, f.connection(), services(f)) {
    EXPECT_TRUE(editor.open());
  }
  imports::LayoutEditorServices services(ImportFixture& f) {
    imports::LayoutEditorServices s{f.messages, f.choosers, f.home.program()};
    s.preview = [this](const imports::ImportGrid& grid) {
      previewed.push_back(grid);
      return applyPreview;
    };
    s.prepareFile = [this](const QString& chosen) {
      prepared << chosen;
      return replacement.isNull() ? chosen : replacement;
    };
    return s;
  }
  // A new layout with the given starts and lengths, saved.
  bool add(const QString& name, const QList<std::pair<QString, QString>>& cells, const QString& length = "0") {
    editor.insert();
    editor.setName(name);
    editor.setRecordLength(length);
    for (int r = 0; r < cells.size(); ++r) {
      editor.setCell(r, LayoutEditor::Start, cells[r].first);
      editor.setCell(r, LayoutEditor::Length, cells[r].second);
    }
    return editor.save();
  }
  LayoutEditor editor;
  std::vector<imports::ImportGrid> previewed;
  QStringList prepared;
  QString replacement;  // what prepareFile makes of the chosen file (a payroll file's conversion)
  bool applyPreview = true;
};

TEST(LayoutEditor, SavesRefusesAndDeletesLayouts) {
  ImportFixture f;
  Editor e(f);
  EXPECT_TRUE(e.add("거래처A", {{"1", "2"}, {"abc", "7"}, {"", "x"}}, "102"));
  // A start or length that is no number is stored as 0.
  EXPECT_EQ(f.rows("SELECT Name, Len, BankCodeS, BankCodeN, NameS, NameN, BankNoS, BankNoN, KitaS FROM TongConv"),
            QStringList{"거래처A|102|1|2|0|7|0|0|0"});
  EXPECT_EQ(e.editor.focus(), "list");
  EXPECT_FALSE(e.add("거래처A", {}));
  EXPECT_EQ(f.messages.last(), "information: 자료명칭이 중복됩니다.");
  EXPECT_EQ(e.editor.focus(), "name");
  EXPECT_TRUE(e.editor.editing());
  e.editor.cancel();
  EXPECT_FALSE(e.add("", {}));
  EXPECT_EQ(f.messages.last(), "information: 필수항목이 누락되었습니다.");
  e.editor.cancel();

  // Edit renames; the list follows.
  EXPECT_TRUE(e.add("거래처B", {{"3", "4"}}));
  e.editor.selectLayout(0);
  EXPECT_TRUE(e.editor.edit());
  EXPECT_FALSE(e.editor.isEnabled(imports::LayoutCommand::Convert));
  e.editor.setName("거래처C");
  EXPECT_TRUE(e.editor.save());
  EXPECT_EQ(e.editor.layoutNames(), (QStringList{"거래처B", "거래처C"}));
  EXPECT_EQ(e.editor.layout().name, "거래처C");
  EXPECT_EQ(e.editor.cell(0, LayoutEditor::Start), "1");

  f.messages.answerNo().answerYes();
  EXPECT_FALSE(e.editor.remove());
  EXPECT_TRUE(e.editor.remove());
  EXPECT_EQ(f.messages.texts("confirm").value(0), "선택된 설정 내역을 삭제하시겠습니까?");
  EXPECT_EQ(f.rows("SELECT Name FROM TongConv"), QStringList{"거래처B"});

  // The consent table comes with its layout.
  Editor consent(f, LayoutKind::consent());
  EXPECT_EQ(consent.editor.layoutNames(), QStringList{"출금동의"});
  EXPECT_EQ(consent.editor.cell(9, LayoutEditor::Label), "10 주민번호검사");
  EXPECT_EQ(consent.editor.cell(3, LayoutEditor::Start) + "," + consent.editor.cell(3, LayoutEditor::Length), "25,14");
}

TEST(LayoutEditor, GridValuesAreReEvaluatedAgainstTheSample) {
  ImportFixture f;
  f.home.write("pay.txt", "11  " + cp("홍길동") + "  123\r\n22  " + cp("김") + "\r\n");
  Editor e(f);
  ASSERT_TRUE(e.add("L", {{"1", "2"}, {"5", "6"}}));
  f.choosers.choose(f.home.path("pay.txt"));
  ASSERT_TRUE(e.editor.chooseFile());
  EXPECT_EQ(e.prepared, QStringList{f.home.path("pay.txt")});
  EXPECT_EQ(e.editor.cell(1, LayoutEditor::Content), "홍길동");

  e.editor.edit();
  struct Case {
    const char* start;
    const char* length;
    const char* shownStart;
    const char* shownLength;
    const char* content;
  } cases[] = {
      {"5", "6", "5", "6", "홍길동"},
      {"", "3", "", "3", ""},               // empty counts as 0: nothing to show
      {"x", "3", "x", "3", "설정값 오류 !!"},  // not a number
      {"-2", "3", "-2", "3", "설정값 오류 !!"},
      {"7", "99", "7", "74", "길동  123"},    // cut to the end of the first record (80 columns)
      {"90", "2", "80", "1", ""},            // a start beyond it becomes its length
  };
  for (const Case& c : cases) {
    e.editor.setCell(1, LayoutEditor::Start, c.start);
    e.editor.setCell(1, LayoutEditor::Length, c.length);
    e.editor.evaluate(1);
    EXPECT_EQ(e.editor.cell(1, LayoutEditor::Start), c.shownStart) << c.start;
    EXPECT_EQ(e.editor.cell(1, LayoutEditor::Length), c.shownLength) << c.start;
    EXPECT_EQ(e.editor.cell(1, LayoutEditor::Content), c.content) << c.start;
  }
  // The highlight covers the characters of the bytes 5 to 10.
  e.editor.setCell(1, LayoutEditor::Start, "5");
  e.editor.setCell(1, LayoutEditor::Length, "6");
  e.editor.evaluate(1);
  EXPECT_EQ(e.editor.highlight(), std::make_pair(4, 3));
  // A mouse selection of two characters from 길 sets the current row in bytes.
  e.editor.setCurrentRow(2);
  EXPECT_TRUE(e.editor.selectSample(5, 2));
  EXPECT_EQ(e.editor.cell(2, LayoutEditor::Start) + "," + e.editor.cell(2, LayoutEditor::Length), "7,4");
  EXPECT_EQ(e.editor.cell(2, LayoutEditor::Content), "길동");
  // Enter: start -> length -> the next row's start, the last row wrapping.
  EXPECT_EQ(LayoutEditor::nextCell(0, LayoutEditor::Start, 7), std::make_pair(0, int(LayoutEditor::Length)));
  EXPECT_EQ(LayoutEditor::nextCell(0, LayoutEditor::Length, 7), std::make_pair(1, int(LayoutEditor::Start)));
  EXPECT_EQ(LayoutEditor::nextCell(6, LayoutEditor::Length, 7), std::make_pair(0, int(LayoutEditor::Start)));
  EXPECT_FALSE(e.editor.cellEditable(0, LayoutEditor::Content));
}

TEST(LayoutEditor, SamplePaneReadsRecordsAsTheLayoutSays) {
  ImportFixture f;
  QByteArray file;
  for (int i = 1; i <= 7; ++i) file += QByteArray::number(i).repeated(8) + "\r\n";
  f.home.write("seven.txt", file);
  f.home.write("empty.txt", "");
  Editor e(f);
  ASSERT_TRUE(e.add("L", {}, "0"));
  f.choosers.choose(f.home.path("seven.txt"));
  e.editor.chooseFile();
  QStringList pane = e.editor.sampleText();
  ASSERT_EQ(pane.size(), 2 + 5);
  EXPECT_EQ(pane[0].left(20), "         1         2");
  EXPECT_EQ(pane[1].left(12), "123456789012");
  EXPECT_EQ(pane[0].size(), 80);
  EXPECT_EQ(pane[2], "11111111" + QString(72, ' '));
  EXPECT_EQ(pane[6].trimmed(), "55555555");
  // Fixed-size records: raw blocks, line breaks shown as blanks.
  e.editor.edit();
  e.editor.setRecordLength("9");
  pane = e.editor.sampleText();
  EXPECT_EQ(pane[3].left(10), " 22222222 ");
  e.editor.cancel();
  // An empty file shows one empty line; a file that cannot be read is said and not chosen.
  f.choosers.choose(f.home.path("empty.txt"));
  e.editor.chooseFile();
  EXPECT_EQ(e.editor.sampleText().size(), 3);
  f.choosers.choose(f.home.path("gone.txt"));
  EXPECT_FALSE(e.editor.chooseFile());
  EXPECT_TRUE(f.messages.last().startsWith("error: 파일 \"" + f.home.path("gone.txt") + "\"을 읽을 수 없습니다."));
  EXPECT_EQ(e.editor.file(), "");
  EXPECT_EQ(f.choosers.log().value(0),
            "open: 화일선택 | 모든 파일 (*.*)|*.*|공백으로 분리된 파일 (*.prn)|*.prn|공무원 급여 파일 (FJiro.dat)|FJiro.dat|텍스트 파일 (*.txt)|*.txt");
}

TEST(LayoutEditor, ConvertPreviewsTheFileAndEndsTheDialog) {
  ImportFixture f;
  QByteArray file = "\r\n" + cp("은행 성명") + "\r\n";
  file += "11" + fixed::left(QStringLiteral("홍길동"), 8) + "\r\n\r\n   \r\n12" + fixed::left(QStringLiteral("김"), 8) + "\r\n";
  f.home.write("pay.txt", file);
  Editor e(f);
  ASSERT_TRUE(e.add("L", {{"1", "2"}, {"0", "5"}, {"3", "8"}}));
  // No file yet: the choice opens first; cancelled, nothing happens.
  f.choosers.cancel();
  EXPECT_FALSE(e.editor.convert());
  EXPECT_TRUE(e.previewed.empty());
  e.editor.setSalaryIndex(-1);
  EXPECT_FALSE(e.editor.convert());
  EXPECT_EQ(f.messages.last(), "box(; Ok): 급여구분을 선택하세요");
  e.editor.setSalaryIndex(1);

  e.applyPreview = false;
  f.choosers.choose(f.home.path("pay.txt"));
  EXPECT_FALSE(e.editor.convert());
  ASSERT_EQ(e.previewed.size(), 1u);
  // After the heading, blank records left out; a column per row whose start is set.
  const imports::ImportGrid& grid = e.previewed[0];
  EXPECT_EQ(grid.titles, (QStringList{"은행코드", "성    명"}));
  EXPECT_EQ(grid.rows, (QList<QStringList>{{"11", "홍길동"}, {"12", "김"}}));
  EXPECT_FALSE(e.editor.accepted());
  e.applyPreview = true;
  EXPECT_TRUE(e.editor.convert());
  EXPECT_TRUE(e.editor.accepted());
  EXPECT_EQ(e.editor.salaryIndex(), 1);
  EXPECT_EQ(e.editor.file(), f.home.path("pay.txt"));

  // A payroll file stands for its conversion: the sample and the preview show the converted
  // file; a failed conversion leaves no file chosen.
  Editor payroll(f);
  payroll.editor.selectLayout(0);
  f.home.write("Temp/FJiro.tmp", "13" + fixed::left(QStringLiteral("박"), 8) + "\r\n");
  payroll.replacement = f.home.path("Temp/FJiro.tmp");
  f.choosers.choose(f.home.path("FJiro.dat"));
  EXPECT_TRUE(payroll.editor.convert());
  EXPECT_EQ(payroll.prepared, QStringList{f.home.path("FJiro.dat")});
  EXPECT_EQ(payroll.editor.file(), f.home.path("Temp/FJiro.tmp"));
  EXPECT_TRUE(payroll.editor.sampleText().value(2).startsWith("13박"));
  EXPECT_EQ(payroll.previewed.at(0).rows, (QList<QStringList>{{"13", "박"}}));
  Editor failed(f);
  failed.replacement = "";
  f.choosers.choose(f.home.path("FJIRO.DAT"));
  EXPECT_FALSE(failed.editor.chooseFile());
  EXPECT_EQ(failed.editor.file(), "");
}

TEST(TextPreview, HeadingsOnlyAmongTheFirstTenLines) {
  ImportFixture f;
  const imports::Layout layout{"L", 0, {{1, 4}, {0, 0}, {5, 6}}};
  auto preview = [&](const QByteArray& bytes) {
    f.home.write("p.txt", bytes);
    QString error;
    return imports::textPreviewGrid(f.home.path("p.txt"), LayoutKind::transfer(), layout, &error).value();
  };
  QByteArray late;
  for (int i = 0; i < 10; ++i) late += "0001" + QByteArray::number(i) + "\n";
  EXPECT_EQ(preview(late + cp(" 동 호") + "\n").rows.size(), 11);
  EXPECT_EQ(preview(cp("이름") + "\n" + late).rows.size(), 10);
  EXPECT_EQ(preview(cp("동") + "  x\n0001ab\n").rows, (QList<QStringList>{{"0001", "ab"}}));
}

}  // namespace
