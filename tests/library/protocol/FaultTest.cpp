// The library against servers that misbehave on purpose: bad prefixes, oversized frames,
// silence, cancel, wrong reply names, short downloads, names with paths.
#include "library/protocol/ProtocolErrors.h"
#include "library/protocol/TcpProtocol.h"
#include "tests/library/protocol/ProtocolTestSupport.h"
#include "tools/vanserver/ServerXml.h"

#include <gtest/gtest.h>

#include <QDir>

#include <chrono>

namespace {

using protocol::ReceiveConditions;
using protocol::TcpProtocol;
namespace vx = van::xml;

// Serves key exchange and login, reads the receive request and answers it with `reply`; then
// runs `after`, or waits for the client to close. The connection closes when the script ends.
ScriptedServer::Script answerReceive(const QByteArray& reply, std::function<void(ScriptedServer&)> after = {}) {
  return [reply, after](ScriptedServer& s) {
    if (!s.serveKeyExchange() || !s.serveLogin()) return;
    s.readDocument();
    s.sendDocument(reply);
    if (after) after(s);
    else s.waitForClose();
  };
}

// After the named reply: waits for the client's ACK and sends `raw`, then serves the final ACK
// and the logout.
std::function<void(ScriptedServer&)> deliver(const QByteArray& raw, bool complete = true) {
  return [raw, complete](ScriptedServer& s) {
    if (vx::field(s.readDocument(), "TYPE") != "ACK") return;
    s.sendRaw(raw);
    if (!complete) return;
    if (vx::field(s.readDocument(), "TYPE") == "ACK") s.sendDocument(vx::ack());
    if (vx::field(s.readDocument(), "NAME") == "LOGOUT") s.sendDocument(vx::ack());
  };
}

struct Outcome {
  int code;
  QString text;
  RecordingHooks hooks;
};

class ProtocolFaults : public ::testing::Test {
 protected:
  // Runs a receive against `server` with a time-out of `timeout` seconds.
  int receive(ScriptedServer& server, int timeout = 10, int cancelAfterTicks = -1) {
    side_ = std::make_unique<ClientSide>(server.port(), QStringLiteral("ALPHA01"), QStringLiteral("pw"));
    side_->settings.timeoutSeconds = timeout;
    hooks_.cancelAfterTicks = cancelAfterTicks;
    hooks_.ticks = 0;
    TcpProtocol client(side_->settings, hooks_);
    const int r = client.receiveMessages(ReceiveConditions{});
    text_ = client.errorText();
    return r;
  }
  QString receiveFolder() const { return side_->receive(); }

  std::unique_ptr<ClientSide> side_;
  RecordingHooks hooks_;
  QString text_;
};

TEST_F(ProtocolFaults, BadFramesAreUnknownPackets) {
  for (const QByteArray& prefix : {QByteArray("SIZE:0000000010"), QByteArray("size:00000x0010"),
                                   QByteArray("size:0100000000")}) {
    SCOPED_TRACE(prefix.toStdString());
    ScriptedServer server([prefix](ScriptedServer& s) {
      s.readDocument();
      // An oversized announcement is refused at once: none of its bytes ever come.
      s.sendRaw(prefix + "0123456789");
      s.waitForClose();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(receive(server), -2026);
    EXPECT_EQ(text_, QStringLiteral("서버에서 알수없는 패킷이 수신되었습니다."));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

TEST_F(ProtocolFaults, SilenceTimesOutAndCancelStops) {
  {
    ScriptedServer server([](ScriptedServer& s) { s.waitForClose(); });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(receive(server, 1), -2021);
    EXPECT_EQ(text_, QStringLiteral("패킷수신중에 시간초과 되었습니다."));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  }
  {
    ScriptedServer server([](ScriptedServer& s) { s.waitForClose(); });
    EXPECT_EQ(receive(server, 60, 5), -2091);
    EXPECT_EQ(text_, QStringLiteral("사용자 요청으로 시스템이 종료되었습니다."));
  }
  {
    // A frame cut short, a length cut short, a server that hangs up.
    ScriptedServer cutPayload([](ScriptedServer& s) {
      s.readDocument();
      s.sendRaw("size:0000000100<ACK>");
      s.waitForClose();
    });
    EXPECT_EQ(receive(cutPayload, 1), -2023);
    ScriptedServer cutLength([](ScriptedServer& s) {
      s.readDocument();
      s.sendRaw("size:00");
      s.waitForClose();
    });
    EXPECT_EQ(receive(cutLength, 1), -2022);
    ScriptedServer hangUp([](ScriptedServer& s) { s.readDocument(); });
    EXPECT_EQ(receive(hangUp), -2015);
  }
}

TEST_F(ProtocolFaults, ReplyNamesAreCheckedExactly) {
  struct Case {
    QByteArray reply;
    int code;
    QString text;
  };
  const QByteArray kexName = "<EDIRESPONSE><NAME>RECEIVE_MSG_KEX</NAME><FILENAME>NOMESSAGE</FILENAME>"
                             "<FILESIZE>0</FILESIZE></EDIRESPONSE>";
  const Case cases[] = {
      {kexName, -2025, QStringLiteral("XML PACKET 에 NAME tag가 없습니다.")},
      {vx::nak("44", QStringLiteral("수신 거부")), -2024, QStringLiteral("수신 거부")},
      {vx::nak("02", QString()), -2024, QStringLiteral("서버가 요청을 거절하였습니다.")},
      // A reply naming RECEIVE_MSG with white space around is accepted (values are trimmed).
      {"<R><NAME>\n RECEIVE_MSG\t</NAME><FILENAME>NOMESSAGE</FILENAME><FILESIZE> 0 </FILESIZE></R>", 100, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.toStdString());
    ScriptedServer server(answerReceive(c.reply, [](ScriptedServer& s) {
      if (vx::field(s.readDocument(), "NAME") == "LOGOUT") s.sendDocument(vx::ack());
    }));
    EXPECT_EQ(receive(server), c.code);
    if (!c.text.isEmpty()) {
      EXPECT_EQ(text_, c.text);
    }
    EXPECT_TRUE(filesIn(receiveFolder()).isEmpty());
  }
}

TEST_F(ProtocolFaults, NomessageWithASizeIsAFile) {
  const QByteArray content = "<<NEHEAD>>1N document body";
  QByteArray sealed;
  ScriptedServer server([&](ScriptedServer& s) {
    if (!s.serveKeyExchange() || !s.serveLogin()) return;
    s.readDocument();
    sealed = s.encrypt(content);
    s.sendDocument(vx::named("RECEIVE_MSG", "NOMESSAGE", sealed.size()));
    deliver(sealed)(s);
  });
  EXPECT_EQ(receive(server), 0);
  EXPECT_EQ(readFile(receiveFolder() + QStringLiteral("/EDIBATCH")), content);
  EXPECT_EQ(filesIn(receiveFolder()), QStringList{QStringLiteral("EDIBATCH")});
}

TEST_F(ProtocolFaults, AnnouncedNamesStayInTheFolderAndOverwriteNothing) {
  for (const QByteArray& name : {QByteArray("../../escape"), QByteArray("..\\..\\evil.bat"), QByteArray("/etc/passwd"),
                                 QByteArray("DOCA"), QByteArray("EDIBATCH")}) {
    SCOPED_TRACE(name.toStdString());
    const QByteArray content = "fresh batch";
    ScriptedServer server([&](ScriptedServer& s) {
      if (!s.serveKeyExchange() || !s.serveLogin()) return;
      s.readDocument();
      const QByteArray sealed = s.encrypt(content);
      s.sendDocument(vx::named("RECEIVE_MSG", name, sealed.size()));
      deliver(sealed)(s);
    });
    side_.reset();
    // A document from an earlier receive, not yet processed, waits in the folder.
    ClientSide probe(server.port(), QStringLiteral("ALPHA01"), QStringLiteral("pw"));
    const QString folder = probe.receive();
    writeFile(folder + QStringLiteral("/DOCA"), "earlier document");
    TcpProtocol client(probe.settings, hooks_);
    EXPECT_EQ(client.receiveMessages(ReceiveConditions{}), 0);
    EXPECT_EQ(readFile(folder + QStringLiteral("/EDIBATCH")), content);
    EXPECT_EQ(readFile(folder + QStringLiteral("/DOCA")), QByteArray("earlier document"));
    EXPECT_EQ(filesIn(folder), (QStringList{QStringLiteral("DOCA"), QStringLiteral("EDIBATCH")}));
    EXPECT_EQ(filesIn(probe.dir.path()), (QStringList{QStringLiteral("OUT"), QStringLiteral("Recv"), QStringLiteral("Result")}));
  }
}

TEST_F(ProtocolFaults, ShortDownloadsLeaveNoFile) {
  struct Case {
    const char* what;
    int timeout;
    bool hangUp;
    int code;
  };
  for (const Case c : {Case{"hang-up", 10, true, -2045}, Case{"silence", 1, false, -2045}}) {
    SCOPED_TRACE(c.what);
    ScriptedServer server(answerReceive(vx::named("RECEIVE_MSG", "EDIBATCH.RCV", 5000), [&](ScriptedServer& s) {
      if (vx::field(s.readDocument(), "TYPE") != "ACK") return;
      s.sendRaw(QByteArray(4000, 'x'));
      if (c.hangUp) return;
      s.waitForClose();
    }));
    EXPECT_EQ(receive(server, c.timeout), c.code);
    EXPECT_EQ(text_, QStringLiteral("파일 수신중에 에러가 발생하였습니다."));
    EXPECT_TRUE(filesIn(receiveFolder()).isEmpty());
  }
  // Nothing at all arrives: the server hangs up after the ACK.
  ScriptedServer empty(answerReceive(vx::named("RECEIVE_MSG", "EDIBATCH.RCV", 5000),
                                     [](ScriptedServer& s) { s.readDocument(); }));
  EXPECT_EQ(receive(empty), -2044);
  EXPECT_TRUE(filesIn(receiveFolder()).isEmpty());
}

TEST_F(ProtocolFaults, BadSizesAndUndecodableFiles) {
  {
    // A size of 0 (not NOMESSAGE): refused with NAK 02, and the caller hears of a failure.
    QByteArray answer;
    ScriptedServer server(answerReceive(vx::named("RECEIVE_MSG", "EDIBATCH.RCV", 0),
                                        [&](ScriptedServer& s) { answer = s.readDocument(); }));
    EXPECT_EQ(receive(server), -2044);
    server.join();
    EXPECT_EQ(vx::field(answer, "TYPE"), QByteArray("NAK"));
    EXPECT_EQ(vx::field(answer, "CODE"), QByteArray("02"));
  }
  {
    // 4098 bytes cannot be SEED blocks: the file is refused, said so, and removed.
    ScriptedServer server(answerReceive(vx::named("RECEIVE_MSG", "EDIBATCH.RCV", 4098), deliver(QByteArray(4098, 'x'), false)));
    EXPECT_EQ(receive(server), -2055);
    ASSERT_EQ(hooks_.notices.size(), 1);
    EXPECT_TRUE(hooks_.notices[0].endsWith(QStringLiteral(": 파일의 크기가 Seed로 디코딩할 수 없습니다 [4098]")));
    EXPECT_TRUE(filesIn(receiveFolder()).isEmpty());
  }
  {
    // A server key announced with size 0, and one too short.
    QByteArray answer;
    ScriptedServer zero([&](ScriptedServer& s) {
      s.readDocument();
      s.sendDocument(vx::named("GET_SERVERKEY", "", 0));
      answer = s.readDocument();
    });
    EXPECT_EQ(receive(zero), -2051);
    zero.join();
    EXPECT_EQ(vx::field(answer, "CODE"), QByteArray("01"));
    ScriptedServer shortKey([](ScriptedServer& s) {
      s.readDocument();
      s.sendDocument(vx::named("GET_SERVERKEY", "", 100));
      s.readDocument();
      s.sendRaw(QByteArray(100, '\x01'));
      s.waitForClose();
    });
    EXPECT_EQ(receive(shortKey), -2052);
  }
}

// A key nobody should seal to: the conversation stops after reading it, seals nothing, names
// the fault, and the password never leaves.
TEST_F(ProtocolFaults, WeakServerKeysAreRefusedBeforeAnythingIsSealed) {
  const QByteArray modulus1024(128, '\xC5'), modulus512(64, '\xC5');
  const struct {
    const char* what;
    int bits;
    QByteArray modulus, exponent;
    const char* shown;
  } cases[] = {
      {"exponent 1 sends the session key in clear", 1024, modulus1024, QByteArray(1, '\x01'), "공개지수 1, 키 길이 1024비트"},
      {"an even exponent is no RSA key", 1024, modulus1024, QByteArray::fromHex("010000"), "공개지수 65536, 키 길이 1024비트"},
      {"a 512-bit modulus", 512, modulus512, QByteArray::fromHex("010001"), "공개지수 65537, 키 길이 512비트"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    crypto::ServerKey key;
    key.bits = c.bits;
    key.modulus = c.modulus;
    key.exponent = c.exponent;
    QByteArray afterKey = "not read";
    ScriptedServer server([&](ScriptedServer& s) {
      s.readDocument();
      const QByteArray wire = key.toWire();
      s.sendDocument(vx::named("GET_SERVERKEY", "", wire.size()));
      s.readDocument();
      s.sendRaw(wire);
      afterKey = s.readDocument();
    });
    EXPECT_EQ(receive(server), protocol::code::kWeakServerKey);
    server.join();
    EXPECT_TRUE(afterKey.isEmpty()) << afterKey.toStdString();
    EXPECT_TRUE(text_.startsWith(QStringLiteral("서버의 암호화 키가 안전하지 않아 접속을 중단합니다.(%1)").arg(QString::fromUtf8(c.shown))))
        << text_.toStdString();
  }
}

// Whether the server may hold the document decides whether the caller must ask it before
// sending again: anything that ends before the upload request says no, anything after says
// maybe, however early it broke.
TEST_F(ProtocolFaults, AnUploadCountsAsStartedOnceItsRequestWentOut) {
  const struct {
    const char* what;
    ScriptedServer::Script script;
    bool started;
  } cases[] = {
      {"hangs up before the key exchange", [](ScriptedServer&) {}, false},
      {"refuses the login",
       [](ScriptedServer& s) {
         if (!s.serveKeyExchange()) return;
         s.readDocument();
         s.sendDocument(vx::nak("10", QStringLiteral("비밀번호 오류")));
         s.waitForClose();
       },
       false},
      {"hangs up on the upload request",
       [](ScriptedServer& s) {
         if (s.serveKeyExchange() && s.serveLogin()) s.readDocument();
       },
       true},
      {"hangs up mid-upload",
       [](ScriptedServer& s) {
         if (!s.serveKeyExchange() || !s.serveLogin()) return;
         s.readDocument();
         s.sendDocument(vx::ack());
         s.readRaw(16);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedServer server(c.script);
    ClientSide side(server.port(), QStringLiteral("ALPHA01"), QStringLiteral("pw"));
    side.settings.timeoutSeconds = 2;
    writeFile(side.out() + QStringLiteral("/SENDFILE.TMP"), QByteArray(200 * 1024, 'x'));
    TcpProtocol client(side.settings, hooks_);
    EXPECT_NE(client.sendFile(QStringLiteral("SENDFILE.TMP")), 0);
    EXPECT_EQ(client.uploadStarted(), c.started);
  }
}

}  // namespace
