// libFuzzer targets for what a peer sends over the network. One binary per reader, chosen by
// FUZZ_READER at build time (CMakeLists.txt):
//   1 protocol_client  a whole receive conversation of the client with a hostile server whose
//                      bytes are the input: frames, replies, the server key and its trust
//   2 server_frames    the server's reading of a client's frames and exact reads
//   3 crypto_packet    an encrypted packet and an encrypted file opened with a session key
// The sockets are loopback pairs of this process; files stay in the scratch folder.
#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "bench/fuzz/FuzzSupport.h"

#if FUZZ_READER == 1
#include "library/protocol/ServerKeyCheck.h"
#include "library/protocol/TcpProtocol.h"
#elif FUZZ_READER == 2
#include "tools/vanserver/Peer.h"
#elif FUZZ_READER == 3
#include "library/crypto/BlockFormat.h"
#include "library/crypto/FileCipher.h"
#include "library/crypto/Seed.h"
#endif

using fuzz::check;

namespace {

// Writes all of `data` to `fd` (the reader may go away: no SIGPIPE), then ends the sending side
// and reads what comes back until the other side closes.
[[maybe_unused]] void playPeer(int fd, const QByteArray& data) {
  qsizetype done = 0;
  while (done < data.size()) {
    const ssize_t n = ::send(fd, data.constData() + done, static_cast<size_t>(data.size() - done), MSG_NOSIGNAL);
    if (n <= 0) break;
    done += n;
  }
  ::shutdown(fd, SHUT_WR);
  char sink[4096];
  while (::recv(fd, sink, sizeof sink, 0) > 0) {
  }
  ::close(fd);
}

#if FUZZ_READER == 1
// A loopback listener on a free port, for the whole run.
struct Listener {
  Listener() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    check(fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), len) == 0 && ::listen(fd, 4) == 0 &&
              ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0,
          "no loopback listener");
    port = ntohs(a.sin_port);
  }
  int fd = -1;
  int port = 0;
};

class MemoryPins final : public protocol::ServerKeyPins {
 public:
  QString pinned(const QString&, int) const override { return pin_; }
  bool pin(const QString&, int, const QString& fingerprint) override {
    check(!fingerprint.isEmpty() && pin_.isEmpty(), "a key pinned over another");
    pin_ = fingerprint;
    return true;
  }
  void offered(const QString&, int, const QString& fingerprint) override { check(fingerprint != pin_, "the pinned key offered as new"); }
  void set(const QString& pin) { pin_ = pin; }

 private:
  QString pin_;
};
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const QByteArray data = fuzz::bytesOf(bytes, size);
#if FUZZ_READER == 1
  static Listener listener;
  fuzz::clearScratch();
  // The first byte chooses the request and whether a key is already remembered.
  const unsigned char choice = data.isEmpty() ? 0 : static_cast<unsigned char>(data[0]);
  const QByteArray stream = data.mid(1);
  protocol::ProtocolSettings settings;
  settings.host = QStringLiteral("127.0.0.1");
  settings.port = listener.port;
  settings.timeoutSeconds = 2;
  settings.connectSeconds = 2;
  settings.userId = QStringLiteral("FUZZ001");
  settings.password = QStringLiteral("secret1");
  settings.appTypeCode = QStringLiteral("KEX");
  for (const char* folder : {"out", "recv", "result"}) QDir(fuzz::scratch()).mkpath(QLatin1String(folder));
  settings.outFolder = fuzz::scratch() + QStringLiteral("/out/");
  settings.receiveFolder = fuzz::scratch() + QStringLiteral("/recv/");
  settings.resultFolder = fuzz::scratch() + QStringLiteral("/result/");
  MemoryPins pins;
  if (choice & 4) pins.set(QStringLiteral("0000"));
  settings.pins = (choice & 8) ? nullptr : &pins;

  std::thread server([&] {
    const int fd = ::accept(listener.fd, nullptr, nullptr);
    if (fd >= 0) playPeer(fd, stream);
  });
  protocol::ProtocolHooks hooks;
  int result = 0;
  {
    protocol::TcpProtocol conversation(settings, hooks);
    protocol::ReceiveConditions conditions;
    switch (choice & 3) {
      case 0: result = conversation.receiveMessages(conditions); break;
      case 1: result = conversation.receiveDeliveryList(conditions); break;
      case 2: result = conversation.receiveReceiveResultList(conditions); break;
      default: result = conversation.testLogin(); break;
    }
    check(result <= 0 || result == 100, "an unknown result");
    check(result == 0 || result == 100 || !conversation.errorText().isEmpty(), "a failure without a text");
    // Without the session key a hostile server cannot pass the key exchange.
    check(result < 0, "a conversation succeeded without the session key");
    if (conversation.keyTrust() == protocol::TcpProtocol::KeyTrust::Pinned) check(choice & 4, "a key trusted without a pin");
  }
  server.join();
#elif FUZZ_READER == 2
  int pair[2];
  check(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0, "no socket pair");
  std::thread client([&] { playPeer(pair[1], data); });
  {
    van::Peer peer(pair[0], 2, 2);
    const qint64 bound = 1 << 16;
    for (int i = 0; i < 64; ++i) {
      QByteArray payload;
      van::Peer::Read r = peer.readFrame(payload, bound);
      if (r == van::Peer::Read::Ok) {
        check(payload.size() <= bound, "a frame above the bound");
        // A frame announcing a file: the server then reads its bytes exactly.
        if (payload.startsWith("raw")) {
          QByteArray raw;
          r = peer.readExact(raw, payload.size());
          if (r == van::Peer::Read::Ok) check(raw.size() == payload.size(), "an exact read of another size");
        }
      }
      check(r != van::Peer::Read::TimedOut, "a closed peer read as a time-out");
      if (r != van::Peer::Read::Ok) break;
    }
  }
  client.join();
#elif FUZZ_READER == 3
  static const crypto::Seed seed(QByteArray("0123456789ABCDEF"));
  check(seed.ok(), "no cipher");
  if (const std::optional<QByteArray> plain = crypto::decryptPacket(seed, data)) {
    check(plain->size() < data.size(), "a packet that opened larger than it was");
    const std::optional<QByteArray> again = crypto::encryptPacket(seed, *plain);
    check(again.has_value() && crypto::decryptPacket(seed, *again) == plain, "an opened packet does not seal again");
  }
  const std::optional<QByteArray> sealed = crypto::encryptPacket(seed, data);
  check(sealed && sealed->size() == crypto::encryptedLength(data.size()) && crypto::decryptPacket(seed, *sealed) == data,
        "a packet does not open to what was sealed");
  fuzz::clearScratch();
  const QString path = fuzz::put(QStringLiteral("EDIBATCH"), data);
  const crypto::FileCipherResult r = crypto::decryptFile(seed, path);
  (void)r;
  check(QFile::exists(path), "a decryption lost the file");
#else
#error "FUZZ_READER selects the reader"
#endif
  return 0;
}
