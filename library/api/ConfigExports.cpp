/*
 * Implements the configuration and viewer exports on top of ExportCall. Most pass the common
 * entry, require windows, run one dialog and turn its outcome into a result. getRegInfo reads
 * settings without the common entry, registryUpdate runs without windows, and the two PPP exports
 * share PppCall, which adds a session log and a notifier so their notices also reach the log.
 * Results are the entry codes of ExportCall or the PPP codes defined here.
 */
#include "library/api/ConfigExports.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

#include "common/Cp949.h"
#include "library/api/SessionExports.h"
#include "library/api/dialogs/SetupDialogs.h"
#include "library/api/dialogs/ViewerDialogs.h"
#include "library/config/Notifier.h"
#include "library/config/SessionLog.h"
#include "library/config/Transport.h"
#include "library/protocol/ProtocolErrors.h"
#include "library/mailbox/RegistryUpdate.h"

namespace tessel::api {

int envSetup(const QString& key, const Environment& env) {
  ExportCall call(key, env);
  if (const int code = call.enter()) return code;
  if (!call.windows()) return kWindowFailed;
  TdlgEnvSetup dialog(call.context());
  // 1 when the dialog is accepted, 0 when it is cancelled.
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

int commSetup(const QString& key, const Environment& env) {
  ExportCall call(key, env);
  if (const int code = call.enter()) return code;
  if (!call.windows()) return kWindowFailed;
  TdlgModemSetup dialog(call.context());
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

int information(const QString& key, const Environment& env) {
  ExportCall call(key, env);
  if (const int code = call.enter()) return code;
  if (!call.windows()) return kWindowFailed;
  // The result is 1 however the viewer is closed.
  TdlgTextViewer viewer(call.context(), TextViewerLogic::Mode::Notice, folderPath(call.user().resultDir));
  viewer.run();
  return 1;
}

int logDisplay(const QString& key, const Environment& env) {
  ExportCall call(key, env);
  if (const int code = call.enter()) return code;
  if (!call.windows()) return kWindowFailed;
  TdlgHistoryList dialog(call.context(), folderPath(call.user().resultDir));
  dialog.exec();
  return 1;
}

int getRegInfo(const QString& key, QByteArray* out, const Environment& env) {
  ExportCall call(key, env);
  // The key is checked here instead of through enter(): no user settings are read and no password
  // is asked for, even with PASSWORDCHECK set.
  if (key.trimmed().isEmpty()) {
    call.messages().information(QStringLiteral("RegistryKey 오류"));
    return kRegistryKeyError;
  }
  TesselApp& app = call.app();
  const int type = app.readInt(kComm, QStringLiteral("COM-TYPE"), 0);
  // Any COM-TYPE other than the Internet and PPP values is reported with the modem word.
  const QString word = type == comm::Internet ? QStringLiteral("인터넷;")
                       : type == comm::Ppp    ? QStringLiteral("PPP;")
                                              : QStringLiteral("모뎀;");
  // The login id is cut to 10 characters; "ABCDEFGHIJKL" becomes "ABCDEFGHIJ;" followed by the
  // type word, the version, a comma and the version code.
  const QString text = app.readString(kUserInfo, QStringLiteral("LOGINID")).left(10) + u';' + word + kVersion + u',' +
                       kVersionCode;
  if (out) *out = logBytes(text, false);
  // The result depends only on PPP_ENABLE: 100 when it is 1, else 1, whether or not `out` was
  // given.
  return app.readInt(kUserInfo, QStringLiteral("PPP_ENABLE"), 0) == 1 ? 100 : 1;
}

int registryUpdate(const QString& key, QString* out, const Environment& env) {
  ExportCall call(key, env);
  if (const int code = call.enter()) return code;
  const QString resultDir = folderPath(call.user().resultDir);
  SessionLog log;
  log.open(resultDir, call.today());
  Notifier notifier(call.messages(), call.user().option(Option::Message), &log);
  const int result = mailbox::applyRegistryUpdate(call.app(), resultDir, notifier);
  // The folder is reported whatever the update's result.
  if (out) *out = resultDir;
  return result;
}

int resultView(const QString& key, bool delivery, const Environment& env) {
  ExportCall call(key, env);
  if (const int code = call.enter()) return code;
  if (!call.windows()) return kWindowFailed;
  // 선택수신 opens the session window with the receive conditions, 전체수신 fetches the whole list;
  // the view reloads the list afterwards.
  TdlgResultView* shown = nullptr;
  // `shown` is captured by reference, so the callback sees the view's address, which is only set
  // after the view is built.
  auto receive = [&call, &shown](mailbox::ResultKind kind, bool selected) {
    const bool deliveries = kind == mailbox::ResultKind::Delivery;
    const session::Mode mode = deliveries ? (selected ? session::Mode::DeliverySelected : session::Mode::DeliveryAll)
                                          : (selected ? session::Mode::ReceiveListSelected : session::Mode::ReceiveListAll);
    runSessionWindow(call, mode, std::nullopt, shown, nullptr, nullptr);
  };
  TdlgResultView view(call.context(), delivery ? mailbox::ResultKind::Delivery : mailbox::ResultKind::Receive,
                      folderPath(call.user().resultDir), receive);
  // Must be set before exec(), since the view can call `receive` while it runs.
  shown = &view;
  view.exec();
  // The result is 0 however the view ends.
  return 0;
}

namespace {

// The results of ConnectPPP and DisconnectPPP.
constexpr int kDialupNetworkingMissing = -666;
constexpr int kPppSettingsIncomplete = -777;
constexpr int kDialFailed = -888;
constexpr int kOtherEntryConnected = -888;

// What ConnectPPP and DisconnectPPP share: the common entry, the session log, the check for
// dial-up networking.
struct PppCall {
  PppCall(const QString& key, const Environment& env) : call(key, env) {}
  // 0 to go on, else the export's result.
  int enter(const QString& missingText) {
    if (const int code = call.enter()) return code;
    log.open(folderPath(call.user().resultDir), call.today());
    // The notifier can only be built after enter() has read the user settings, hence the optional.
    // The log is passed only when it opened, so notices still appear when the log cannot be
    // written.
    notifier.emplace(call.messages(), call.user().option(Option::Message), log.isOpen() ? &log : nullptr);
    // Checked after the common entry, so a key error or a refused password gives that entry code
    // first.
    if (!call.context().dialup.networkingAvailable()) {
      notifier->notice(missingText);
      return kDialupNetworkingMissing;
    }
    return 0;
  }
  ExportCall call;
  SessionLog log;
  std::optional<Notifier> notifier;
};

}  // namespace

int connectPpp(const QString& key, int phonebookIndex, const Environment& env) {
  PppCall p(key, env);
  if (const int code = p.enter(QStringLiteral("전화접속 네트워크가 설치되어 있지 않습니다."))) return code;
  const std::optional<TransportSettings> transport = loadTransport(
      p.call.app(), true, p.call.user().scriptDir, *p.notifier, pppEntryOf(p.call.app(), phonebookIndex));
  // An empty result means the settings of the chosen entry are incomplete.
  if (!transport) return kPppSettingsIncomplete;
  // No window: the dial's status lines have nowhere to go; its outcome is a notice.
  protocol::ProtocolHooks quiet;
  QString error;
  const int r = p.call.links().dialPpp(*transport, quiet, &error);
  // The dial itself can also find dial-up networking missing; it gets the same notice and result
  // as the check in enter().
  if (r == protocol::code::kDialupMissing) {
    p.notifier->notice(QStringLiteral("전화접속 네트워크가 설치되어 있지 않습니다."));
    return kDialupNetworkingMissing;
  }
  if (r != 0) {
    p.notifier->notice(protocol::errorText(r, 0, error));
    return kDialFailed;
  }
  p.notifier->notice(QStringLiteral("PPP서버에 연결이 성공되었습니다."));
  return 1;
}

int disconnectPpp(const QString& key, int phonebookIndex, const Environment& env) {
  PppCall p(key, env);
  if (const int code = p.enter(QStringLiteral("\"RASAPI32.DLL\"이 없습니다."))) return code;
  // Only the entry's name and phonebook are needed: a link is hung up even when other settings
  // have gone missing since it was dialled.
  const int entry = pppEntryOf(p.call.app(), phonebookIndex);
  // Only the entry index, name and phonebook path are filled in; the rest of the settings stay
  // default.
  TransportSettings ours;
  ours.pppEntry = entry;
  // An index that names no entry: no link of it can be up.
  if (entry >= 0 && entry < comm::kEntryCount) ours.entryName = comm::entryName(entry);
  ours.phonebookPath = QDir(folderPath(p.call.user().scriptDir)).filePath(comm::phonebookFile(entry));
  session::DialupLinks& links = p.call.links();
  const QString connected = links.pppConnection();
  if (connected.isEmpty() || connected != ours.entryName) {
    p.notifier->notice(QStringLiteral("연결된 PPP접속이 없습니다."));
    // No link up gives 0. Link "A" up while the entry is "B" gives kOtherEntryConnected. A link up
    // when the index names no entry gives 0.
    return connected.isEmpty() || ours.entryName.isEmpty() ? 0 : kOtherEntryConnected;
  }
  protocol::ProtocolHooks quiet;
  // The link is hung up before its entry is removed from the phonebook.
  links.hangUpPpp(quiet);
  links.removePppEntry(ours);
  p.notifier->notice(QStringLiteral("PPP접속이 단절되었습니다."));
  return 1;
}

}  // namespace tessel::api
