/*
 * Dials the PPP link of a session through a rasdial::PppDaemon. dial reuses a link that is already
 * up; otherwise it picks a device, writes the phonebook entry, reads it back, builds the DialEntry
 * from the stored values and makes up to three attempts, polling the link once per tick. wait
 * pumps the caller's events and checks for a cancel between short sleeps, so every pause stays
 * responsive. hangUp returns an error text only when a running link ended in the failed state.
 * systemPppLink gives one daemon object shared by all callers in the process.
 */
#include "library/dialup/PppDial.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <chrono>
#include <thread>

#include "library/dialup/Phonebook.h"
#include "library/protocol/ProtocolErrors.h"

namespace dialup {

rasdial::PppDaemon& systemPppLink() {
  // TESSEL32_PPPD names another daemon program: a stand-in for trials on a machine without a modem.
  static rasdial::PppDaemon link(qEnvironmentVariable("TESSEL32_PPPD", QStringLiteral("/usr/sbin/pppd")));
  return link;
}

QString dialFailureText(int code) { return rasdial::errorText(code) + QStringLiteral(" RasDial()"); }

bool PppDial::wait(int milliseconds, protocol::ProtocolHooks& hooks) {
  QElapsedTimer t;
  t.start();
  // Sleeps in slices of the tick, the last one cut to what remains: waiting 250 ms with a 100 ms
  // tick sleeps 100, 100 and 50.
  while (t.elapsed() < milliseconds) {
    hooks.processEvents();
    if (hooks.cancelRequested()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(timings_.tickMilliseconds, milliseconds - t.elapsed())));
  }
  // Checked once more after the last slice, so a cancel made during it still counts.
  return !hooks.cancelRequested();
}

int PppDial::dial(const tessel::TransportSettings& s, protocol::ProtocolHooks& hooks, QString* error) {
  if (!link_.available()) return protocol::code::kDialupMissing;
  // A link already up is used as it is, whichever entry dialled it.
  if (link_.active() && link_.poll() == rasdial::LinkState::Up) {
    hooks.status(QStringLiteral("PPP서버에 연결성공"));
    return 0;
  }

  auto fail = [error](const QString& text) {
    if (error) *error = text;
    return protocol::code::kDialupError;
  };
  Phonebook phonebook(s.phonebookPath);
  // The device set in the settings; else the one the entry names; else the first modem there is.
  QString device = s.device.trimmed();
  if (device.isEmpty())
    if (const std::optional<PhonebookEntry> stored = phonebook.read(s.entryName)) device = stored->deviceName;
  if (device.isEmpty()) {
    const QStringList devices = rasdial::modemDevices();
    if (devices.isEmpty()) return fail(QStringLiteral("설치된 모뎀장치가 존재하지 않습니다."));
    device = devices.front();
  }
  QString why;
  // At this point the device is never empty, so the write always updates the stored device;
  // reading back means user-set flags and name servers of an existing entry win over entryFor's.
  if (!phonebook.write(s.entryName, entryFor(s, device), &why)) return fail(why);
  const std::optional<PhonebookEntry> stored = phonebook.read(s.entryName, &why);
  if (!stored) return fail(why);

  rasdial::DialEntry entry;
  entry.name = s.entryName;
  entry.device = stored->deviceName;
  entry.number = stored->phoneNumber;
  // The user name and password come from the settings only and never reach the phonebook file.
  entry.user = s.pppId;
  entry.password = s.pppPassword;
  entry.compression = stored->softwareCompression;
  entry.headerCompression = stored->ipHeaderCompression;
  entry.defaultRoute = stored->remoteDefaultGateway;
  // Name servers of its own: the peer's are not asked for. The entry's addresses are not put into
  // the system's resolver: the sessions reach the EDI server by its address.
  entry.peerNameServers = !stored->specificNameServers;

  QString last;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    hooks.status(QStringLiteral("PPP접속을 준비중입니다. [번호:%1]").arg(s.dialString));
    // Progress restarts at 0 on each attempt.
    int percent = 0;
    hooks.percent(percent);
    if (link_.dial(entry)) {
      bool authenticating = false;
      QElapsedTimer t;
      t.start();
      for (;;) {
        const rasdial::LinkState state = link_.poll();
        if (state == rasdial::LinkState::Up) {
          hooks.status(QStringLiteral("PPP서버에 연결성공"));
          hooks.percent(90);
          return 0;
        }
        if (state == rasdial::LinkState::Failed) break;
        if (state == rasdial::LinkState::Authenticating && !authenticating) {
          authenticating = true;
          hooks.status(QStringLiteral("PPP서버와 인증을 하고 있습니다."));
        }
        // An attempt that runs past attemptMilliseconds is hung up and reported like a failure.
        if (t.elapsed() > timings_.attemptMilliseconds) {
          link_.hangUp();
          break;
        }
        // Adds 5 per tick, capped at 90: after 18 ticks it stays at 90 until the link comes up.
        percent = std::min(percent + 5, 90);
        hooks.percent(percent);
        if (!wait(timings_.tickMilliseconds, hooks)) {
          link_.hangUp();
          return protocol::code::kCancelled;
        }
      }
    }
    // A zero daemon error, as after a timeout, is reported as no answer.
    const int code = link_.error() != 0 ? link_.error() : rasdial::error::kNoAnswer;
    last = dialFailureText(code);
    hooks.status(last);
    // No retry wait after the third attempt.
    if (attempt == 3) break;
    if (!wait(timings_.retryMilliseconds, hooks)) return protocol::code::kCancelled;
    hooks.status(QStringLiteral("PPP접속을 재시도중입니다."));
  }
  if (error) *error = last;
  return protocol::code::kDialupError;
}

bool PppDial::removeEntry(const tessel::TransportSettings& settings) {
  return Phonebook(settings.phonebookPath).remove(settings.entryName);
}

QString PppDial::hangUp() {
  const bool wasActive = link_.active();
  link_.hangUp();
  // wasActive is taken before hangUp, so only a link that was running can report; its failed state
  // then yields the daemon's error text.
  if (wasActive && link_.state() == rasdial::LinkState::Failed) return dialFailureText(link_.error());
  return QString();
}

}  // namespace dialup
