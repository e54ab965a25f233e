/*
 * Runs the system PPP daemon for one dial-up link and turns its output and exit into link states
 * and dial-up error codes. dial() checks the entry, writes the chat script and an empty chat log
 * into a fresh temporary folder, puts the daemon's options and the password into two memory files,
 * and starts the daemon on their /proc/self/fd paths. The caller must then call poll() repeatedly:
 * it drains the merged output into log lines and moves the state forward on messages it
 * recognises. When the daemon has exited, poll() calls finished(), which picks an error from the
 * exit code, the flags and the chat log, then drops the process and the folder. hangUp() and the
 * destructor end a running daemon and clean up in the same way.
 */
#include "platform/rasdial/PppDaemon.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>

namespace rasdial {

namespace {

// The word as the daemon's option parser reads it back: quoted, with \ and " escaped.
QByteArray quoted(const QByteArray& word) {
  // Each backslash and double quote gets a backslash in front, so a"b\c becomes "a\"b\\c".
  QByteArray out = "\"";
  for (const char c : word) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + '"';
}

// The word as the shell reads it back: single-quoted, a quote inside closed, escaped and reopened.
QByteArray shellQuoted(const QByteArray& word) {
  // Inside single quotes the shell expands nothing, so only the quote itself needs care: it's
  // becomes 'it'\''s'.
  QByteArray out = "'";
  for (const char c : word) out += c == '\'' ? QByteArray("'\\''") : QByteArray(1, c);
  return out + '\'';
}

// What a modem accepts in a dial string; anything else could end the chat script's word and
// smuggle in commands of its own.
QString dialable(const QString& number) {
  // Characters that are not allowed are dropped rather than rejected, so "02 123-4567" becomes
  // "02123-4567". dial() fails only when nothing is left.
  QString out;
  for (const QChar c : number)
    if (c.isDigit() || QStringLiteral("*#,WwPpTt-").contains(c)) out += c;
  return out;
}

bool writeFile(const QString& path, const QByteArray& content) {
  QFile f(path);
  // With NewOnly the open fails if the path already exists, so a file placed in the folder
  // beforehand is never written through. A short write or a failed flush counts as failure.
  if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return false;
  return f.write(content) == content.size() && f.flush();
}

// An anonymous file in memory holding `content`, for its owner alone; -1 when none could be made.
// It has no name on any disk and goes when the last process holding it ends.
int memoryFile(const char* name, const QByteArray& content) {
  // MFD_CLOEXEC keeps the descriptor out of every child by default. The child modifier in dial()
  // clears the flag in the daemon's process only.
  const int fd = ::memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) return -1;
  // A partial write is treated as a failure and the descriptor is closed, so the daemon never
  // reads a truncated options file.
  if (::fchmod(fd, 0600) != 0 || ::write(fd, content.constData(), content.size()) != content.size()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

const QString kWorkPrefix = QStringLiteral("fbtarn-ppp-");

// Work folders of programs that are gone (killed while a link was up): the next dial removes them.
void removeOrphanedWork() {
  const QDir temp(QDir::tempPath());
  for (const QFileInfo& d : temp.entryInfoList({kWorkPrefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool ok = false;
    // A folder name is the prefix, the creator's pid, '-' and a random suffix, so
    // "fbtarn-ppp-4242-a1B2c3" yields 4242. Names that give no positive number, and folders owned
    // by another user, are skipped.
    const pid_t pid = d.fileName().mid(kWorkPrefix.size()).section(u'-', 0, 0).toInt(&ok);
    if (!ok || pid <= 0 || d.ownerId() != ::geteuid()) continue;
    // Signal 0 only probes for the process. Only ESRCH (no such process) removes the folder; any
    // other outcome, such as EPERM for a living process of another user, keeps it.
    if (::kill(pid, 0) != 0 && errno == ESRCH) QDir(d.filePath()).removeRecursively();
  }
}

}  // namespace

// The first switch returns its fixed texts without a code. The second gives the link codes a text
// followed by " [Code=n]", so 676 becomes the busy text plus " [Code=676]". Any other code in
// 600..755, such as 700, gets the RasGetErrorString form, and anything else gets the plain form.
QString errorText(int code) {
  switch (code) {
    case 0: return QStringLiteral("No Error.");
    case 8: return QStringLiteral("메모리가 부족합니다.");
    case 87: return QStringLiteral("파라미터가 잘못되었습니다.");
    case 123: return QStringLiteral("잘못된 이름입니다.");
    case 183: return QStringLiteral("이미 존재하는 이름입니다.");
    case 1784: return QStringLiteral("사용자버퍼가 잘못되었습니다.");
    default: break;
  }
  QString text;
  switch (code) {
    case error::kDeviceUnavailable: text = QStringLiteral("모뎀 장치를 열 수 없거나 다른 프로그램이 사용 중입니다."); break;
    case error::kBusy: text = QStringLiteral("회선이 통화 중입니다."); break;
    case error::kNoAnswer: text = QStringLiteral("상대편이 응답하지 않습니다."); break;
    case error::kNoCarrier: text = QStringLiteral("캐리어를 감지하지 못했습니다."); break;
    case error::kNoDialTone: text = QStringLiteral("발신음이 없습니다. 전화선 연결을 확인하십시오."); break;
    case error::kDroppedBeforeUp: text = QStringLiteral("연결이 완료되기 전에 상대편이 접속을 끊었습니다."); break;
    case error::kAuthentication: text = QStringLiteral("사용자 이름 또는 암호가 올바르지 않아 접속이 거부되었습니다."); break;
    case error::kNegotiation: text = QStringLiteral("PPP서버와 연결 설정에 실패했습니다."); break;
    case error::kNoKernelSupport: text = QStringLiteral("이 시스템의 커널이 PPP를 지원하지 않습니다."); break;
    case error::kDaemonFailed: text = QStringLiteral("PPP 데몬이 비정상 종료되었습니다."); break;
    case error::kLinkDropped: text = QStringLiteral("PPP 연결이 끊어졌습니다."); break;
    default:
      if (code >= 600 && code <= 755) return QStringLiteral("오류발생: RasGetErrorString() [Code=%1]").arg(code);
      return QStringLiteral("오류발생 [Code=%1]").arg(code);
  }
  return text + QStringLiteral(" [Code=%1]").arg(code);
}

// Each pattern is sorted on its own (by length, then by text), so ttyS2 comes before ttyS10, and
// the patterns keep their order: ttyS, then ttyUSB, then ttyACM. Only nodes this process may both
// read and write are listed.
QStringList modemDevices() {
  QStringList devices;
  const QDir dev(QStringLiteral("/dev"));
  for (const QString& pattern : {QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")}) {
    QStringList names = dev.entryList({pattern}, QDir::System | QDir::Files | QDir::Readable | QDir::Writable);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const QString& n : names) devices << dev.filePath(n);
  }
  return devices;
}

PppDaemon::PppDaemon(QString program, QString chatProgram)
    : program_(std::move(program)), chatProgram_(std::move(chatProgram)) {}

// Allows 1 s after TERM before KILL, less than the 3 s that hangUp() uses by default.
PppDaemon::~PppDaemon() { hangUp(1000); }

bool PppDaemon::available() const {
  const QFileInfo f(program_);
  return f.isFile() && f.isExecutable();
}

// Returns an empty path once the folder is gone. writeFile() and the chat log read in finished()
// then fail instead of touching some other file.
QString PppDaemon::path(const char* name) const { return work_ ? work_->filePath(QLatin1String(name)) : QString(); }

QString PppDaemon::workFolder() const { return work_ ? work_->path() : QString(); }

// Resetting the QTemporaryDir removes the folder and everything in it.
void PppDaemon::removeFiles() { work_.reset(); }

bool PppDaemon::dial(const DialEntry& entry) {
  // The previous daemon and its folder are gone before any state is reset. The state starts as
  // Failed, so each early return below leaves the link failed with error_ set.
  hangUp();
  entry_ = entry;
  log_.clear();
  pending_.clear();
  error_ = 0;
  authFailed_ = hungUp_ = wasUp_ = false;
  state_ = LinkState::Failed;

  const QString number = dialable(entry.number);
  // The device is an option word of its own: a path under /dev without blanks or quotes.
  const bool deviceOk = entry.device.startsWith(QStringLiteral("/dev/")) &&
                        !entry.device.contains(QRegularExpression(QStringLiteral("[\\s\"'\\\\]")));
  // An empty number after filtering, an empty user, or a newline in the user or the password fails
  // with 87. A newline would start a new option line in the files built below.
  if (number.isEmpty() || entry.user.isEmpty() || entry.user.contains('\n') || entry.password.contains('\n')) {
    error_ = 87;
    return false;
  }
  if (!deviceOk) {
    error_ = error::kDeviceUnavailable;
    return false;
  }

  removeOrphanedWork();
  // The pid in the name lets removeOrphanedWork() in a later run tell whether this program is
  // still alive. QTemporaryDir replaces the XXXXXX.
  work_ = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(kWorkPrefix + QString::number(::getpid()) +
                                                                          QStringLiteral("-XXXXXX")));
  // The script gives up on any of the listed modem replies. It waits 10 s for OK and then 90 s for
  // CONNECT. The number contains only the characters dialable() keeps, so toLatin1() loses
  // nothing.
  const QByteArray chat =
      "ABORT BUSY\nABORT \"NO CARRIER\"\nABORT \"NO DIALTONE\"\nABORT \"NO DIAL TONE\"\nABORT \"NO ANSWER\"\n"
      "ABORT ERROR\nTIMEOUT 10\n\"\" AT\nOK ATDT" + number.toLatin1() + "\nTIMEOUT 90\nCONNECT \"\"\n";
  // The chat log is created empty here so that the 2>> redirect appends to a file this program
  // made and finished() can read it. A failure here is reported as 8.
  if (!work_->isValid() || !writeFile(path("chat"), chat) || !writeFile(path("chatlog"), QByteArray())) {
    removeFiles();
    error_ = 8;
    return false;
  }
  const QByteArray connect = shellQuoted(QFile::encodeName(chatProgram_)) + " -v -s -f " +
                             shellQuoted(QFile::encodeName(path("chat"))) + " 2>>" +
                             shellQuoted(QFile::encodeName(path("chatlog")));
  // nodetach keeps the daemon in the foreground, so QProcess sees its output and its exit status.
  // The device check above keeps the path to a single option word.
  QByteArray peer = QFile::encodeName(entry.device) + "\n" + QByteArray::number(entry.speed) +
                    "\nmodem\nnodetach\nnoauth\nnoipdefault\nmaxfail 1\nlcp-echo-interval 10\nlcp-echo-failure 3\n";
  if (entry.defaultRoute) peer += "defaultroute\n";
  if (entry.peerNameServers) peer += "usepeerdns\n";
  if (!entry.compression) peer += "noccp\n";
  if (!entry.headerCompression) peer += "novj\n";
  peer += "user " + quoted(entry.user) + "\nconnect " + quoted(connect) + "\n";
  const int peerFd = memoryFile("ppp-options", peer);
  // The secret file is made only if the options file was made. If either one fails, whatever was
  // opened is closed, the folder is removed and 8 is reported.
  const int secretFd = peerFd < 0 ? -1 : memoryFile("ppp-secret", "password " + quoted(entry.password) + "\n");
  if (secretFd < 0) {
    if (peerFd >= 0) ::close(peerFd);
    removeFiles();
    error_ = 8;
    return false;
  }

  process_ = std::make_unique<QProcess>();
  process_->setProcessChannelMode(QProcess::MergedChannels);
  // The daemon goes when this program goes, however it ends: no link stays up behind it. It reads
  // its options and the password through its own descriptors of the two memory files.
  process_->setChildProcessModifier([peerFd, secretFd] {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    ::fcntl(peerFd, F_SETFD, 0);
    ::fcntl(secretFd, F_SETFD, 0);
  });
  auto descriptor = [](int fd) { return QStringLiteral("/proc/self/fd/%1").arg(fd); };
  process_->start(program_, {QStringLiteral("file"), descriptor(peerFd), QStringLiteral("file"), descriptor(secretFd)});
  // The parent's copies are closed whether or not the start succeeded. A started daemon keeps its
  // own copies.
  const bool started = process_->waitForStarted(5000);
  ::close(peerFd);
  ::close(secretFd);
  if (!started) {
    process_.reset();
    removeFiles();
    error_ = error::kDaemonFailed;
    return false;
  }
  state_ = LinkState::Dialling;
  return true;
}

// pending_ carries an incomplete last line over to the next call, and only lines ending in '\n'
// are examined. Authenticating is reached only from Dialling, and Up from any state but Failed. Up
// also sets wasUp_, so a later exit counts as a dropped link.
void PppDaemon::readLines() {
  if (!process_) return;
  pending_ += process_->readAll();
  for (qsizetype end; (end = pending_.indexOf('\n')) >= 0;) {
    const QString line = QString::fromLocal8Bit(pending_.left(end)).trimmed();
    pending_.remove(0, end + 1);
    if (line.isEmpty()) continue;
    log_ << line;
    if (line.contains(QLatin1String("authentication failed"))) authFailed_ = true;
    else if (line.startsWith(QLatin1String("Modem hangup"))) hungUp_ = true;
    else if (line.startsWith(QLatin1String("Serial connection established")) && state_ == LinkState::Dialling)
      state_ = LinkState::Authenticating;
    else if (line.startsWith(QLatin1String("remote IP address")) && state_ != LinkState::Failed) {
      state_ = LinkState::Up;
      wasUp_ = true;
    }
  }
}

LinkState PppDaemon::poll() {
  if (!process_) return state_;
  // Waits at most 5 ms, so a caller that polls in a loop is never held up for long.
  if (process_->state() != QProcess::NotRunning) process_->waitForReadyRead(5);
  readLines();
  // Output is read before the exit is handled, so the last lines count towards the error chosen in
  // finished().
  if (process_->state() == QProcess::NotRunning) finished();
  return state_;
}

// A crash (abnormal exit) becomes code 5, which none of the branches below tests, so it ends as
// kDaemonFailed unless a flag decides first. The order matters: a link that was up is always
// reported as dropped, and a refused login comes before any exit code. For example, exit 8 with
// "(NO CARRIER)" in the chat log gives 679.
void PppDaemon::finished() {
  readLines();
  const int code = process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : 5;
  QFile chatLog(path("chatlog"));
  // The chat log is read before removeFiles() deletes it, and its lines join log_ with a "chat: "
  // prefix.
  const QByteArray chat = chatLog.open(QIODevice::ReadOnly) ? chatLog.readAll() : QByteArray();
  for (const QByteArray& line : chat.split('\n'))
    if (!line.trimmed().isEmpty()) log_ << QStringLiteral("chat: ") + QString::fromLocal8Bit(line.trimmed());
  if (wasUp_) {
    error_ = error::kLinkDropped;
  } else if (authFailed_ || code == 19) {
    error_ = error::kAuthentication;
  } else if (code == 8) {
    if (chat.contains("(BUSY)")) error_ = error::kBusy;
    else if (chat.contains("(NO CARRIER)")) error_ = error::kNoCarrier;
    else if (chat.contains("(NO DIALTONE)") || chat.contains("(NO DIAL TONE)")) error_ = error::kNoDialTone;
    else error_ = error::kNoAnswer;
  } else if (code == 4) {
    error_ = error::kNoKernelSupport;
  } else if (code == 6 || code == 7) {
    error_ = error::kDeviceUnavailable;
  } else if (code == 16 || hungUp_) {
    error_ = error::kDroppedBeforeUp;
  } else if (code == 10 || code == 11 || code == 15) {
    error_ = error::kNegotiation;
  } else {
    error_ = error::kDaemonFailed;
  }
  state_ = LinkState::Failed;
  process_.reset();
  removeFiles();
}

void PppDaemon::hangUp(int graceMilliseconds) {
  poll();  // a link that already went down is told apart from one ended here
  if (process_) {
    // Sends TERM and waits for the grace period, then sends KILL and waits 1 s more.
    if (process_->state() != QProcess::NotRunning) {
      process_->terminate();
      if (!process_->waitForFinished(graceMilliseconds)) {
        process_->kill();
        process_->waitForFinished(1000);
      }
    }
    // Catches lines logged during shutdown. finished() is not called here, so a link ended by this
    // call gets no error code.
    readLines();
    process_.reset();
  }
  removeFiles();
  // A failed link keeps Failed and its error; anything else returns to Idle.
  if (state_ != LinkState::Failed) state_ = LinkState::Idle;
}

}  // namespace rasdial
