#pragma once
// The workbooks the client writes for the user's spreadsheet program, in a sheet named
// "ORINTAVIR":
// - the list export: a table's rows under its headings (the consent register, the details of a
//   withdrawal or apartment batch);
// - the titled export: a title in A1 above a query's rows; with the form flag the title is the
//   consent workbook's instructions, merged over the first row 300 points high, bold 8-point on
//   light yellow with its headings in blue and red, and the column titles on grey below.
// Texts stay texts (an account "0123" keeps its zero), amounts are numbers.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class Messages;

namespace sheet {
class SheetWriter;
}

namespace imports {

inline const QString kSheetName = QStringLiteral("ORINTAVIR");
inline const QString kNumberFormat = QStringLiteral("0_ ");

// The rows of an export: a feed hands them one at a time to `take` (a QString is written as
// text, a qlonglong as a number) until there is none left or `take` answers false.
using RowSink = std::function<bool(const QVariantList& values)>;
using RowFeed = std::function<void(const RowSink& take)>;

// The feed of rows held in a list.
RowFeed listFeed(QList<QVariantList> rows);

// What a list export writes besides its rows: the headings of row 1, the columns (from 0) in
// the number format "0_ ", and whether column A is two characters wider than the others start.
struct ListLayout {
  QStringList headings;
  QList<int> numberColumns;
  bool widenFirstColumn = false;

};

// The wait text of every export and import, "자료 변환 중...현재 %d건 처리". Shown for every
// row at first and for every hundredth of a long run, so that drawing never costs more than
// the work.
class ConvertingText {
 public:
  explicit ConvertingText(Messages& messages) : messages_(messages) {}
  void show(int count);

 private:
  Messages& messages_;
};

// The list export into `writer`; the wait window is closed at the end. False when the writer
// failed (its error() says why).
bool writeListExport(sheet::SheetWriter& writer, const ListLayout& layout, const RowFeed& rows, Messages& messages);

// The titled export into `writer`: `title` in A1, `headings` in row 2 (with the form flag; without
// it the four headings of the list of payers without consent), the rows from row 3.
bool writeTitledExport(sheet::SheetWriter& writer, bool form, const QString& title, const QStringList& headings,
                       const RowFeed& rows, Messages& messages);

// The consent workbook's instructions: 28 lines joined by line feeds.
QString consentInstructions();
// Its ten column headings.
const QStringList& consentHeadings();
// The headings of the list of payers without consent.
const QStringList& withoutConsentHeadings();

}  // namespace imports
