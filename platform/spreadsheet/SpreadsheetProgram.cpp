/*
 * Opens a workbook in one of three ways, tried in order. When xdg-open exists and the desktop
 * names a default program for the file's type, the desktop opener is used. Otherwise the first
 * LibreOffice program found is started. Failing that, xdg-open is tried anyway. Program lookup and
 * the desktop query go through the injected functions, which default to the system versions below.
 */
#include "platform/spreadsheet/SpreadsheetProgram.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include "platform/shell/Shell.h"

namespace sheet {
namespace {

QString findExecutable(const QString& name) { return QStandardPaths::findExecutable(name); }

QString queryDesktopDefault(const QString& mimeType) {
  const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (xdgMime.isEmpty()) return {};
  QProcess query;
  query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
  // The query is capped at three seconds so a hung xdg-mime cannot stall opening; on timeout the
  // process is killed and given one more second to end, and no default is reported.
  if (!query.waitForFinished(3000)) {
    query.kill();
    query.waitForFinished(1000);
    return {};
  }
  return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

}  // namespace

SpreadsheetProgram::SpreadsheetProgram(Shell& shell, std::function<QString(const QString&)> find,
                                       std::function<QString(const QString&)> desktopDefault)
    : shell_(shell),
      find_(find ? std::move(find) : findExecutable),
      desktopDefault_(desktopDefault ? std::move(desktopDefault) : queryDesktopDefault) {}

bool SpreadsheetProgram::open(const QString& path) {
  const bool hasXdgOpen = !find_(QStringLiteral("xdg-open")).isEmpty();
  // Only a name ending in .xls (in any case) gets the older type; every other path is queried as
  // the Office Open XML type.
  const QString mime = path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)
                           ? QStringLiteral("application/vnd.ms-excel")
                           : QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
  if (hasXdgOpen && !desktopDefault_(mime).isEmpty()) return shell_.openDocument(path);
  for (const QString& name : {QStringLiteral("localc"), QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
    const QString program = find_(name);
    if (!program.isEmpty()) return shell_.startProgram(program, {path});
  }
  // Reached when there is neither a desktop default nor a LibreOffice program; xdg-open is still
  // tried if present.
  return hasXdgOpen && shell_.openDocument(path);
}

QString SpreadsheetProgram::notOpenedMessage(const QString& path) {
  return QStringLiteral("엑셀 파일을 열 수 있는 스프레드시트 프로그램이 없습니다.\r"
                        "파일은 \"%1\"에 저장되어 있습니다.")
      .arg(QDir::toNativeSeparators(path));
}

}  // namespace sheet
