/*
 * Runs the modem session's port over serial::SerialPort. A receive watcher follows the modem's
 * replies so that carrier() can answer on a line without modem-control lines. send() records
 * whether the last AT command was a hang-up, so that a later OK can count as a dropped carrier.
 * waitFor() also watches for a lost carrier while online.
 */
#include "library/dialup/ModemPort.h"

#include <QElapsedTimer>

namespace dialup {

namespace {
const QByteArray kNoCarrier = "NO CARRIER";
}

SerialModemPort::SerialModemPort() {
  port_.setReceiveWatcher([this](const QByteArray& piece) { watch(piece); });
  port_.setTick([this] {
    const bool goOn = !tick_ || tick_();
    // While not cancellable, a stop from the caller's tick is ignored, so a wait or delay runs to
    // its end.
    return goOn || !cancellable_;
  });
}

SerialModemPort::~SerialModemPort() { close(); }

bool SerialModemPort::open(const QString& device, const QString& speed, QString* error) {
  const std::optional<serial::LineSettings> settings = serial::LineSettings::parse(speed.trimmed() + QStringLiteral(",n,8,1"));
  if (!settings) {
    if (error) *error = QStringLiteral("통신속도(%1)가 올바르지 않습니다.").arg(speed);
    return false;
  }
  // Each open starts with no carrier, no pending hang-up, no kept tail and the 3000 ms wait
  // time-out.
  virtualCarrier_ = hangUpSent_ = false;
  tail_.clear();
  timeoutMs_ = 3000;
  return port_.open(device, *settings, error);
}

void SerialModemPort::close() {
  port_.close();
  virtualCarrier_ = false;
}

void SerialModemPort::clearBuffers() {
  port_.clearInput();
  port_.clearOutput();
}

bool SerialModemPort::send(const QByteArray& bytes) {
  const QByteArray upper = bytes.trimmed().toUpper();
  // Only an ATH… command arms the OK-means-down rule; any other AT command disarms it, so the OK
  // to ATZ, for example, does not drop the carrier.
  if (upper.startsWith("ATH")) hangUpSent_ = true;
  else if (upper.startsWith("AT")) hangUpSent_ = false;
  return port_.send(bytes);
}

void SerialModemPort::watch(const QByteArray& piece) {
  // With modem-control lines, carrier() reads DCD and the replies are not tracked.
  if (port_.hasModemLines()) return;
  // Look across piece boundaries: keep the end of what came before.
  const QByteArray text = tail_ + piece;
  const qsizetype connect = text.lastIndexOf("CONNECT");
  const qsizetype lost = text.lastIndexOf(kNoCarrier);
  const qsizetype ok = hangUpSent_ ? text.lastIndexOf("OK") : -1;
  const qsizetype down = std::max(lost, ok);
  // The later of the two words decides. "CONNECT 9600 … NO CARRIER" gives down > connect, so the
  // carrier is off. With neither word present, the state is left as it was.
  if (connect >= 0 || down >= 0) virtualCarrier_ = connect > down;
  if (ok >= 0 && ok > connect) hangUpSent_ = false;
  // Keeps as many bytes as "NO CARRIER", the longest watched word, so a reply split over two
  // pieces is still found.
  tail_ = text.right(kNoCarrier.size());
}

bool SerialModemPort::carrier() {
  if (const std::optional<bool> dcd = port_.carrier()) return *dcd;
  // Polling first lets received bytes pass through watch() before the virtual carrier is read.
  if (port_.isOpen()) port_.poll();  // a NO CARRIER that is already there counts
  return virtualCarrier_ && port_.isOpen() && !port_.lineLost();
}

int SerialModemPort::waitFor(const QList<QByteArray>& texts) {
  // While connected, a carrier that goes ends the wait at once: nothing more will come.
  const bool online = carrier();
  QList<QByteArray> watched = texts;
  const bool watchText = online && !port_.hasModemLines() && !texts.contains(kNoCarrier);
  if (watchText) watched << kNoCarrier;
  const int r = [&] {
    // Offline, or without DCD, one wait covers the whole time-out.
    if (!online || !port_.hasModemLines()) return port_.waitFor(watched, timeoutMs_);
    // Carrier detect is read between polls.
    int result = serial::SerialPort::kTimedOut;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs_) {
      // Waits in slices of at most 200 ms and reads DCD between them.
      result = port_.waitFor(watched, static_cast<int>(std::min<qint64>(200, timeoutMs_ - timer.elapsed())));
      if (result != serial::SerialPort::kTimedOut) break;
      if (!carrier()) return kLineLost;
    }
    return result;
  }();
  // The appended NO CARRIER is the last index. It is reported as kLineLost, never as an index the
  // caller did not pass.
  if (watchText && r == watched.size() - 1) return kLineLost;
  if (r == serial::SerialPort::kLineLost) return kLineLost;
  if (r == serial::SerialPort::kStopped) return kStopped;
  return r;
}

}  // namespace dialup
