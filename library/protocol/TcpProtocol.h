#pragma once
// The protocol object: one per conversation with the EDI server. A conversation connects,
// exchanges keys, logs in, makes one request (upload a file, download the waiting documents or a
// result list) and logs out. Results are 0 for success, 100 when the server had nothing waiting,
// or a negative code whose text errorText() gives.
//
// Downloads are written under the bare form of the name the server announces, never over an
// existing file, and take the name EDIBATCH, RPTEDI or RPTRECV only once complete and decrypted.

#include "library/crypto/Seed.h"
#include "library/crypto/SessionKey.h"
#include "library/protocol/Connection.h"
#include "library/protocol/ProtocolHooks.h"
#include "library/protocol/ProtocolSettings.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace protocol {

// The largest download accepted (a batch of documents or a result list).
inline constexpr qint64 kMaxDownloadBytes = qint64{2047} << 20;
// The largest server key announcement read.
inline constexpr qint64 kMaxServerKeyBytes = 4096;

class TcpProtocol {
 public:
  TcpProtocol(ProtocolSettings settings, ProtocolHooks& hooks);
  ~TcpProtocol();

  // Uploads `fileName` of the OUT folder (encrypted in place first).
  int sendFile(const QString& fileName);
  // Downloads the waiting documents into the receive folder as EDIBATCH.
  int receiveMessages(const ReceiveConditions& conditions);
  // The delivery list into the result folder as RPTEDI.
  int receiveDeliveryList(const ReceiveConditions& conditions);
  // The receive-result list into the result folder as RPTRECV.
  int receiveReceiveResultList(const ReceiveConditions& conditions);
  // Connect, key exchange, login, logout.
  int testLogin();

  int lastError() const { return error_; }
  int socketError() const { return connection_.socketError(); }
  // The server's MSG kept with -2024.
  QString serverMessage() const { return serverMessage_; }
  // The CODE of the last login reply.
  QString loginCode() const { return loginCode_; }
  QString errorText() const;
  // How far the last key exchange trusted the server's key: no pins were kept, the key was seen
  // for the first time (and remembered), or it matched the one remembered before.
  enum class KeyTrust { Unchecked, FirstUse, Pinned };
  KeyTrust keyTrust() const { return keyTrust_; }
  // True once sendFile() began writing its upload request: from then on the server may hold the
  // document, whatever the conversation ends with.
  bool uploadStarted() const { return uploadStarted_; }

  void close();

  // Exposed for the transfer's tick length in tests (milliseconds between polls).
  static constexpr int kTickMilliseconds = 50;

 private:
  enum class ListKind { Messages, Delivery, ReceiveResult };
  int receive(ListKind kind, const ReceiveConditions& conditions);
  int fail(int code);
  bool cancelled();
  bool prepareTexts();
  int keyExchange();
  int trustKey(const crypto::ServerKey& key);
  int login();
  void logout();
  int sendDocument(const QByteArray& document);
  int receiveReply(QByteArray& reply);
  int checkAck(const QByteArray& reply);
  int checkNamed(const QByteArray& reply, const QByteArray& name, QByteArray* fileName, QByteArray* fileSize);
  int upload(const QString& path);
  int download(const QString& folder, const QByteArray& announced, qint64 size, const QString& target);
  QByteArray suffix() const;
  void step(int percentValue, const QString& text);

  ProtocolSettings settings_;
  ProtocolHooks& hooks_;
  Connection connection_;
  int error_ = 0;
  QString serverMessage_;
  QString loginCode_;
  KeyTrust keyTrust_ = KeyTrust::Unchecked;
  bool uploadStarted_ = false;

  // The settings as KS C 5601 bytes.
  QByteArray userId_, password_, appTypeCode_;

  crypto::SessionKeyMaker keys_;
  std::optional<crypto::Seed> seed_;  // set while frames are encrypted
};

}  // namespace protocol
