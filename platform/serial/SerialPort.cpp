/*
 * Drives one serial device through termios in raw, non-blocking mode and keeps received bytes in a
 * buffer. waitFor consumes that buffer up to the earliest match. Every wait loops in poll-sized
 * slices through readAvailable, which appends to the buffer and feeds the receive watcher, then
 * calls the tick so the caller can cancel. For a ZMODEM transfer, startTransfer hands the
 * unconsumed buffer to a ZmodemTransfer and busy advances it one tick at a time. When the transfer
 * ends, endTransfer restores what the program left unread. Once a read, write or poll failure sets
 * lost_, reads, sends and waits fail until the next open.
 */
#include "platform/serial/SerialPort.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/serial/ZmodemTransfer.h"

namespace serial {

namespace {

// What arrived and was not consumed is kept up to this size; older text is dropped first.
constexpr qsizetype kBufferKeep = 64 * 1024;

// Any other rate is refused by LineSettings::parse, and open falls back to 9600.
std::optional<speed_t> speedConstant(int speed) {
  switch (speed) {
    case 300: return B300;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return std::nullopt;
  }
}

// Reads errno, so it must run before any other call can change it.
QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

// For example, " 19200, E, 7, 1 " gives speed 19200, parity 'e', 7 data bits and 1 stop bit. Each
// field is trimmed, and exactly four fields are required.
std::optional<LineSettings> LineSettings::parse(const QString& text) {
  const QStringList parts = text.split(u',');
  if (parts.size() != 4) return std::nullopt;
  LineSettings s;
  bool ok = false;
  s.speed = parts[0].trimmed().toInt(&ok);
  if (!ok || !speedConstant(s.speed)) return std::nullopt;
  const QString parity = parts[1].trimmed().toLower();
  if (parity != QLatin1String("n") && parity != QLatin1String("e") && parity != QLatin1String("o")) return std::nullopt;
  s.parity = parity.at(0).toLatin1();
  s.dataBits = parts[2].trimmed().toInt(&ok);
  if (!ok || s.dataBits < 5 || s.dataBits > 8) return std::nullopt;
  s.stopBits = parts[3].trimmed().toInt(&ok);
  if (!ok || (s.stopBits != 1 && s.stopBits != 2)) return std::nullopt;
  return s;
}

SerialPort::SerialPort() = default;

SerialPort::~SerialPort() { close(); }

bool SerialPort::open(const QString& device, const LineSettings& settings, QString* error) {
  // Reopening closes the previous device first, which ends any transfer on it.
  close();
  auto refuse = [&](const QString& why, int fd) {
    if (fd >= 0) ::close(fd);
    if (error) *error = QStringLiteral("%1: %2").arg(device, why);
    return false;
  };
  // O_NONBLOCK keeps open from waiting for carrier and makes reads and writes return EAGAIN
  // instead of blocking.
  const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return refuse(systemError(), -1);
  if (!::isatty(fd)) return refuse(QStringLiteral("직렬 포트가 아닙니다."), fd);
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return refuse(systemError(), fd);
  ::cfmakeraw(&t);
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // Clears size, parity, stop bits and hardware flow control, so only the bits set below apply.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  // CLOCAL lets the line be used without carrier, and HUPCL drops the modem lines on the last
  // close.
  t.c_cflag |= CREAD | CLOCAL | HUPCL;
  switch (settings.dataBits) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    default: t.c_cflag |= CS8; break;
  }
  if (settings.parity == 'e') t.c_cflag |= PARENB;
  if (settings.parity == 'o') t.c_cflag |= PARENB | PARODD;
  if (settings.stopBits == 2) t.c_cflag |= CSTOPB;
  // With VMIN and VTIME at zero, read returns at once with whatever is there. readAvailable
  // depends on this to empty the input.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  const speed_t speed = speedConstant(settings.speed).value_or(B9600);
  ::cfsetispeed(&t, speed);
  ::cfsetospeed(&t, speed);
  if (::tcsetattr(fd, TCSANOW, &t) != 0) return refuse(systemError(), fd);
  ::tcflush(fd, TCIOFLUSH);
  fd_ = fd;
  device_ = device;
  int bits = 0;
  // TIOCMGET succeeds only where the driver has modem-control lines. This decides whether DTR and
  // carrier are touched at all.
  modemLines_ = ::ioctl(fd, TIOCMGET, &bits) == 0;
  lost_ = false;
  buffer_.clear();
  lastWait_.clear();
  setDtr(true);
  return true;
}

void SerialPort::close() {
  if (fd_ < 0) return;
  // The transfer is aborted first so its cancel sequence goes out before DTR drops.
  abort();
  setDtr(false);
  ::close(fd_);
  fd_ = -1;
  buffer_.clear();
}

void SerialPort::clearInput() {
  if (fd_ >= 0) ::tcflush(fd_, TCIFLUSH);
  buffer_.clear();
}

void SerialPort::clearOutput() {
  // On a pseudo-terminal the output queue is already the far side's input: flushing it would
  // throw away what was sent, not what waits to be sent.
  if (fd_ >= 0 && modemLines_) ::tcflush(fd_, TCOFLUSH);
}

// Without a tick function, waits never stop early.
bool SerialPort::tick() { return !tick_ || tick_(); }

// Returns false only for a closed or lost port; a plain time-out still returns true.
bool SerialPort::readAvailable(int waitMs) {
  if (fd_ < 0 || lost_) return false;
  pollfd p{fd_, POLLIN, 0};
  const int ready = ::poll(&p, 1, waitMs);
  if (ready <= 0) return true;
  if (p.revents & POLLIN) {
    char chunk[4096];
    for (;;) {
      const ssize_t got = ::read(fd_, chunk, sizeof chunk);
      if (got > 0) {
        const QByteArray piece(chunk, got);
        buffer_.append(piece);
        if (watcher_) watcher_(piece);
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      // A terminal read without VMIN returns 0 when nothing more is there.
      if (got == 0 || errno == EAGAIN) break;
      lost_ = true;  // an error (EIO after a hang-up): the device went away
      break;
    }
    // Only the newest kBufferKeep bytes are kept. A text whose start was dropped can no longer be
    // matched.
    if (buffer_.size() > kBufferKeep) buffer_.remove(0, buffer_.size() - kBufferKeep);
  }
  // The far side hung up: what it sent before is read above, then the line is gone.
  if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) lost_ = true;
  return !lost_;
}

// EAGAIN is waited out on POLLOUT. If EAGAIN persists past 10 s from the call's start, or any
// other error occurs, the line is marked lost.
bool SerialPort::send(const QByteArray& bytes) {
  if (fd_ < 0 || lost_) return false;
  qsizetype done = 0;
  QElapsedTimer timer;
  timer.start();
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (put > 0) {
      done += put;
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EAGAIN && timer.elapsed() < 10000) {
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, pollMs_);
      continue;
    }
    lost_ = true;
    return false;
  }
  return true;
}

// Each round searches the whole buffer and picks the text whose end comes first. On "CONNECT
// 9600\r\nOK" with texts "OK" and "CONNECT", index 1 wins with end 7. Only a strictly smaller end
// replaces the best, so ties keep the lower index.
int SerialPort::waitFor(const QList<QByteArray>& texts, int timeoutMs) {
  lastWait_.clear();
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    int best = -1;
    qsizetype bestEnd = 0;
    for (int i = 0; i < texts.size(); ++i) {
      if (texts[i].isEmpty()) continue;
      const qsizetype at = buffer_.indexOf(texts[i]);
      if (at < 0) continue;
      const qsizetype end = at + texts[i].size();
      if (best < 0 || end < bestEnd) {
        best = i;
        bestEnd = end;
      }
    }
    if (best >= 0) {
      lastWait_ = buffer_.left(bestEnd);
      buffer_.remove(0, bestEnd);
      return best;
    }
    // This is checked after the search, so text that arrived before the loss can still match.
    if (fd_ < 0 || lost_) return kLineLost;
    const qint64 left = timeoutMs - timer.elapsed();
    if (left <= 0) return kTimedOut;
    // Each read waits at most one poll interval so the tick runs regularly. Loss is caught on the
    // next round.
    readAvailable(static_cast<int>(std::min<qint64>(left, pollMs_)));
    if (!tick()) return kStopped;
  }
}

// Keeps reading so the buffer and watcher stay current; without an open line it sleeps in
// poll-sized steps.
bool SerialPort::delay(int ms) {
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    const qint64 left = ms - timer.elapsed();
    if (left <= 0) return true;
    if (fd_ >= 0 && !lost_) readAvailable(static_cast<int>(std::min<qint64>(left, pollMs_)));
    else ::usleep(static_cast<useconds_t>(std::min<qint64>(left, pollMs_)) * 1000);
    if (!tick()) return false;
  }
}

void SerialPort::setDtr(bool on) {
  // The state is remembered even where it cannot be applied.
  dtr_ = on;
  if (fd_ < 0 || !modemLines_) return;
  int bits = TIOCM_DTR;
  ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits);
}

std::optional<bool> SerialPort::carrier() const {
  // A closed or lost port reads as no carrier. nullopt means only that the line has no
  // modem-control lines.
  if (fd_ < 0 || lost_) return false;
  if (!modemLines_) return std::nullopt;
  int bits = 0;
  if (::ioctl(fd_, TIOCMGET, &bits) != 0) return false;
  return (bits & TIOCM_CAR) != 0;
}

bool SerialPort::startTransfer(bool sending, const QString& path, QString* error) {
  // The previous result is reset first, so a refusal is reported as failed with its reason.
  failed_ = false;
  transferError_.clear();
  bytes_ = 0;
  auto refuse = [&](const QString& why) {
    failed_ = true;
    transferError_ = why;
    if (error) *error = why;
    return false;
  };
  if (fd_ < 0 || lost_) return refuse(QStringLiteral("포트가 열려 있지 않습니다."));
  if (transfer_) return refuse(QStringLiteral("이미 전송중입니다."));
  transfer_ = std::make_unique<ZmodemTransfer>(fd_);
  transfer_->setStallMilliseconds(stallMs_);
  transfer_->setCutAfter(cutAfter_);
  // The cut applies to this transfer only.
  cutAfter_ = 0;
  // What arrived after the last wait (the far side's first ZMODEM frame) is the program's.
  if (!transfer_->start(sending ? ZmodemTransfer::Direction::Send : ZmodemTransfer::Direction::Receive, path, buffer_)) {
    const QString why = transfer_->error();
    transfer_.reset();
    return refuse(why);
  }
  // On success the buffer belongs to the program; on refusal it stays for later waits.
  buffer_.clear();
  return true;
}

bool SerialPort::sendFile(const QString& path, QString* error) { return startTransfer(true, path, error); }

bool SerialPort::receiveFile(const QString& folder, QString* error) { return startTransfer(false, folder, error); }

// A finished transfer is also collected here: once step reports the end, endTransfer records the
// result.
bool SerialPort::busy() {
  if (!transfer_) return false;
  if (transfer_->step(pollMs_)) {
    bytes_ = transfer_->bytes();
    return true;
  }
  endTransfer();
  return false;
}

void SerialPort::endTransfer() {
  bytes_ = transfer_->bytes();
  failed_ = !transfer_->ok();
  transferError_ = transfer_->error();
  const QByteArray leftover = transfer_->leftover();
  // Unread bytes go ahead of anything buffered since, and the watcher sees them only now.
  buffer_ = leftover + buffer_;
  transfer_.reset();
  if (watcher_ && !leftover.isEmpty()) watcher_(leftover);
}

void SerialPort::abort() {
  if (!transfer_) return;
  transfer_->abort(QStringLiteral("ZMODEM 전송을 중단했습니다."));
  endTransfer();
}

// ttyS0 to ttyS8 are listed when they exist. USB and ACM devices must also be readable and
// writable. Sorting by length first puts ttyUSB2 before ttyUSB10.
QStringList systemDevices() {
  QStringList out;
  const QDir dev(QStringLiteral("/dev"));
  for (int i = 0; i < 9; ++i)
    if (QFileInfo::exists(dev.filePath(QStringLiteral("ttyS%1").arg(i)))) out << dev.filePath(QStringLiteral("ttyS%1").arg(i));
  for (const QString& pattern : {QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")}) {
    QStringList names = dev.entryList({pattern}, QDir::System | QDir::Files | QDir::Readable | QDir::Writable);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const QString& n : names) out << dev.filePath(n);
  }
  return out;
}

}  // namespace serial
