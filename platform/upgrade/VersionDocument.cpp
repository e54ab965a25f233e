/*
 * Parses the server's version document and reads and writes the update information file in the
 * program folder. The document is CP949 lines of NAME=value, and it is accepted only with a valid
 * VERSION and a plain PACKAGE name. compareVersions orders dotted versions by number. The update
 * file holds one INI section named after the application code, and reading it back applies the
 * same checks, so startUpgrade can see what was announced.
 */
#include "platform/upgrade/VersionDocument.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

#include "common/Cp949.h"
#include "common/IniFile.h"

namespace upgrade {
namespace {

// A package or file name: a bare file name, no folder part, nothing a shell would read.
bool isFileName(const QString& name) {
  // A name must start with a letter or digit, so no leading dot or dash; the ".." test also
  // rejects names like "a..b".
  static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._+~-]{0,127}$"));
  return re.match(name).hasMatch() && !name.contains(QStringLiteral(".."));
}

}  // namespace

bool isVersion(const QString& text) {
  // One to six numeric parts of at most six digits each, such as "3.10.2"; letters and empty parts
  // fail.
  static const QRegularExpression re(QStringLiteral("^\\d{1,6}(\\.\\d{1,6}){0,5}$"));
  return re.match(text).hasMatch();
}

std::optional<VersionDocument> parseVersionDocument(const QByteArray& bytes) {
  const std::optional<QString> text = cp949::decode(bytes);
  if (!text) return std::nullopt;
  VersionDocument d;
  for (QString line : text->split(u'\n')) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const qsizetype eq = line.indexOf(u'=');
    // A line without '=', or one that starts with it, makes the whole document unreadable.
    if (eq <= 0) return std::nullopt;
    const QString name = line.left(eq).trimmed().toUpper();
    const QString value = line.mid(eq + 1).trimmed();
    if (name == QLatin1String("VERSION")) {
      d.version = value;
    } else if (name == QLatin1String("PACKAGE")) {
      d.package = value;
    } else if (name == QLatin1String("FILES")) {
      bool ok = false;
      const int n = value.toInt(&ok);
      // An unreadable or negative FILES value is kept as -1.
      d.declaredFiles = ok && n >= 0 ? n : -1;
    } else if (name == QLatin1String("FILE")) {
      if (!isFileName(value)) return std::nullopt;
      d.files << value;
    }
    // Other names are for later versions of the document; they are passed over.
  }
  if (!isVersion(d.version) || !isFileName(d.package)) return std::nullopt;
  return d;
}

int compareVersions(const QString& a, const QString& b) {
  const QStringList x = a.split(u'.'), y = b.split(u'.');
  for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
    // Missing parts count as 0 and parts compare as numbers, so "1.10" is above "1.9" and "2.0"
    // equals "2".
    const qlonglong p = i < x.size() ? x[i].toLongLong() : 0, q = i < y.size() ? y[i].toLongLong() : 0;
    if (p != q) return p < q ? -1 : 1;
  }
  return 0;
}

bool writeUpdateInfo(const QString& programFolder, const QString& appCode, const UpdateInfo& info) {
  // A missing folder fails here instead of being created.
  if (programFolder.isEmpty() || !QDir(programFolder).exists()) return false;
  QString text = QStringLiteral("[%1]\r\n").arg(appCode);
  text += QStringLiteral("Version=%1\r\nPackage=%2\r\nFiles=%3\r\nInstalled=%4\r\nChecked=%5\r\n")
              .arg(info.version, info.package, info.files.join(u','), info.installed, info.checked);
  const std::optional<QByteArray> bytes = cp949::encode(text);
  if (!bytes) return false;
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves any earlier file in place.
  QSaveFile f(QDir(programFolder).absoluteFilePath(kUpdateInfoFile));
  if (!f.open(QIODevice::WriteOnly) || f.write(*bytes) != bytes->size()) return false;
  return f.commit();
}

std::optional<UpdateInfo> readUpdateInfo(const QString& programFolder, const QString& appCode) {
  const QString path = QDir(programFolder).absoluteFilePath(kUpdateInfoFile);
  if (!QFileInfo(path).isFile()) return std::nullopt;
  const IniFile ini(path);
  UpdateInfo info;
  info.version = ini.readString(appCode, QStringLiteral("Version")).trimmed();
  info.package = ini.readString(appCode, QStringLiteral("Package")).trimmed();
  const QString files = ini.readString(appCode, QStringLiteral("Files")).trimmed();
  if (!files.isEmpty()) info.files = files.split(u',');
  info.installed = ini.readString(appCode, QStringLiteral("Installed")).trimmed();
  info.checked = ini.readString(appCode, QStringLiteral("Checked")).trimmed();
  // A file with a bad version or package reads as no file at all, so startUpgrade announces the
  // version again.
  if (!isVersion(info.version) || !isFileName(info.package)) return std::nullopt;
  return info;
}

}  // namespace upgrade
