#pragma once
// The VAN host behind a serial line (`vanserver --modem DEVICE`): it plays the customer's view of
// the modem and of the host it dials, on a terminal device (one end of a pseudo-terminal pair
// that socat makes, or a real port with a null-modem cable).
//
// The modem: AT commands answered "OK" (ATZ, AT&F and the initialisation strings), ATD dials
// ("CONNECT 9600", or "BUSY" for a number named busy), "+++" leaves the call for command mode,
// ATO returns to it, ATH0 hangs up ("OK"); a host that ends the call says "NO CARRIER".
//
// The host: "ID: " and "PASSWORD: " against users.txt ("LOGIN OK" or "LOGIN FAIL"; users listed
// in DIR/otp.txt are asked for their token's answer to a random number first), then commands,
// one a line ended by CR:
//   (empty)              "NAK": the host is ready
//   VERSION1             "ACK": the upload is confirmed with "|UPLOADOK" / "|UPLOADFAIL1" / "|UPLOADFAIL2"
//   SZ                   "ACK", then the send file by ZMODEM; delivered as over TCP
//   RZ type comp:N [s1|s2|s3] [time:F-T] [addr:ID] [msg:DOC]
//                        "ACK" (then, after the client's "ACK", EDIBATCH by ZMODEM) or "NOMSG"
//   RLZ type [s1|s2|s3] [time:F-T] [addr:ID] [msg:DOC]
//                        "|" (then RPTEDI, the delivery records) or "NOMSG"
//   NDZ type [s1|s2|s3]  "ACK" (then RPTEDI) or "NOMSG"
//   NTZ                  "ACK" (then notice.inf, the newest notice) or "NOMSG"
//   BYE                  "BYE", and the host hangs up
// Anything else is answered "NAK". Documents move in and out of the same mailboxes as over TCP.

#include <QString>
#include <QStringList>
#include <atomic>

#include "platform/serial/SerialPort.h"

namespace van {

struct ServerContext;
struct Conditions;

namespace modem {

struct ModemOptions {
  QString device;
  QStringList busyNumbers;  // a dialled number ending in one of these is busy
  // Faults for tests: "silent" (the modem never answers), "cut-upload", "cut-download" (the line
  // breaks half-way through the transfer).
  QString fault;
  int idleSeconds = 120;  // a caller silent this long is hung up on
};

class ModemHost {
 public:
  ModemHost(ModemOptions options, ServerContext& context);
  // Opens the device; false with the reason.
  bool open(QString* error);
  // Serves calls until stop().
  void run();
  void stop() { stop_ = true; }

 private:
  enum class CallEnd { HungUp, Escaped };
  void command(const QByteArray& line);
  CallEnd online();
  bool login(const QByteArray& line);
  void serve(const QByteArray& line);
  void upload();
  void download(const QList<QByteArray>& words);
  void deliveryList(const QList<QByteArray>& words, bool pipeAnswer);
  void notice();
  // Waits for the caller's "ACK" line, then sends `path` by ZMODEM; true when it arrived.
  bool offer(const QString& path);
  bool readLine(QByteArray* line, int timeoutMs, bool online);
  void say(const QByteArray& text);
  void sayText(const QString& text);
  void hangUp();
  // The line breaks during a transfer (the cut-upload and cut-download faults).
  void lineBreaks();
  void log(const QString& text);

  ModemOptions o_;
  ServerContext& c_;
  serial::SerialPort port_;
  std::atomic<bool> stop_{false};

  // The call.
  bool call_ = false;
  enum class Stage { Id, Password, Otp, Ready } stage_ = Stage::Id;
  QByteArray id_, user_;
  int tries_ = 0;
  int otpTries_ = 0;
  QByteArray otpRandom_;
  bool confirm_ = false;
  bool escaped_ = false;
  QByteArray pending_;  // a modem command that ended a call, for the modem
};

}  // namespace modem
}  // namespace van
