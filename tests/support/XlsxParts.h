#pragma once
// Test helpers: look inside a written .xlsx, and make damaged or foreign files to read.

#include <QByteArray>
#include <QMap>
#include <QString>

namespace testxlsx {

// The text of one part of the package ("xl/worksheets/sheet1.xml"); empty when missing.
QString part(const QString& xlsx, const QString& name);

// How a cell of the first sheet is stored, for checks: "type=s|inlineStr|n|none", then the
// style's parts that are set: "bold", "size=8", "colour=FF0000FF", "fill=FFFFFF99",
// "format=0_ ", "wrap", "top"; joined by blanks. Empty when the cell is not in the sheet.
QString describeCell(const QString& xlsx, const QString& reference);

// The width of a column of the first sheet ("A") in column units as the program shows it, or
// -1 when the sheet sets none.
double columnWidth(const QString& xlsx, const QString& column);

// Writes a zip archive of the given parts (name -> content).
bool writeZip(const QString& path, const QMap<QString, QByteArray>& parts);

}  // namespace testxlsx
