/*
 * Gathers and checks what a session needs from COMM before any connection. It reads the host entry
 * with its address, port and timeout. For PPP it adds the phonebook entry, that entry's files in
 * the script folder, the unscrambled credentials and the dial strings. Each gap is reported
 * through the notifier and ends the load with nullopt, so callers never get partly filled
 * settings.
 */
#include "library/config/Transport.h"

#include <QDir>
#include <QFileInfo>

#include "library/config/Notifier.h"
#include "library/config/Passwords.h"
#include "library/config/Settings.h"
#include "library/config/TesselApp.h"

namespace tessel {

std::optional<TransportSettings> loadTransport(const TesselApp& app, bool ppp, const QString& scriptFolder,
                                               Notifier& notifier, std::optional<int> pppEntry) {
  const QString internetFirst = QStringLiteral("먼저 인터넷접속 설정을 확인하시기 바랍니다.");
  TransportSettings t;
  // A default of -1 makes a missing HOST-NAME fail the range check below.
  t.hostEntry = app.readInt(kComm, QStringLiteral("HOST-NAME"), -1);
  if (t.hostEntry < 0 || t.hostEntry >= comm::kEntryCount) {
    notifier.notice(internetFirst);
    return std::nullopt;
  }
  const QString n = QString::number(t.hostEntry);
  t.host = app.readString(kComm, QStringLiteral("HOST-IP") + n).trimmed();
  t.port = app.readString(kComm, QStringLiteral("HOST-PORT") + n).trimmed();
  if (t.host.isEmpty() || t.port.isEmpty()) {
    notifier.notice(internetFirst);
    return std::nullopt;
  }
  // A timeout that is not a number gives 0 from toInt.
  t.timeoutSeconds = app.readString(kComm, QStringLiteral("HOST-TIMEOUT") + n, comm::kSessionTimeout).trimmed().toInt();
  if (!ppp) return t;

  // An explicit entry wins over COMM PPP-SCRIPT.
  t.pppEntry = pppEntry ? *pppEntry : app.readInt(kComm, QStringLiteral("PPP-SCRIPT"), -1);
  if (t.pppEntry < 0 || t.pppEntry >= comm::kEntryCount) {
    notifier.notice(QStringLiteral("먼저 PPP접속 설정을 확인하시기 바랍니다."));
    return std::nullopt;
  }
  const QString folder = folderPath(scriptFolder);
  t.entryName = comm::entryName(t.pppEntry);
  t.phonebookPath = QDir(folder).filePath(comm::phonebookFile(t.pppEntry));
  t.dialScriptPath = QDir(folder).filePath(comm::dialScriptFile(t.pppEntry));
  // The phonebook file must exist before the credentials are read.
  if (!QFileInfo(t.phonebookPath).isFile()) {
    notifier.notice(QStringLiteral("스크립트 파일이 없습니다.\n%1").arg(t.phonebookPath));
    return std::nullopt;
  }
  const QString e = QString::number(t.pppEntry);
  // pppUnscramble gives empty for an absent or unreadable value, which the check below reports.
  t.pppId = pppUnscramble(app.readString(kComm, QStringLiteral("PPP-ID") + e));
  t.pppPassword = pppUnscramble(app.readString(kComm, QStringLiteral("PPP-PWD") + e));
  t.number = app.readString(kComm, QStringLiteral("PPP-NUM") + e).trimmed();
  // PPP-HOSTID is indexed by the host entry n, not by the PPP entry e.
  t.hostId = app.readString(kComm, QStringLiteral("PPP-HOSTID") + n);
  t.device = app.readString(kComm, QStringLiteral("MODEM-DEVICE"));
  if (t.pppId.isEmpty() || t.pppPassword.isEmpty() || t.number.isEmpty()) {
    notifier.notice(QString::fromLatin1(t.pppId));
    notifier.notice(QStringLiteral("먼저 PPP접속 설정을 확인하시기 바랍니다[2]."));
    return std::nullopt;
  }
  t.dialString = t.number;
  t.rasNumber = t.number;
  QString prefix = app.readString(kComm, QStringLiteral("MODEM-EXTNUM"), QStringLiteral("9"));
  while (!prefix.isEmpty() && prefix.front().isSpace()) prefix.remove(0, 1);
  // With MODEM-EXTUSE on and prefix "9", number "0123" is dialled as "9,0123" and handed to
  // dial-up networking as ",9,,0123".
  if (app.readInt(kComm, QStringLiteral("MODEM-EXTUSE"), 0) != 0 && !prefix.isEmpty()) {
    t.dialString = prefix + u',' + t.number;
    t.rasNumber = u',' + prefix + QStringLiteral(",,") + t.number;
  }
  return t;
}

int pppEntryOf(const TesselApp& app, int phonebookIndex) {
  // No range check here: a negative index reads PPP-SCRIPT (0 when absent), and any other index is
  // returned as given.
  return phonebookIndex < 0 ? app.readInt(kComm, QStringLiteral("PPP-SCRIPT"), 0) : phonebookIndex;
}

}  // namespace tessel
