#pragma once
// Shared by the protocol and server tests: hooks that record what a conversation reports, a
// client set up for a user and its folders, and a scripted server that misbehaves on purpose.

#include "library/protocol/ProtocolHooks.h"
#include "library/protocol/ProtocolSettings.h"
#include "tools/vanserver/Peer.h"
#include "tools/vanserver/ServerCrypto.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <thread>

// Records status texts, percentages, notices and transfers; asks to cancel once `cancelAfterTicks`
// ticks have passed (negative: never).
class RecordingHooks : public protocol::ProtocolHooks {
 public:
  void status(const QString& text) override { statuses << text; }
  void percent(int value) override { percents << value; }
  void notice(const QString& text) override { notices << text; }
  void processEvents() override { ++ticks; }
  bool cancelRequested() override { return cancelAfterTicks >= 0 && ticks >= cancelAfterTicks; }
  void transferStarted(bool sending, qint64 total) override {
    transfers << QStringLiteral("%1 %2").arg(sending ? QStringLiteral("send") : QStringLiteral("receive")).arg(total);
  }
  void transferProgress(qint64 done) override { lastDone = done; }
  void transferFinished() override { transfers << QStringLiteral("end"); }

  QStringList statuses, notices, transfers;
  QList<int> percents;
  int ticks = 0;
  int cancelAfterTicks = -1;
  qint64 lastDone = 0;
};

// A user's side: folders below one temporary folder and the settings to reach `port`.
struct ClientSide {
  ClientSide(int port, const QString& user, const QString& password);
  QString out() const { return settings.outFolder; }
  QString receive() const { return settings.receiveFolder; }
  QString result() const { return settings.resultFolder; }
  QTemporaryDir dir;
  protocol::ProtocolSettings settings;
};

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);
QStringList filesIn(const QString& folder);

// An envelope header line (with CR LF) for a document of `body` bytes.
QByteArray envelope(char type, qint64 size, const QByteArray& sender, const QByteArray& name,
                    const QList<QByteArray>& receivers);

// A server that accepts one connection and runs `script` on it, on its own thread. The helpers
// speak the frames and, after serveKeyExchange(), encrypt and decrypt them.
class ScriptedServer {
 public:
  using Script = std::function<void(ScriptedServer&)>;
  explicit ScriptedServer(Script script);
  ~ScriptedServer();
  int port() const { return port_; }
  // Waits for the script to end (before looking at what it captured).
  void join();

  // Plain frame helpers; frames are encrypted once the key exchange is done.
  QByteArray readDocument();
  void sendDocument(const QByteArray& document);
  void sendRaw(const QByteArray& bytes);
  QByteArray readRaw(qint64 size);
  // Serves the key exchange and a login; false when the client did not follow.
  bool serveKeyExchange();
  bool serveLogin();
  // Encrypts `plain` in the block format under the session key.
  QByteArray encrypt(const QByteArray& plain);
  // Waits until the client closes the connection (or the idle limit).
  void waitForClose();

  // Every document read, in order (plain text).
  QStringList requestNames;
  QList<QByteArray> documents;

 private:
  static van::ServerKeyPair& keyPair();
  int listen_ = -1;
  int port_ = 0;
  std::unique_ptr<van::Peer> peer_;
  std::unique_ptr<van::SessionCipher> cipher_;
  std::thread thread_;
};
