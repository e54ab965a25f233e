#pragma once
// Test helpers: look inside a written .xlsx, and make damaged or foreign files to read.

#include <QByteArray>
#include <QMap>
#include <QString>

namespace testxlsx {

// The text of one part of the package ("xl/worksheets/sheet1.xml"); empty when missing.
QString part(const QString& xlsx, const QString& name);

// Writes a zip archive of the given parts (name -> content).
bool writeZip(const QString& path, const QMap<QString, QByteArray>& parts);

}  // namespace testxlsx
