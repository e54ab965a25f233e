/*
 * Runs one upgrade check from start to end. startUpgrade validates both codes and reads the cycle
 * from the upgrade key. Unless `now` is set, it stops when checkDue says nothing is due. It then
 * fetches the version document from the server serverFor picks, parses it and compares it with the
 * installed Setup.exe "Ver". UpdateDt is written only when nothing is to be done or when the
 * update file was written, so a failed check runs again at the next start.
 */
#include "platform/upgrade/Upgrader.h"

#include <QRegularExpression>

#include "common/Defaults.h"
#include "platform/registry/Registry.h"
#include "platform/upgrade/VersionDocument.h"

namespace upgrade {
namespace {

// The applications the operator's upgrade service knows, by code: the program whose library
// settings name the EDI server.
QString applicationOf(const QString& appCode) {
  if (appCode == QLatin1String("QK")) return QStringLiteral("FbTarn.exe");
  return QString();
}

bool isCode(const QString& text, int maxLength) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]+$"));
  return !text.isEmpty() && text.size() <= maxLength && re.match(text).hasMatch();
}

QString text(const Registry& registry, const QString& key, const QString& name) {
  return registry.readString(key, name).value_or(QString()).trimmed();
}

// Walks back from today over at most 62 days, today included, and returns the first day that
// matches; with no match it falls back to today. Example: a Monday cycle checked on a Wednesday
// returns the Monday two days earlier.
QDate latestOnOrBefore(const QDate& today, const std::function<bool(const QDate&)>& matches) {
  for (QDate d = today; d > today.addDays(-62); d = d.addDays(-1))
    if (matches(d)) return d;
  return today;
}

int resultOf(FetchStatus status) {
  switch (status) {
    case FetchStatus::Ok: return kNothingToDo;
    case FetchStatus::NoDocument: return kNothingToDo;
    case FetchStatus::UnknownUser: return kUnknownUser;
    case FetchStatus::ConnectFailed: return kNoConnection;
    case FetchStatus::Interrupted: return kInterrupted;
    case FetchStatus::Garbled: return kPacketError;
    case FetchStatus::TooLarge: return kOverflow;
    case FetchStatus::Refused: return kUnknownError;
  }
  return kUnknownError;
}

}  // namespace

QString upgradeKey(const QString& appCode) { return QStringLiteral("Software\\AUTOUPGRADE\\") + appCode; }

bool checkDue(const Cycle& cycle, const QDate& today) {
  const QDate last = QDate::fromString(cycle.updateDt, QStringLiteral("yyyyMMdd"));
  bool ok = false;
  const int n = cycle.interval2.trimmed().toInt(&ok);
  const QString kind = cycle.interval1.trimmed().toUpper();
  QDate due;
  if (kind == QLatin1String("WEEK") && ok && n >= 2 && n <= 7) {
    // Sunday counts 1, so Monday (Qt's 1) is 2.
    due = latestOnOrBefore(today, [n](const QDate& d) { return d.dayOfWeek() == n - 1; });
  } else if (kind == QLatin1String("MONTH") && ok && n >= 1 && n <= 31) {
    // A day beyond the month's end falls on the last day: with n = 31, 30 April matches, so on 2
    // May the due day is 30 April.
    due = latestOnOrBefore(today, [n](const QDate& d) { return d.day() == std::min(n, d.daysInMonth()); });
  } else {
    return true;
  }
  // An empty or malformed UpdateDt is invalid and makes the check due. A check on the due day
  // itself counts: last check on that Monday means not due, last check the Sunday before means
  // due.
  return !last.isValid() || last < due;
}

ServerAddress serverFor(const Registry& registry, const QString& appCode) {
  ServerAddress a;
  const QString key = upgradeKey(appCode);
  a.host = text(registry, key, QStringLiteral("HOST"));
  a.port = text(registry, key, QStringLiteral("PORT")).toInt();
  // A TIMEOUT above 120 is cut to 120; zero, negative or unreadable keeps the default.
  if (const int seconds = text(registry, key, QStringLiteral("TIMEOUT")).toInt(); seconds > 0) a.replySeconds = std::min(seconds, 120);
  const QString application = applicationOf(appCode);
  // The library settings fill only the missing half, so a HOST from the upgrade key is kept even
  // when its port comes from the settings.
  if ((a.host.isEmpty() || a.port <= 0) && !application.isEmpty()) {
    const QString comm = QStringLiteral("Software\\") + application + QStringLiteral("\\TESSEL32\\COMM");
    // HOST-NAME 1 selects entry 1 (HOST-IP1, HOST-PORT1); any other value, or none, selects entry
    // 0.
    const qint64 entry = registry.readInteger(comm, QStringLiteral("HOST-NAME")).value_or(0) == 1 ? 1 : 0;
    if (a.host.isEmpty()) a.host = text(registry, comm, QStringLiteral("HOST-IP%1").arg(entry));
    if (a.port <= 0) a.port = text(registry, comm, QStringLiteral("HOST-PORT%1").arg(entry)).toInt();
    if (a.port <= 0) a.port = (entry == 1 ? defaults::kEdiPort1 : defaults::kEdiPort0).toInt();
  }
  if (a.host.isEmpty()) a.host = defaults::kEdiHost;
  if (a.port <= 0) a.port = defaults::kEdiPort0.toInt();
  return a;
}

int startUpgrade(Registry& registry, const QString& appCode, const QString& loginId, bool now, const QDate& today) {
  if (!isCode(appCode, 10)) return kUnknownError;
  // The server knows user IDs of up to ten plain characters; anything else cannot be one.
  if (!isCode(loginId, 10)) return kUnknownUser;
  const QString key = upgradeKey(appCode);
  const Cycle cycle{text(registry, key, QStringLiteral("Interval1")), text(registry, key, QStringLiteral("Interval2")),
                    text(registry, key, QStringLiteral("UpdateDt"))};
  if (!now && !checkDue(cycle, today)) return kNothingToDo;

  const Fetched fetched = fetchVersionDocument(serverFor(registry, appCode), appCode.toUpper());
  if (fetched.status != FetchStatus::Ok) {
    const int result = resultOf(fetched.status);
    // Only NoDocument maps to kNothingToDo here, so a server with no document counts as a finished
    // check, while failures leave UpdateDt for a retry.
    if (result == kNothingToDo) registry.setString(key, QStringLiteral("UpdateDt"), today.toString(QStringLiteral("yyyyMMdd")));
    return result;
  }
  const std::optional<VersionDocument> document = parseVersionDocument(fetched.document);
  if (!document) return kPacketError;
  if (!document->filesMatch()) return kFileCountMismatch;

  const QString setup = key + QStringLiteral("\\Setup.exe");
  const QString installed = text(registry, setup, QStringLiteral("Ver"));
  const QString checked = today.toString(QStringLiteral("yyyyMMdd"));
  // A missing or malformed installed version never counts as current, so the document's version is
  // announced.
  if (isVersion(installed) && compareVersions(document->version, installed) <= 0) {
    registry.setString(key, QStringLiteral("UpdateDt"), checked);
    return kNothingToDo;
  }
  const QString folder = text(registry, setup, QStringLiteral("Dir"));
  // The package is installed by hand: a client told of this version today starts for the rest
  // of the day, so that the day's work can still be done. Asked for at once, it is told again.
  const std::optional<UpdateInfo> told = readUpdateInfo(folder, appCode);
  if (!now && told && told->version == document->version && told->checked == checked) {
    registry.setString(key, QStringLiteral("UpdateDt"), checked);
    return kNothingToDo;
  }
  const UpdateInfo info{document->version, document->package, document->files, installed, checked};
  // UpdateDt follows the file, so a failed write is tried again at the next start.
  if (!writeUpdateInfo(folder, appCode, info)) return kInfoFileFailed;
  registry.setString(key, QStringLiteral("UpdateDt"), checked);
  return kUpgradeReady;
}

}  // namespace upgrade
