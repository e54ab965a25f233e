#pragma once
// One PPP link dialled by the system's PPP daemon. dial() hands the daemon its options (the
// device, the user, the link options) and the password in two anonymous in-memory files that only
// this program and the daemon can open and that vanish with them; the number's chat script and
// the chat's log go to a private temporary folder. The daemon runs in the foreground; poll() reads
// what it logs and says how far the link is; hangUp() ends the daemon (TERM, then KILL) and
// removes the folder. Nothing of a link outlives it, whatever way this program ends: the password
// never reaches a disk, the daemon dies with the program, and a folder left by a program killed
// outright is removed by the next dial.
//
// Failures are dial-up error codes (600..755) with texts of their own (errorText()): the line is
// busy, no carrier, no dial tone, no answer, the user or password refused, the link dropped, the
// device cannot be opened, no kernel support.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace rasdial {

// Dial-up error codes of this stand-in.
namespace error {
inline constexpr int kDeviceUnavailable = 633;  // the device could not be opened or is locked
inline constexpr int kBusy = 676;
inline constexpr int kNoAnswer = 678;
inline constexpr int kNoCarrier = 679;
inline constexpr int kNoDialTone = 680;
inline constexpr int kDroppedBeforeUp = 628;   // the far end hung up before the link was up
inline constexpr int kAuthentication = 691;   // user or password refused
inline constexpr int kNegotiation = 718;      // PPP negotiation failed or the peer went silent
inline constexpr int kNoKernelSupport = 711;  // no PPP in the kernel (/dev/ppp)
inline constexpr int kDaemonFailed = 629;     // the daemon ended for another reason
inline constexpr int kLinkDropped = 619;      // an established link went down
}  // namespace error

// "No Error." for 0; the text of one of the codes above followed by " [Code=%d]"; the fixed texts
// of 8, 87, 123, 183, 1784; "오류발생 [Code=%d]" otherwise.
QString errorText(int code);

// The serial devices a modem may sit on (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM* that exist).
QStringList modemDevices();

struct DialEntry {
  QString name;        // the phonebook entry's name: which link this is
  QString device;      // the modem's serial device
  int speed = 115200;
  QString number;      // the number as dialled
  QByteArray user, password;
  // Link options: compression of the data and of the IP headers, the default route over the
  // link, the peer's name servers.
  bool compression = true, headerCompression = true, defaultRoute = true, peerNameServers = false;
};

enum class LinkState { Idle, Dialling, Authenticating, Up, Failed };

class PppDaemon {
 public:
  explicit PppDaemon(QString program = QStringLiteral("/usr/sbin/pppd"),
                     QString chatProgram = QStringLiteral("/usr/sbin/chat"));
  ~PppDaemon();
  PppDaemon(const PppDaemon&) = delete;
  PppDaemon& operator=(const PppDaemon&) = delete;

  // The daemon is installed (its program exists and may be run).
  bool available() const;
  // Writes the entry's files and starts the daemon; false (with the dial-up error in error())
  // when it could not start. A link still running is hung up first.
  bool dial(const DialEntry& entry);
  // Reads what the daemon logged since the last call; the link's state now.
  LinkState poll();
  LinkState state() const { return state_; }
  // The dial-up error of a failed link (0 otherwise).
  int error() const { return error_; }
  // The daemon's log lines so far.
  const QStringList& log() const { return log_; }
  // Whether a link is up (or being dialled).
  bool active() const { return process_ != nullptr; }
  // The entry of the link up or being dialled.
  QString name() const { return entry_.name; }
  // The folder that holds the chat script and its log while a link is dialled (empty otherwise).
  QString workFolder() const;
  // Ends the daemon and removes the entry's files. Nothing happens without a daemon.
  void hangUp(int graceMilliseconds = 3000);

 private:
  void readLines();
  void finished();
  QString path(const char* name) const;
  void removeFiles();

  QString program_, chatProgram_;
  DialEntry entry_;
  std::unique_ptr<QProcess> process_;
  std::unique_ptr<QTemporaryDir> work_;
  QByteArray pending_;
  QStringList log_;
  LinkState state_ = LinkState::Idle;
  int error_ = 0;
  bool authFailed_ = false, hungUp_ = false, wasUp_ = false;
};

}  // namespace rasdial
