/*
 * Runs the session exports. Each export first clears the process-wide failure text and upload
 * flag, then passes the common entry through ExportCall and checks that a window can be created.
 * It then runs one modal TfmSession of the export's mode and turns the window's send and receive
 * results into the export's return value. The two values live in function-local statics, so
 * lastSessionFailure and lastSessionUploadStarted report whatever the latest run left. A run that
 * stops before its window leaves them empty and false.
 */
#include "library/api/SessionExports.h"

#include "library/api/session/TfmSession.h"
#include "library/protocol/TcpProtocol.h"

namespace tessel::api {

namespace {

// The reason the latest session window of this process could not reach the EDI server.
QString& sessionFailure() {
  // Built on first use and shared by every run in the process; only run clears it and only
  // runSessionWindow fills it.
  static QString failure;
  return failure;
}

// Whether the latest session of this process may have handed a document to the server.
bool& uploadStarted() {
  static bool started = false;
  return started;
}

// Raw outcomes of one run; send and receive stay kNotReached unless the window ran and wrote them.
struct Results {
  int entry = 0;  // the common entry's code, 0 when the window ran
  int send = session::kNotReached;
  int receive = session::kNotReached;
};

// The shared state is cleared before the entry, so an export that fails at the entry or the window
// check cannot report the previous session's failure or upload. A nonzero entry code is returned
// unchanged; a process without windows gets kWindowFailed instead.
Results run(const QString& key, session::Mode mode, const Environment& env,
            const std::optional<session::Conditions>& preset = std::nullopt) {
  Results r;
  sessionFailure().clear();
  uploadStarted() = false;
  ExportCall call(key, env);
  if ((r.entry = call.enter()) != 0) return r;
  if (!call.windows()) {
    r.entry = kWindowFailed;
    return r;
  }
  runSessionWindow(call, mode, preset, nullptr, &r.send, &r.receive);
  return r;
}

// The entry's code wins over the window's result: entry -888 gives -888 whatever send holds, while
// entry 0 gives the send result as is.
int sendOutcome(const Results& r) { return r.entry ? r.entry : r.send; }
int receiveOutcome(const Results& r) { return r.entry ? r.entry : r.receive; }

}  // namespace

void runSessionWindow(ExportCall& call, session::Mode mode, const std::optional<session::Conditions>& preset,
                      QWidget* parent, int* sendResult, int* receiveResult) {
  // The setup copies the call's links, clock, unattended answer, mouse option and modem fallback,
  // so the window reads nothing from the call after construction.
  SessionWindowSetup setup;
  setup.mode = mode;
  setup.links = &call.links();
  setup.now = call.now();
  setup.unattended = call.unattended();
  setup.unattendedAnswer = call.unattendedAnswer();
  setup.preset = preset;
  setup.mouseFix = call.user().option(Option::MouseFix);
  setup.modemFallbackMilliseconds = call.modemFallbackMilliseconds();
  TfmSession window(call.context(), std::move(setup), parent);
  // Should the window end by an exception, nobody can tell how far it got.
  uploadStarted() = true;
  window.exec();
  uploadStarted() = window.driver().uploadStarted();
  sessionFailure() = window.driver().failure();
  // Either pointer may be null; that result is then dropped.
  if (sendResult) *sendResult = window.sendResult();
  if (receiveResult) *receiveResult = window.receiveResult();
}

QString lastSessionFailure() { return sessionFailure(); }

bool lastSessionUploadStarted() { return uploadStarted(); }

int sendSession(const QString& key, const Environment& env) { return sendOutcome(run(key, session::Mode::Send, env)); }

int receiveSession(const QString& key, const Environment& env) {
  return receiveOutcome(run(key, session::Mode::Receive, env));
}

// Unlike the other exports, a failed entry returns its code without touching the out pointers; a
// window run returns 1 with both results written.
int sendReceiveSession(const QString& key, int* sendResult, int* receiveResult, const Environment& env) {
  const Results r = run(key, session::Mode::SendReceive, env);
  if (r.entry) return r.entry;
  if (sendResult) *sendResult = r.send;
  if (receiveResult) *receiveResult = r.receive;
  return 1;
}

int reReceiveSession(const QString& key, const Environment& env) {
  return receiveOutcome(run(key, session::Mode::ReReceive, env));
}

int reReceiveExSession(const QString& key, const ReReceiveArguments& a, const Environment& env) {
  // Flag 1 receives documents not yet received; any other value re-receives, and the status
  // condition below follows the chosen mode.
  const session::Mode mode = a.flag == 1 ? session::Mode::Receive : session::Mode::ReReceive;
  session::Conditions c;
  c.fromYear = a.fromYear;
  c.fromMonth = a.fromMonth;
  c.fromDay = a.fromDay;
  c.fromHour = a.fromHour;
  c.fromMinute = a.fromMinute;
  c.toYear = a.toYear;
  c.toMonth = a.toMonth;
  c.toDay = a.toDay;
  c.toHour = a.toHour;
  c.toMinute = a.toMinute;
  // An over-long partner ID or document name is cut to the session's maximum, not rejected.
  c.partnerId = a.partnerId.left(session::kPartnerIdMax);
  c.docName = a.docName.left(session::kDocNameMax);
  c.status = mode == session::Mode::ReReceive ? session::Conditions::Received : session::Conditions::NotReceived;
  // Only year, month and day decide the period; hours and minutes are copied but ignored here. A
  // from-month of 0 leaves the period unchecked even with a complete to-date.
  c.period = a.fromYear > 0 && a.fromMonth > 0 && a.fromDay > 0 && a.toYear > 0 && a.toMonth > 0 && a.toDay > 0;
  return receiveOutcome(run(key, mode, env, c));
}

int resultReceiveNoDlg(const QString& key, const Environment& env) {
  return receiveOutcome(run(key, session::Mode::DeliveryAll, env));
}

int getResultReceiveNoDlg(const QString& key, const Environment& env) {
  return receiveOutcome(run(key, session::Mode::ReceiveListAll, env));
}

// Builds TCP settings from text arguments. Both the port and the time-out are trimmed before
// parsing, so " 8080 " gives 8080. A non-numeric, zero or negative time-out falls back to the
// session default. A bad port or an empty host returns -2 before any connection.
int loginNoneVisual(const QString& userId, const QString& password, const QString& folder, const QString& host,
                    const QString& port, const QString& hostName, const QString& timeoutSeconds) {
  bool portOk = false, timeoutOk = false;
  protocol::ProtocolSettings s;
  s.host = host.trimmed();
  s.port = port.trimmed().toInt(&portOk);
  s.hostName = hostName;
  s.timeoutSeconds = timeoutSeconds.trimmed().toInt(&timeoutOk);
  if (!timeoutOk || s.timeoutSeconds <= 0) s.timeoutSeconds = tessel::comm::kSessionTimeout.toInt();
  s.userId = userId;
  s.password = password;
  // One folder serves as the out, receive and result folder.
  s.outFolder = s.receiveFolder = s.resultFolder = folder;
  // The port range is checked after parsing: "70000" parses but exceeds 65535 and gives -2, as
  // does "abc".
  if (!portOk || s.port <= 0 || s.port > 65535 || s.host.isEmpty()) return -2;
  protocol::ProtocolHooks quiet;
  // Default-constructed hooks are passed; testLogin's 0 maps to 1, any other value to -2.
  return protocol::TcpProtocol(s, quiet).testLogin() == 0 ? 1 : -2;
}

}  // namespace tessel::api
