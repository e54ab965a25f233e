/*
 * Tests SendPreparation, which takes the files of the send folder and checks or builds their
 * envelope headers. It converts old <<HEADER>> blocks, fills zero sizes and can compress each
 * document into type C, then merges everything into OUT/SENDFILE.TMP. Header faults are written
 * per file to the result folder's ERROR.LOG, and the viewer callback is called with the result
 * folder. With errorCheck set, faulty files are moved into the send folder's ERROR subfolder once
 * the user confirms. Each step that stops returns its own code in PrepareResult.
 */
#include <optional>

#include "library/config/Settings.h"
#include "library/mailbox/Envelope.h"
#include "library/mailbox/SendPreparation.h"
#include "platform/ornzip/Ornzip.h"
#include "tests/library/config/LibraryFixture.h"
#include "tests/support/Gzip.h"

using namespace mailbox;

namespace {

// A header line as the client writes it: sender EDI0001, one receiver.
QByteArray header(qint64 size, char type = 'N', const QByteArray& sender = "EDI0001", const QByteArray& doc = "PAY01") {
  // The size is written as given, so header(0) makes the zero-size header that the preparation
  // fills in or reports.
  envelope::Header h;
  h.type = type;
  h.size = size;
  h.sender = sender;
  h.docName = doc;
  h.receivers = {"BANK001"};
  return envelope::write(h);
}

// Keeps the size equal to the body length; the sender can be changed to provoke sender faults.
QByteArray document(const QByteArray& body, char type = 'N', const QByteArray& sender = "EDI0001") {
  return header(body.size(), type, sender) + body;
}

}  // namespace

class MailboxSend : public LibraryFixture {
 protected:
  SendSettings settings() const {
    // The login ID is lowercase while documents carry EDI0001, and such documents pass, so the
    // sender comparison ignores case.
    SendSettings s;
    s.loginId = "edi0001";
    s.sendDir = send();
    s.resultDir = result();
    s.outDir = home.path("OUT");
    s.headerValCheck = true;
    return s;
  }
  PrepareResult prepare(const SendSettings& s, bool messageCheck = false, bool sendReceive = false,
                        std::optional<bool> unattendedAnswer = std::nullopt) {
    tessel::Notifier n = notifier(messageCheck);
    if (unattendedAnswer) n.setUnattended(*unattendedAnswer);
    // The callback records each folder the viewer is asked to show, so tests can count failing
    // runs.
    SendPreparation p(s, n, [this](const QString& dir) { viewerShown << dir; });
    return p.run(sendReceive);
  }
  // The merged output that would be sent.
  QByteArray merged() const { return read(home.path("OUT/SENDFILE.TMP")); }

  QStringList viewerShown;
};

TEST_F(MailboxSend, FillsAZeroSizeAndKeepsTheTypeLetter) {
  const QByteArray body(200, 'x');
  QByteArray zero = header(0, 'b');
  write(send() + "/BIN.DAT", zero + body);
  const PrepareResult r = prepare(settings());
  ASSERT_TRUE(r.ok) << qPrintable(messages.log().join('\n'));
  EXPECT_EQ(r.files, 1);
  const QByteArray filled = read(send() + "/BIN.DAT");
  // The ten-digit size is filled from the body, 200 giving 0000000200, and the lowercase b comes
  // back as B.
  EXPECT_EQ(filled.left(22), "<<NEHEAD>>1B0000000200");
  // Everything after the size field and the body stay byte for byte, and the file is rewritten in
  // place.
  EXPECT_EQ(filled.mid(22), zero.mid(22) + body);
  EXPECT_EQ(merged(), filled);
}

TEST_F(MailboxSend, HeaderCheckFaultsAreLoggedPerFile) {
  const QByteArray second = document("second body\r\n");
  const struct {
    const char* name;
    QByteArray content;
    const char* logged;  // nullptr: the file passes
  } cases[] = {
      {"only header", header(0), "본문의 크기가 0 Bytes 입니다. (006)"},
      {"empty", QByteArray(), "본문의 크기가 0 Bytes 입니다.(001)"},
      {"seven-character sender", document("abc", 'N', "EDI0001XYZ"), nullptr},
      {"wrong sender", document("abc", 'N', "EDI0002"), "송신자ID (EDI0002   )가 틀립니다. [003]"},
      {"two documents", document("first\r\n") + second, nullptr},
      {"first size into the second", header(10) + "first\r\n" + second, "파일의 크기가 틀립니다. (012)"},
      {"size beyond the end", header(500) + "short", "파일의 크기가 틀립니다. (008)"},
      {"size not digits", "<<NEHEAD>>1N00000x0200" + header(3).mid(22) + "abc", "파일의 크기가 틀립니다. (008)"},
      {"second sender wrong", document("first") + document("second", 'N', "OTHER01"), "송신자ID(OTHER01   )가 틀립니다. (009)"},
      // Logged twice, counted once.
      {"second size zero", document("first") + header(0),
       "본문의 크기가 0 Bytes 입니다. (010)\n DOC => 본문의 크기가 0 Bytes 입니다. (013)"},
      {"no header", QByteArray("plain text\r\n"), "생성된 헤더가 틀립니다. (002)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with an empty send folder, a missing ERROR.LOG and no messages, so the log
    // holds only that case.
    QDir(send()).removeRecursively();
    QDir().mkpath(send());
    QFile::remove(result() + "/ERROR.LOG");
    messages.clear();
    write(send() + "/DOC", c.content);
    const PrepareResult r = prepare(settings());
    if (!c.logged) {
      EXPECT_TRUE(r.ok) << qPrintable(messages.log().join('\n'));
      EXPECT_EQ(merged(), c.content);
      continue;
    }
    EXPECT_EQ(r.code, kHeaderCheckFailed);
    // The log line is the file name, an arrow and the fault text, encoded by tessel::logBytes.
    EXPECT_TRUE(read(result() + "/ERROR.LOG").startsWith(tessel::logBytes(QString(" DOC => ") + c.logged + "\n", true)));
    EXPECT_EQ(messages.texts("information"),
              QStringList({"총건수 1건중 1건의 오류가 발생하였습니다.", "송신파일 헤더정보 검사 오류로 종료합니다.(002)"}));
  }
  // Nine of the eleven cases fail, and each failing run shows the viewer once.
  EXPECT_EQ(viewerShown.size(), 9);
}

TEST_F(MailboxSend, ErrorCheckFilesTheFaultyDocumentAwayAndAsksOnce) {
  write(send() + "/A.TXT", document("alpha\r\n"));
  write(send() + "/B.TXT", document("beta", 'N', "WRONG01"));
  write(send() + "/C.TXT", document("gamma\r\n"));
  SendSettings s = settings();
  s.errorCheck = true;
  messages.answerYes();
  const PrepareResult r = prepare(s);
  ASSERT_TRUE(r.ok);
  // With errorCheck, the faulty B.TXT is moved to send/ERROR and only A and C are merged, after
  // one confirmation.
  EXPECT_EQ(r.files, 2);
  EXPECT_EQ(filesIn(send()), QStringList({"A.TXT", "C.TXT"}));
  EXPECT_EQ(filesIn(send() + "/ERROR"), QStringList({"B.TXT"}));
  EXPECT_EQ(merged(), document("alpha\r\n") + document("gamma\r\n"));
  EXPECT_EQ(messages.log(), QStringList({"information: 총건수 3건중 1건의 오류가 발생하였습니다.",
                                         "confirm(Yes): 오류를 무시하고 계속 송신하시겠습니까?"}));
  EXPECT_EQ(viewerShown, QStringList({result()}));

  // Answering No stops.
  write(send() + "/B.TXT", document("beta", 'N', "WRONG01"));
  messages.clear();
  messages.answerNo();
  // Answering No stops with code 004 and leaves nothing merged.
  EXPECT_EQ(prepare(s).code, kHeaderCheckFailed);
  EXPECT_EQ(messages.last(), "information: 송신파일 헤더정보 검사 오류로 종료합니다.(004)");

  // MESSAGECHECK turns the notices and the log into status lines; the question is still asked.
  write(send() + "/B.TXT", document("beta", 'N', "WRONG01"));
  messages.clear();
  sink.lines.clear();
  messages.answerYes();
  EXPECT_TRUE(prepare(s, true).ok);
  EXPECT_EQ(messages.log(), QStringList{"confirm(Yes): 오류를 무시하고 계속 송신하시겠습니까?"});
  // The per-file log line reaches the status lines in the same form as in ERROR.LOG.
  EXPECT_TRUE(sink.lines.contains(" B.TXT => 송신자ID (WRONG01   )가 틀립니다. [003]")) << qPrintable(sink.lines.join('\n'));

  // Nobody attends: the question takes the run's answer, No unless it was given Yes.
  for (bool answer : {false, true}) {
    write(send() + "/B.TXT", document("beta", 'N', "WRONG01"));
    messages.clear();
    sink.lines.clear();
    // No dialog is logged; the chosen answer appears in the status line with the question.
    EXPECT_EQ(prepare(s, true, false, answer).ok, answer);
    EXPECT_TRUE(messages.log().isEmpty());
    EXPECT_TRUE(sink.lines.contains(answer ? "오류를 무시하고 계속 송신하시겠습니까? [예]" : "오류를 무시하고 계속 송신하시겠습니까? [아니오]"))
        << qPrintable(sink.lines.join('\n'));
  }

  // Every file faulty.
  QDir(send()).removeRecursively();
  write(send() + "/B.TXT", document("beta", 'N', "WRONG01"));
  messages.clear();
  EXPECT_EQ(prepare(s).code, kHeaderCheckFailed);
  // When every file is faulty there is no question; the run stops with code 003.
  EXPECT_EQ(messages.texts("information").mid(1),
            QStringList({"총건수 1건이 모두 오류입니다. 확인하여 주십시오.", "송신파일 헤더정보 검사 오류로 종료합니다.(003)"}));
}

TEST_F(MailboxSend, GeneratesHeadersFromRegistrations) {
  write(send() + "/PAY.TXT", "line one\r\nline two\r\n");
  write(send() + "/READY.TXT", document("already\r\n"));
  SendSettings s = settings();
  s.headerValCheck = false;
  s.headerCheck = true;
  // The registered name pay.txt matches PAY.TXT. The generated header uses the login ID as
  // written, the registered document name and the receiver list split at semicolons.
  s.registrations = {{"pay.txt", false, "PAY01", "BANK001;BANK002;"}};
  const PrepareResult r = prepare(s);
  ASSERT_TRUE(r.ok) << qPrintable(messages.log().join('\n'));
  const QByteArray generated = read(send() + "/PAY.TXT");
  // Size 20 is the two ten-byte lines "line one\r\n" and "line two\r\n".
  EXPECT_EQ(generated, QByteArray("<<NEHEAD>>1N0000000020          edi0001   PAY01 002BANK001   BANK002   \r\n"
                                  "line one\r\nline two\r\n"));
  EXPECT_EQ(merged(), generated + document("already\r\n")) << "a file with a header is merged unchanged";

  write(send() + "/OTHER.TXT", "x");
  // A file with neither a header nor a registration stops header generation with its own code.
  EXPECT_EQ(prepare(s).code, kHeaderGenerationFailed);
  EXPECT_EQ(messages.texts("information").mid(0, 2),
            QStringList({"송신파일(OTHER.TXT)에 생성할 헤더정보가 등록되어있지 않습니다.[mk]", "송신파일 헤더생성 오류로 종료합니다."}));
}

TEST_F(MailboxSend, ConvertsOldHeaders) {
  write(send() + "/OLD.TXT",
        "<<HEADER>>EDI0001 PAY01  002BANK001;BANK002;\r\nbody one\r\n"
        "<<HEADER>>EDI0001 PAY02  001BANK003;\r\nbody two\r\nmore\r\n");
  ASSERT_TRUE(prepare(settings()).ok) << qPrintable(messages.log().join('\n'));
  EXPECT_EQ(read(send() + "/OLD.TXT"),
            QByteArray("<<NEHEAD>>1N0000000010          EDI0001   PAY01 002BANK001   BANK002   \r\nbody one\r\n"
                       "<<NEHEAD>>1N0000000016          EDI0001   PAY02 001BANK003   \r\nbody two\r\nmore\r\n"));
  // The scratch file used during conversion is removed.
  EXPECT_FALSE(QFile::exists(send() + "/BODY.TMP"));

  // The old header announces three receivers but lists one, so conversion fails and ERROR.LOG
  // holds "(3)".
  write(send() + "/OLD.TXT", "<<HEADER>>EDI0001 PAY01  003BANK001;\r\nbody\r\n");
  EXPECT_EQ(prepare(settings()).code, kHeaderCheckFailed);
  EXPECT_TRUE(read(result() + "/ERROR.LOG").contains("(3)"));
}

TEST_F(MailboxSend, CompressesEveryDocumentIntoTypeC) {
  const QByteArray text = QByteArray("detail record\r\n").repeated(400);
  const QByteArray binary(3000, '\x01');
  // Larger than one transfer buffer of the compressor, and not all alike.
  QByteArray large;
  // Builds over 700 KiB of varied text so the compressor has to read and write in several pieces.
  for (int i = 0; large.size() < 700 * 1024; ++i) large += QByteArray::number(i * 7919) + (i % 3 ? " " : "\r\n");
  write(send() + "/A", document(text, 'N') + document(binary, 'B'));
  write(send() + "/B", document(large, 'N'));
  SendSettings s = settings();
  s.compressCheck = true;
  ASSERT_TRUE(prepare(s).ok) << qPrintable(messages.log().join('\n'));
  // The intermediate archive and compressed files are removed after merging.
  EXPECT_FALSE(QFile::exists(home.path("OUT/SENDFILE.TAR")));
  EXPECT_FALSE(QFile::exists(home.path("OUT/SEND.TMZ")));

  QFile f(home.path("OUT/SENDFILE.TMP"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  for (const QByteArray& body : {text, binary, large}) {
    const QByteArray line = f.readLine();
    EXPECT_EQ(line.left(12), "<<NEHEAD>>1C") << "the type letter becomes C";
    EXPECT_EQ(envelope::parseSize(line.mid(12, 10)), body.size());
    // The packed size sits at offset 22; an unreadable one gives -1.
    const qint64 packed = envelope::parseSize(line.mid(22, 10)).value_or(-1);
    // Beyond the two sizes, the header is the same as the uncompressed one.
    EXPECT_EQ(line.mid(32), header(0).mid(32));
    const QByteArray compressed = f.read(packed);
    // The bytes the bank has always received: zlib at the level the preparation uses, in one call.
    EXPECT_EQ(compressed, gzipInOneCall(body, 6)) << "the same bytes however the compressor reads and writes";
    write(home.path("doc.gz"), compressed);
    // ZipUnzip with -1 expands doc.gz into doc beside it, and the result must equal the original
    // body.
    ASSERT_EQ(ZipUnzip(0, -1, QFile::encodeName(home.path("doc.gz")).constData()), 0);
    EXPECT_EQ(read(home.path("doc")), body);
  }
  EXPECT_TRUE(f.atEnd());
}

TEST_F(MailboxSend, StopsWithTheCodeOfEachStep) {
  SendSettings s = settings();
  s.loginId.clear();
  // The checks run in order, so an empty login ID stops before the send folder is looked at.
  EXPECT_EQ(prepare(s).code, kNoUserId);
  s = settings();
  s.sendDir.clear();
  EXPECT_EQ(prepare(s).code, kNoSendFolder);
  EXPECT_EQ(messages.texts("information"),
            QStringList({"사용자ID가 등록되지 않았습니다.", "송신 디렉토리가 설정되어 있지 않습니다."}));
  messages.clear();

  // An empty send folder: only the [mk] message, which tells whether the receive part goes on.
  PrepareResult r = prepare(settings());
  EXPECT_EQ(r.code, kHeaderCheckFailed);
  // An empty send folder reports noFiles, and with sendReceive the notice says only receiving will
  // follow.
  EXPECT_TRUE(r.noFiles);
  r = prepare(settings(), false, true);
  EXPECT_TRUE(r.noFiles);
  s = settings();
  s.headerValCheck = false;
  // With header checks off, an empty folder fails at the merge step instead.
  EXPECT_EQ(prepare(s).code, kMergeFailed);
  EXPECT_EQ(messages.texts("information"), QStringList({"송신파일이 존재하지 않습니다.[mk]", "송신파일이 존재하지 않아 수신만 수행합니다.[mk]",
                                                        "송신파일이 존재하지 않습니다.[mk]"}));
  messages.clear();

  // With header checks off, the unknown mark passes. Compression then fails because no body
  // follows the announced 42 bytes.
  write(send() + "/BAD", "<<NOHEAD>>1N0000000042\r\n");
  s.compressCheck = true;
  EXPECT_EQ(prepare(s).code, kCompressionFailed);
  EXPECT_EQ(messages.texts("information"),
            QStringList({"송신문서의 File Size(42)가 틀려 압축하는데 오류가 발생하였습니다.[cp]", "송신파일 압축 오류로 종료합니다."}));
}
