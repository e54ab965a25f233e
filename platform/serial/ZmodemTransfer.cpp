/*
 * Runs lrzsz's sz or rz as a child process and relays bytes between it and the serial line
 * descriptor. The child's stdin and stdout are one end of a Unix socket pair, and its stderr is a
 * pipe. relay moves line input to toProgram_, program output to toLine_ and stderr text to
 * report_, whose byte counts become bytes_. Callers call start, then call step until it returns
 * false. step either collects the exit through finish or ends the run through abort on a line
 * error, the byte cut or a stall. fail keeps only the first reason, so later messages never hide
 * the cause.
 */
#include "platform/serial/ZmodemTransfer.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// Given to posix_spawn so the child inherits this process's environment.
extern char** environ;

namespace serial {

namespace {

constexpr int kChunk = 16384;
// What a program's report may hold before its oldest part is dropped.
constexpr int kReportKeep = 4096;

void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// The last number that follows `label` in the report ("Bytes Sent:  4096/ 8192").
qint64 lastCount(const QByteArray& report, const QByteArray& label) {
  // Searches from the end so the latest progress line wins. "Bytes Sent:  4096/ 8192" gives 4096
  // after skipping spaces. The result is -1 when the label or digits are missing.
  const qsizetype at = report.lastIndexOf(label);
  if (at < 0) return -1;
  qsizetype i = at + label.size();
  while (i < report.size() && report.at(i) == ' ') ++i;
  qint64 value = 0;
  bool any = false;
  for (; i < report.size() && report.at(i) >= '0' && report.at(i) <= '9'; ++i) {
    value = value * 10 + (report.at(i) - '0');
    any = true;
  }
  return any ? value : -1;
}

}  // namespace

ZmodemTransfer::ZmodemTransfer(int lineFd) : line_(lineFd) {}

// A transfer still running is aborted, which sends the cancel sequence.
ZmodemTransfer::~ZmodemTransfer() {
  if (running()) abort();
  closeFds();
}

QString ZmodemTransfer::program(Direction direction) {
  return QStandardPaths::findExecutable(direction == Direction::Send ? QStringLiteral("sz") : QStringLiteral("rz"));
}

// Resets every result and queue so the object can be reused. pending holds what the serial buffer
// kept after the last wait and is queued for the program.
bool ZmodemTransfer::start(Direction direction, const QString& path, const QByteArray& pending) {
  direction_ = direction;
  ok_ = aborted_ = false;
  error_.clear();
  bytes_ = lineBytes_ = 0;
  leftover_.clear();
  toLine_.clear();
  report_.clear();
  const QString prog = program(direction);
  if (prog.isEmpty()) {
    fail(QStringLiteral("ZMODEM 전송 프로그램(%1)이 설치되어 있지 않습니다. lrzsz 를 설치하십시오.")
             .arg(direction == Direction::Send ? QStringLiteral("sz") : QStringLiteral("rz")));
    return false;
  }
  // Checked here, so that a wrong path is a plain message and not a program's report.
  const QFileInfo where(path);
  if (direction == Direction::Send && !(where.isFile() && where.isReadable())) {
    fail(QStringLiteral("전송할 파일(%1)을 열 수 없습니다.").arg(path));
    return false;
  }
  if (direction == Direction::Receive && !where.isDir()) {
    fail(QStringLiteral("받을 폴더(%1)가 없습니다.").arg(path));
    return false;
  }
  int pair[2];
  // The socket pair gives the child one descriptor for stdin and stdout. Because childSock_ stays
  // open here, finish can read back what the child never consumed. The CLOEXEC flags keep these
  // descriptors out of the child except where dup2 places them.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    fail(QStringLiteral("ZMODEM 전송을 시작할 수 없습니다: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    return false;
  }
  int errPipe[2];
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    ::close(pair[0]);
    ::close(pair[1]);
    fail(QStringLiteral("ZMODEM 전송을 시작할 수 없습니다: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    return false;
  }
  sock_ = pair[0];
  childSock_ = pair[1];
  err_ = errPipe[0];
  setNonBlocking(sock_);
  setNonBlocking(err_);

  const QByteArray progBytes = QFile::encodeName(prog);
  const QByteArray target = QFile::encodeName(where.absoluteFilePath());
  // Either program runs in the transfer's own folder, never in the caller's current one.
  const QByteArray folder = QFile::encodeName(direction == Direction::Send ? where.absolutePath() : where.absoluteFilePath());
  std::vector<QByteArray> args;
  // The absolute target follows "--", so a name starting with '-' is not taken as an option.
  if (direction == Direction::Send) args = {"sz", "-b", "-vv", "--", target};
  else args = {"rz", "-b", "-u", "-y", "-vv"};
  std::vector<char*> argv;
  for (QByteArray& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, childSock_, 0);
  posix_spawn_file_actions_adddup2(&actions, childSock_, 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  // A glibc extension; the child starts in the file's folder for a send and in the target folder
  // for a receive.
  posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
  // The program gets default signal handling, whatever this process set up.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGINT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  sigset_t none;
  sigemptyset(&none);
  // An empty mask unblocks every signal in the child.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int r = ::posix_spawn(&pid, progBytes.constData(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(errPipe[1]);
  if (r != 0) {
    closeFds();
    fail(QStringLiteral("ZMODEM 전송 프로그램(%1)을 실행할 수 없습니다: %2").arg(prog, QString::fromLocal8Bit(std::strerror(r))));
    return false;
  }
  pid_ = pid;
  toProgram_ = pending;
  // The stall timer restarts on every byte that crosses the line.
  quiet_.start();
  return true;
}

// One poll waits up to waitMs. Then each ready source gets at most one read, the program gets one
// send and the line gets as many writes as it accepts.
void ZmodemTransfer::relay(int waitMs) {
  pollfd fds[3];
  int n = 0;
  // POLLOUT is requested only when something is queued; otherwise poll would return at once.
  fds[n++] = {line_, static_cast<short>(POLLIN | (toLine_.isEmpty() ? 0 : POLLOUT)), 0};
  fds[n++] = {sock_, static_cast<short>(POLLIN | (toProgram_.isEmpty() ? 0 : POLLOUT)), 0};
  if (err_ >= 0) fds[n++] = {err_, POLLIN, 0};
  if (::poll(fds, static_cast<nfds_t>(n), waitMs) <= 0) return;
  char chunk[kChunk];

  if (fds[0].revents & POLLIN) {
    const ssize_t got = ::read(line_, chunk, sizeof chunk);
    if (got > 0) {
      toProgram_.append(chunk, got);
      lineBytes_ += got;
      quiet_.restart();
    } else if ((got < 0 && errno != EAGAIN && errno != EINTR) || (fds[0].revents & (POLLHUP | POLLERR))) {
      fail(QStringLiteral("회선이 끊어져 ZMODEM 전송이 중단되었습니다."));
      return;
    }
  } else if (fds[0].revents & (POLLHUP | POLLERR)) {
    fail(QStringLiteral("회선이 끊어져 ZMODEM 전송이 중단되었습니다."));
    return;
  }
  // POLLHUP is included so an exiting program's last output is still read.
  if (fds[1].revents & (POLLIN | POLLHUP)) {
    const ssize_t got = ::recv(sock_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (got > 0) toLine_.append(chunk, got);
  }
  if (n > 2 && (fds[2].revents & (POLLIN | POLLHUP))) {
    const ssize_t got = ::read(err_, chunk, sizeof chunk);
    if (got > 0) {
      report_.append(chunk, got);
      if (report_.size() > kReportKeep) report_.remove(0, report_.size() - kReportKeep);
      parseProgress();
    } else if (got == 0) {
      ::close(err_);
      err_ = -1;
    }
  }
  if (!toProgram_.isEmpty()) {
    // MSG_NOSIGNAL stops a program that has exited from raising SIGPIPE here. Unsent bytes stay
    // queued.
    const ssize_t put = ::send(sock_, toProgram_.constData(), static_cast<size_t>(toProgram_.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (put > 0) toProgram_.remove(0, put);
  }
  flushToLine();
}

// True when toLine_ is empty. False on a full output queue, or on a line error, which fail
// records.
bool ZmodemTransfer::flushToLine() {
  while (!toLine_.isEmpty()) {
    const ssize_t put = ::write(line_, toLine_.constData(), static_cast<size_t>(toLine_.size()));
    if (put > 0) {
      toLine_.remove(0, put);
      lineBytes_ += put;
      quiet_.restart();
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EAGAIN) return false;
    fail(QStringLiteral("회선이 끊어져 ZMODEM 전송이 중단되었습니다."));
    return false;
  }
  return true;
}

void ZmodemTransfer::parseProgress() {
  // bytes_ only rises, so a missing or older count never lowers it.
  const qint64 n = lastCount(report_, direction_ == Direction::Send ? QByteArray("Bytes Sent:") : QByteArray("Bytes received:"));
  if (n > bytes_) bytes_ = n;
}

// Runs relay slices of at most 20 ms for up to ms milliseconds and returns true while the transfer
// runs. The checks go in order: exit, line error, byte cut, stall. With stallMs_ at 30000 and
// 30.001 s of silence, the transfer aborts reporting 30 seconds.
bool ZmodemTransfer::step(int ms) {
  if (!running()) return false;
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    int status = 0;
    // The exit is checked before errors, so a program that has finished is collected, not killed.
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      pid_ = -1;
      finish(status);
      return false;
    }
    if (!error_.isEmpty()) {  // the line failed
      abort(error_);
      return false;
    }
    if (cutAfter_ > 0 && lineBytes_ >= cutAfter_) {
      abort(QStringLiteral("회선이 끊어져 ZMODEM 전송이 중단되었습니다."));
      return false;
    }
    if (stallMs_ > 0 && quiet_.elapsed() > stallMs_) {
      abort(QStringLiteral("회선이 %1초 동안 응답하지 않아 ZMODEM 전송을 중단했습니다.").arg(stallMs_ / 1000));
      return false;
    }
    const qint64 left = ms - timer.elapsed();
    if (left <= 0) return true;
    relay(static_cast<int>(std::min<qint64>(left, 20)));
  }
}

void ZmodemTransfer::finish(int status) {
  // What the program wrote before it ended still goes out: the closing "OO" of a send, the last
  // acknowledgement of a receive. After a failure a far side that stopped reading is not waited for.
  const bool completed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  // A successful exit allows up to 5 s for the last output to reach the line; any other exit
  // allows 200 ms.
  const int drainLimit = completed ? 5000 : 200;
  QElapsedTimer drain;
  drain.start();
  for (;;) {
    char chunk[kChunk];
    const ssize_t got = ::recv(sock_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (got > 0) toLine_.append(chunk, got);
    const bool flushed = flushToLine();
    // Stops once nothing more is received and the queue is flushed, or on a line error, or at the
    // drain limit.
    if (got <= 0 && (flushed || !error_.isEmpty() || drain.elapsed() > drainLimit)) break;
    if (!flushed) {
      pollfd p{line_, POLLOUT, 0};
      ::poll(&p, 1, 20);
    }
  }
  // The pipe is non-blocking, so this reads only what remains and stops at end-of-file or EAGAIN.
  while (err_ >= 0) {
    char chunk[kChunk];
    const ssize_t got = ::read(err_, chunk, sizeof chunk);
    if (got <= 0) break;
    report_.append(chunk, got);
  }
  if (report_.size() > kReportKeep) report_.remove(0, report_.size() - kReportKeep);
  parseProgress();
  // What arrived for the program and was not read by it belongs to the line again.
  QByteArray unread;
  for (;;) {
    char chunk[kChunk];
    const ssize_t got = ::recv(childSock_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (got <= 0) break;
    unread.append(chunk, got);
  }
  // Data still in the socket was sent before anything now in toProgram_, so it goes first.
  leftover_ = unread + toProgram_;
  toProgram_.clear();
  closeFds();
  // abort has already set the result.
  if (aborted_) return;
  if (completed) {
    // A clean exit counts as success unless the line failed during the run.
    ok_ = error_.isEmpty();
    return;
  }
  const QString who = direction_ == Direction::Send ? QStringLiteral("sz") : QStringLiteral("rz");
  if (error_.isEmpty()) {
    if (WIFSIGNALED(status))
      error_ = QStringLiteral("ZMODEM 전송이 중단되었습니다.(%1 신호 %2)").arg(who).arg(WTERMSIG(status));
    else
      error_ = QStringLiteral("ZMODEM 전송이 완료되지 않았습니다.(%1 종료코드 %2)").arg(who).arg(WEXITSTATUS(status));
  }
}

// Keeps the first error, then why, then a generic message. With no program running it only records
// the result.
void ZmodemTransfer::abort(const QString& why) {
  if (!why.isEmpty() && error_.isEmpty()) error_ = why;
  if (error_.isEmpty()) error_ = QStringLiteral("ZMODEM 전송을 중단했습니다.");
  aborted_ = true;
  ok_ = false;
  if (!running()) return;
  ::kill(pid_, SIGTERM);
  QElapsedTimer grace;
  grace.start();
  int status = 0;
  pid_t done = 0;
  // lrzsz answers SIGTERM with the cancel sequence on its output: relay it while it goes.
  while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 && grace.elapsed() < 1000) relay(20);
  if (done == 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
  }
  pid_ = -1;
  // Whatever the program managed, the far side hears the cancel: eight CAN, eight backspaces.
  toLine_.append(QByteArray(8, '\x18') + QByteArray(8, '\x08'));
  flushToLine();
  // Whatever could not be written is dropped, and nothing of an aborted transfer returns to the
  // serial buffer.
  toLine_.clear();
  leftover_.clear();
  closeFds();
}

void ZmodemTransfer::fail(const QString& why) {
  if (error_.isEmpty()) error_ = why;
  ok_ = false;
}

void ZmodemTransfer::closeFds() {
  // Each descriptor is set to -1 after closing, so a second call closes nothing.
  for (int* fd : {&sock_, &childSock_, &err_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

}  // namespace serial
