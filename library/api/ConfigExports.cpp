#include "library/api/ConfigExports.h"

#include <QFileInfo>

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
  if (key.trimmed().isEmpty()) {
    call.messages().information(QStringLiteral("RegistryKey 오류"));
    return kRegistryKeyError;
  }
  TesselApp& app = call.app();
  const int type = app.readInt(kComm, QStringLiteral("COM-TYPE"), 0);
  const QString word = type == comm::Internet ? QStringLiteral("인터넷;")
                       : type == comm::Ppp    ? QStringLiteral("PPP;")
                                              : QStringLiteral("모뎀;");
  const QString text = app.readString(kUserInfo, QStringLiteral("LOGINID")).left(10) + u';' + word + kVersion + u',' +
                       kVersionCode;
  if (out) *out = logBytes(text, false);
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
  auto receive = [&call, &shown](mailbox::ResultKind kind, bool selected) {
    const bool deliveries = kind == mailbox::ResultKind::Delivery;
    const session::Mode mode = deliveries ? (selected ? session::Mode::DeliverySelected : session::Mode::DeliveryAll)
                                          : (selected ? session::Mode::ReceiveListSelected : session::Mode::ReceiveListAll);
    runSessionWindow(call, mode, std::nullopt, shown, nullptr, nullptr);
  };
  TdlgResultView view(call.context(), delivery ? mailbox::ResultKind::Delivery : mailbox::ResultKind::Receive,
                      folderPath(call.user().resultDir), receive);
  shown = &view;
  view.exec();
  return 0;
}

int connectPpp(const QString& key, bool connect, const Environment& env) {
  ExportCall call(key, env);
  if (const int code = call.enter()) return code;
  Notifier notifier(call.messages(), call.user().option(Option::Message));
  if (!call.context().dialup.networkingAvailable()) {
    notifier.notice(connect ? QStringLiteral("전화접속 네트워크가 설치되어 있지 않습니다.")
                            : QStringLiteral("\"RASAPI32.DLL\"이 없습니다."));
    return -666;
  }
  const std::optional<TransportSettings> transport = loadTransport(call.app(), true, call.user().scriptDir, notifier);
  if (!transport) return -666;
  // No window: the dial's status lines have nowhere to go; what the user must know is a notice.
  protocol::ProtocolHooks quiet;
  session::DialupLinks& links = call.links();
  if (connect) {
    QString error;
    const int r = links.dialPpp(*transport, quiet, &error);
    if (r != 0) {
      notifier.notice(protocol::errorText(r, 0, error));
      return r;
    }
    notifier.notice(QStringLiteral("PPP서버에 연결이 성공되었습니다."));
    return 1;
  }
  const QString connected = links.pppConnection();
  if (connected.isEmpty() || connected != QFileInfo(transport->phonebookPath).completeBaseName()) {
    notifier.notice(QStringLiteral("연결된 PPP접속이 없습니다."));
    return connected.isEmpty() ? 0 : -888;
  }
  links.hangUpPpp(quiet);
  notifier.notice(QStringLiteral("PPP접속이 단절되었습니다."));
  return 1;
}

}  // namespace tessel::api
