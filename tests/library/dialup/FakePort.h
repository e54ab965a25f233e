#pragma once
// A modem port without a line: what is sent is recorded, the far side answers from a table
// (each sent text takes the next of its answers), waits look at what was answered and time out
// at once, delays only advance a clock. ZMODEM transfers copy files. A host that records every
// status line and notice and answers questions from queues.

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <deque>

#include "library/dialup/Interpreter.h"

class FakePort final : public dialup::ModemPort {
 public:
  // Answers per sent text, taken in order; "<upload>" and "<download>" answer a finished
  // transfer; "+++" answers the third "+" in a row.
  QHash<QByteArray, std::deque<QByteArray>> answers;
  QList<QByteArray> sent;
  QStringList events;  // delays, time-outs, transfers, DTR
  QByteArray inbound;
  bool connected = false;
  bool open = true;
  bool cancelled = false;
  qint64 clock = 0;

  // Transfers: what a receive writes (under the host's name), or a failure half-way.
  QByteArray download = "DOWNLOADED";
  QString downloadName = QStringLiteral("EDIBATCH");
  bool failTransfer = false;
  QByteArray uploaded;
  // A line with modem-control lines: dropping DTR hangs up.
  bool modemLines = true;

  void answer(const QByteArray& to, const QByteArray& reply) { answers[to].push_back(reply); }

  bool isOpen() const override { return open; }
  void close() override {
    open = false;
    events << QStringLiteral("close");
  }
  void clearBuffers() override { inbound.clear(); }
  bool send(const QByteArray& bytes) override {
    if (!open) return false;
    sent << bytes;
    plus_ = bytes == "+" ? plus_ + 1 : 0;
    if (plus_ == 3) reply("+++");
    reply(bytes);
    return true;
  }
  void setWaitTimeout(int ms) override { timeout_ = ms; }
  int waitTimeout() const override { return timeout_; }
  int waitFor(const QList<QByteArray>& texts) override {
    if (cancelled) return kStopped;
    int best = -1;
    qsizetype bestEnd = 0;
    for (int i = 0; i < texts.size(); ++i) {
      const qsizetype at = texts[i].isEmpty() ? -1 : inbound.indexOf(texts[i]);
      if (at >= 0 && (best < 0 || at + texts[i].size() < bestEnd)) {
        best = i;
        bestEnd = at + texts[i].size();
      }
    }
    if (best >= 0) {
      received_ = inbound.left(bestEnd);
      inbound.remove(0, bestEnd);
      return best;
    }
    clock += timeout_;
    events << QStringLiteral("timeout %1").arg(timeout_);
    return open ? kTimedOut : kLineLost;
  }
  QByteArray received() const override { return received_; }
  bool delay(int ms) override {
    clock += ms;
    events << QStringLiteral("delay %1").arg(ms);
    return !cancelled;
  }
  void setDtr(bool on) override {
    events << (on ? QStringLiteral("dtr on") : QStringLiteral("dtr off"));
    if (!on && modemLines) connected = false;
  }
  bool carrier() override { return open && connected; }
  bool dtrHangsUp() const override { return modemLines; }

  bool sendFile(const QString& path) override {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    uploaded = f.readAll();
    events << QStringLiteral("send-file %1").arg(QFileInfo(path).fileName());
    busy_ = 2;
    bytes_ = failTransfer ? uploaded.size() / 2 : uploaded.size();
    transferAnswer_ = "<upload>";
    return true;
  }
  bool receiveFile(const QString& folder) override {
    events << QStringLiteral("receive-file %1").arg(QDir(folder).dirName());
    QFile f(QDir(folder).filePath(downloadName));
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(failTransfer ? download.left(download.size() / 2) : download);
    busy_ = 2;
    bytes_ = f.size();
    transferAnswer_ = "<download>";
    return true;
  }
  bool busy() override {
    if (busy_ <= 0) return false;
    if (--busy_ == 0) reply(transferAnswer_);
    return busy_ > 0;
  }
  qint64 bytesTransferred() const override { return bytes_; }
  bool transferFailed() const override { return failTransfer; }
  QString transferError() const override { return failTransfer ? QStringLiteral("cut") : QString(); }
  void abort() override { events << QStringLiteral("abort"); }
  void setCancellable(bool) override {}

 private:
  void reply(const QByteArray& to) {
    auto it = answers.find(to);
    if (it == answers.end() || it->empty()) return;
    QByteArray r = it->front();
    it->pop_front();
    if (r.contains("<hangup>")) {
      connected = false;
      r.replace("<hangup>", "");
    }
    inbound += r;
    if (r.contains("CONNECT")) connected = true;
    if (r.contains("NO CARRIER")) connected = false;
  }
  int timeout_ = 3000;
  int plus_ = 0;
  int busy_ = 0;
  qint64 bytes_ = 0;
  QByteArray transferAnswer_;
  QByteArray received_;
};

class FakeHost final : public dialup::ScriptHost {
 public:
  QStringList log;  // "status: ...", "notice: ...", "ask: ...", "otp: ...", "beep", "close off/on"
  std::deque<bool> askAnswers;
  std::deque<std::optional<QByteArray>> otpAnswers;
  int cancelAfterPercents = -1;  // asks to stop once this many statements ran
  int percents = 0;

  void status(const QString& text) override { log << QStringLiteral("status: ") + text; }
  void notice(const QString& text) override { log << QStringLiteral("notice: ") + text; }
  void percent(int) override { ++percents; }
  bool cancelRequested() override { return cancelAfterPercents >= 0 && percents >= cancelAfterPercents; }
  void processEvents() override {}
  bool ask(const QString& text) override {
    log << QStringLiteral("ask: ") + text;
    if (askAnswers.empty()) return false;
    const bool a = askAnswers.front();
    askAnswers.pop_front();
    return a;
  }
  std::optional<QByteArray> otpResponse(const QString& randomNumber) override {
    log << QStringLiteral("otp: ") + randomNumber;
    if (otpAnswers.empty()) return std::nullopt;
    const auto a = otpAnswers.front();
    otpAnswers.pop_front();
    return a;
  }
  void beep() override { log << QStringLiteral("beep"); }
  void setCloseEnabled(bool enabled) override { log << (enabled ? QStringLiteral("close on") : QStringLiteral("close off")); }

  QStringList notices() const { return log.filter(QRegularExpression(QStringLiteral("^notice: "))); }
};
