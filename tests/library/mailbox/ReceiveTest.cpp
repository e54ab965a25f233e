/*
 * Tests the receive side of the mailbox. A batch written to EDIBATCH in the receive folder is
 * split by ReceiveProcessing into one file per document, named by the header's document name. The
 * test checks that repeated names are appended or replaced, that compressed bodies are expanded
 * against their announced size, that upgrade senders' documents land in the result folder under
 * fixed names, and that damaged headers or storage failures leave the batch in place. The file
 * also exercises the result-list reader, the registry update file and the envelope record layouts.
 */
#include <QDateTime>
#include <QDir>

#include "common/Cp949.h"
#include "common/FixedField.h"
#include "library/config/Settings.h"
#include "library/mailbox/Envelope.h"
#include "library/mailbox/ReceiveProcessing.h"
#include "library/mailbox/RegistryUpdate.h"
#include "library/mailbox/ResultList.h"
#include "platform/ornzip/Ornzip.h"
#include "tests/library/config/LibraryFixture.h"

using namespace mailbox;

namespace {

// Builds one uncompressed document: an envelope header with the default type and the single
// receiver EDI0001, followed by the body. The size field is the body's byte count, which is where
// the receiver cuts the batch; "first A\r\n" gives 9.
QByteArray doc(const QByteArray& sender, const QByteArray& name, const QByteArray& body) {
  envelope::Header h;
  h.size = body.size();
  h.sender = sender;
  h.docName = name;
  h.receivers = {"EDI0001"};
  return envelope::write(h) + body;
}

}  // namespace

// Each receive pass reads recv()/EDIBATCH and may write into recv() and result(); the flags of the
// last pass are kept for finishUpgrade.
class MailboxReceive : public LibraryFixture {
 protected:
  // Returns run()'s value: the number of documents handled, or a code such as kHeaderError,
  // kBatchMissing or kCopyFailed.
  int process(bool append, bool messageCheck = false) {
    tessel::Notifier n = notifier(messageCheck);
    // The brace list carries the receive folder, the result folder and the append mode. With
    // messageCheck true, the notices show up in sink.lines, as the upgrade test checks.
    ReceiveProcessing p({recv(), result(), append}, n);
    const int count = p.run();
    flags = p.flags();
    return count;
  }
  // Overwrites any earlier batch, so each call starts a fresh pass from exactly these bytes.
  void batch(const QByteArray& bytes) { write(recv() + "/EDIBATCH", bytes); }
  // Produces real compressed bytes by running ZipUnzip on a scratch file; the result is read from
  // BODY.TMZ beside BODY.TMP.
  QByteArray packed(const QByteArray& body) {
    write(home.path("pack/BODY.TMP"), body);
    EXPECT_EQ(ZipUnzip(0, 1, QFile::encodeName(home.path("pack/BODY.TMP")).constData()), 0);
    return read(home.path("pack/BODY.TMZ"));
  }
  ReceiveFlags flags;
};

TEST_F(MailboxReceive, SplitsTheBatchAppendingOrReplacing) {
  // Two documents share the name DOCA, so the append and replace modes give different DOCA
  // contents.
  const QByteArray three = doc("BANK001", "DOCA", "first A\r\n") + doc("BANK001", "DOCA", "second A\r\n") +
                           doc("BANK001", "DOCB", "only B\r\n");
  batch(three);
  EXPECT_EQ(process(true), 3);
  EXPECT_EQ(read(recv() + "/DOCA"), "first A\r\nsecond A\r\n");
  EXPECT_EQ(read(recv() + "/DOCB"), "only B\r\n");
  // A successful pass removes the batch, so only the stored documents remain.
  EXPECT_EQ(filesIn(recv()), QStringList({"DOCA", "DOCB"})) << "EDIBATCH and the working file are gone";

  // With DOCA gone, the replace pass shows that the second DOCA in the same batch overwrites the
  // first, not just an older file.
  QFile::remove(recv() + "/DOCA");
  batch(three);
  EXPECT_EQ(process(false), 3);
  EXPECT_EQ(read(recv() + "/DOCA"), "second A\r\n");
  EXPECT_EQ(read(recv() + "/DOCB"), "only B\r\n");
  EXPECT_TRUE(messages.log().isEmpty());
}

TEST_F(MailboxReceive, ExpandsCompressedBodiesToTheAnnouncedSize) {
  const QByteArray body = QByteArray("result record\r\n").repeated(300);
  const QByteArray gz = packed(body);
  auto compressed = [&](qint64 announced) {
    // Hand-builds a type C header: mark, version 1 and C fill 12 bytes, then the announced
    // expanded size and the packed size as ten digits each, reaching offset 32. The tail of an
    // ordinary header with an empty body and the compressed bytes follow.
    return "<<NEHEAD>>1C" + fixed::zero(announced, 10) + fixed::zero(gz.size(), 10) + doc("BANK001", "RES01", "").mid(32) + gz;
  };
  batch(compressed(body.size()));
  EXPECT_EQ(process(false), 1);
  EXPECT_EQ(read(recv() + "/RES01"), body);
  EXPECT_EQ(filesIn(recv()), QStringList({"RES01"}));

  // An announced size one byte short or one byte long is rejected as a header error with the
  // size-mismatch notice.
  for (qint64 wrong : {body.size() - 1, body.size() + 1}) {
    batch(compressed(wrong));
    EXPECT_EQ(process(false), kHeaderError);
    EXPECT_EQ(messages.last(), "information: 수신문서를 압축 해제후 파일size가 틀립니다.[RP]");
  }
}

TEST_F(MailboxReceive, UpgradeDocumentsGoToTheResultFolder) {
  // Both "upgrade" and "UPGRADE" are accepted as the upgrade sender. Per the expectations below,
  // infor, UP005, UP999 and PATCH become notice.inf, UPREG.DAT, UPAUTO.BAT and PATCH.UP in the
  // result folder.
  batch(doc("upgrade", "infor", cp949::encode("공지 내용\r\n").value()) + doc("UPGRADE", "UP005", "S COMM/PORT=COM2\r\n") +
        doc("UPGRADE", "UP999", "echo\r\n") + doc("UPGRADE", "PATCH", "p"));
  EXPECT_EQ(process(false, true), 4);
  EXPECT_EQ(read(result() + "/notice.inf"), cp949::encode("공지 내용\r\n").value());
  EXPECT_EQ(read(result() + "/UPREG.DAT"), "S COMM/PORT=COM2\r\n");
  EXPECT_EQ(read(result() + "/UPAUTO.BAT"), "echo\r\n");
  EXPECT_EQ(read(result() + "/PATCH.UP"), "p");
  EXPECT_TRUE(flags.notice);
  EXPECT_TRUE(flags.upgrade);
  EXPECT_TRUE(flags.upgradeScript);
  EXPECT_EQ(sink.lines.first(), "공지사항 수신: " + result() + "/notice.inf");
  EXPECT_EQ(sink.lines.at(1), "업수신: " + result() + "/UPREG.DAT");
  // Upgrade documents leave nothing behind in the receive folder, and the batch is gone too.
  EXPECT_TRUE(filesIn(recv()).isEmpty());

  // The end of the session applies the registry update and leaves the marker; nothing is started.
  tessel::Notifier n = notifier(true);
  finishUpgrade(flags, app, result(), n);
  // The "S COMM/PORT=COM2" line stored as UPREG.DAT is what finishUpgrade writes into the COMM
  // settings.
  EXPECT_EQ(app.readString(tessel::kComm, "PORT"), "COM2");
  EXPECT_TRUE(QFile::exists(result() + "/" + kUpgradeMarker));
  EXPECT_TRUE(QFile::exists(result() + "/UPAUTO.BAT"));
  // The last two status lines report one registry value changed and ask for the upgrade to be run.
  EXPECT_EQ(sink.lines.mid(sink.lines.size() - 2),
            QStringList({"레지스트리값 변경 성공 [1개]\n", "업그레이드 파일이 수신되었습니다.\nFerrocall에서 업그레이드를 실행하십시요"}));
}

TEST_F(MailboxReceive, DamagedHeadersStopAndKeepTheBatch) {
  const QByteArray good = doc("BANK001", "DOCA", "body\r\n");
  QByteArray damaged = doc("BANK001", "DOCB", "other\r\n");
  // Only the second document's ten-byte mark is damaged, so DOCA is already stored when the pass
  // stops.
  damaged.replace(0, 10, "<<BROKEN>>");
  batch(good + damaged);
  EXPECT_EQ(process(false), kHeaderError);
  EXPECT_EQ(messages.last(), "information: 헤더정보오류[RP] [<<BROKEN>>][1]");
  EXPECT_EQ(read(recv() + "/DOCA"), "body\r\n");
  // The failing pass leaves the whole batch untouched, including the already stored first
  // document.
  EXPECT_EQ(read(recv() + "/EDIBATCH"), good + damaged);

  // Sizes come from the network: anything but ten digits within the batch is a header error.
  const struct {
    const char* name;
    QByteArray bytes;
  } lies[] = {
      {"beyond the batch", "<<NEHEAD>>1N0000000100" + good.mid(22, good.size() - 22 - 6) + "body\r\n"},
      {"huge", "<<NEHEAD>>1N9999999999" + good.mid(22)},
      {"negative", "<<NEHEAD>>1N-000000006" + good.mid(22)},
      {"blank", "<<NEHEAD>>1N          " + good.mid(22)},
      {"compressed size beyond", "<<NEHEAD>>1C00000000060000099999" + good.mid(32)},
      {"second size past the end", good + "<<NEHEAD>>1N0000000007" + good.mid(22, 43) + "x"},
      {"cut after the mark", "<<NEHEAD>>\n"},
      {"cut after the version", "<<NEHEAD>>1\r\n"},
  };
  for (const auto& l : lies) {
    SCOPED_TRACE(l.name);
    messages.clear();
    batch(l.bytes);
    EXPECT_EQ(process(false), kHeaderError);
    // Every size fault gives the same notice prefix naming the mark, whatever the cause.
    EXPECT_TRUE(messages.last().startsWith("information: 헤더정보 File size오류[RP] [<<NEHEAD>>]")) << qPrintable(messages.last());
    EXPECT_TRUE(QFile::exists(recv() + "/EDIBATCH"));
  }

  QFile::remove(recv() + "/EDIBATCH");
  messages.clear();
  // A missing batch and an empty one both give kBatchMissing and the same size-zero notice naming
  // edibatch. The lowercase file name is found as the batch.
  EXPECT_EQ(process(false), kBatchMissing);
  write(recv() + "/edibatch", "");
  EXPECT_EQ(process(false), kBatchMissing);
  EXPECT_EQ(messages.texts("information"),
            QStringList({"수신파일(edibatch) Size가 0입니다.", "수신파일(edibatch) Size가 0입니다."}));
}

TEST_F(MailboxReceive, ADocumentThatCannotBeStoredFailsTheReceiveAndKeepsTheBatch) {
  // The receive folder holds a folder where the second document's file would go.
  const QByteArray bytes = doc("BANK001", "DOCA", "body A\r\n") + doc("BANK001", "DOCB", "body B\r\n");
  // A directory named DOCB makes storing the second document fail in both modes.
  ASSERT_TRUE(QDir().mkpath(recv() + "/DOCB"));
  for (bool append : {false, true}) {
    SCOPED_TRACE(append ? "appending" : "replacing");
    QFile::remove(recv() + "/DOCA");
    batch(bytes);
    EXPECT_EQ(process(append), kCopyFailed);
    // The failure notice carries the AppendProc tag in both the replacing and the appending mode,
    // and the batch stays for a retry.
    EXPECT_TRUE(messages.last().contains("[AppendProc]")) << qPrintable(messages.last());
    EXPECT_EQ(read(recv() + "/EDIBATCH"), bytes);
  }
}

TEST_F(MailboxReceive, NamesFromTheNetworkStayBareFileNames) {
  const QString outside = home.path("escaped");
  // Path parts are stripped, so "../esc" and "..\\x" become esc and x. The upgrade "../UP" becomes
  // UP.UP in the result folder, and nothing is written to home or outside.
  batch(doc("BANK001", "../esc", "a") + doc("BANK001", "..\\x", "b") + doc("UPGRADE", "../UP", "c") +
        doc("BANK001", "doca", "d") + doc("BANK001", "DOCA", "e"));
  write(recv() + "/doca", "old ");
  EXPECT_EQ(process(true), 5);
  EXPECT_EQ(filesIn(recv()), QStringList({"doca", "esc", "x"}));
  // doca and DOCA both append to the existing lowercase file in batch order, giving "old " + "d" +
  // "e".
  EXPECT_EQ(read(recv() + "/doca"), "old de") << "the same name in another case is the same document";
  EXPECT_EQ(filesIn(result()), QStringList({"UP.UP"}));
  EXPECT_FALSE(QFile::exists(home.path("esc")));
  EXPECT_FALSE(QFile::exists(outside));

  batch(doc("BANK001", "..", "a"));
  // A name that is nothing but ".." cannot be reduced to a file name and fails the pass.
  EXPECT_EQ(process(false), kHeaderError);
}

TEST_F(MailboxReceive, ResultListsShowStatusByTheFirstCountCharacter) {
  auto record = [](const char* count, const QByteArray& error) {
    QByteArray r = resultRecordLayout().write({{"DocName", "PAY01"}, {"Form", cp949::encode("텍스트").value()},
                                               {"Partner", "BANK001"}, {"SendTime", "0811051030"},
                                               {"RecvTime", "0811051100"}, {"Count", count}, {"Size", "1234"},
                                               {"Error", error}});
    return r;
  };
  ASSERT_TRUE(resultRecordLayout().isConsistent());
  // The Count values "0" and "00000009" start with 0, while "1" and " 0" do not. One record
  // carries an error, and the last is cut to 60 bytes but is still read as a row.
  write(result() + "/RPTEDI", record("0", "") + record("00000009", "") + record("1", "") + record(" 0", "") +
                                  record("0", cp949::encode("수신거부").value()) + record("2", "").left(60));
  const ResultList list = readResultList(result(), ResultKind::Delivery);
  ASSERT_EQ(list.rows.size(), 6u);
  QStringList statuses;
  for (const ResultRow& r : list.rows) statuses << r.statusText();
  // Only the first Count character decides: a leading 0 is not yet received, anything else is
  // received, and a non-empty Error shows as failed.
  EXPECT_EQ(statuses, QStringList({"미수신", "미수신", "기수신", "기수신", "실패", "기수신"}));
  // The ten-digit time yyMMddhhmm is shown as yy/MM/dd-hh:mm.
  EXPECT_EQ(list.rows[0].sendTime, "08/11/05-10:30");
  EXPECT_EQ(list.rows[0].form, "텍스트");
  EXPECT_EQ(list.rows[0].partner, "BANK001");
  EXPECT_EQ(list.rows[4].error, "수신거부");
  EXPECT_EQ(list.summary(), "배달완료: 2건   수신완료: 3건   배달실패: 1건    총건수: 6건");

  ResultList recvList = list;
  recvList.kind = ResultKind::Receive;
  // The receive summary has no failure group; the failed row still counts in the total of 6.
  EXPECT_EQ(recvList.summary(), "수신대기: 2건   수신완료: 3건   총건수: 6건");
  recvList.lastWrite = QDateTime(QDate(2008, 11, 5), QTime(9, 3, 7));
  EXPECT_EQ(recvList.stampLabel(), "2008년11월 5일 수요일 09:03:07 [현재]");

  // The receive list is read from rptrecv; missing, it yields no rows and a problem text naming
  // the path.
  const ResultList none = readResultList(result(), ResultKind::Receive);
  EXPECT_TRUE(none.rows.empty());
  EXPECT_EQ(none.problem, "해당자료가없습니다.(open:" + result() + "/rptrecv)");
}

TEST_F(MailboxReceive, RegistryUpdateWritesStringsAndIntegersOnly) {
  tessel::Notifier n = notifier();
  // A missing update file is not an error: the result is 1 and no message is shown.
  EXPECT_EQ(applyRegistryUpdate(app, result(), n), 1) << "no file is nothing to do";
  EXPECT_TRUE(messages.log().isEmpty());
  write(result() + "/upreg.dat",
        "S COMM/HOST-IP0=10.1.2.3\r\nI COMM/HOST-PORT0=7400\r\nX COMM/PORT=COM9\r\nS USERINFO/APPTYPECODE=KEX\r\n"
        "S ..\\..\\Other/NAME=v\r\nS broken line\r\n");
  EXPECT_EQ(applyRegistryUpdate(app, result(), n), 1);
  EXPECT_EQ(messages.log(), QStringList({"information: 레지스트리값 변경 성공 [3개]\n"}));
  EXPECT_EQ(app.readString(tessel::kComm, "HOST-IP0"), "10.1.2.3");
  EXPECT_EQ(registry.readInteger(app.key(tessel::kComm), "HOST-PORT0"), 7400);
  EXPECT_EQ(registry.value(app.key(tessel::kComm), "HOST-PORT0")->type, RegValue::Type::Integer);
  EXPECT_FALSE(app.exists(tessel::kComm, "PORT"));
  // Written as APPTYPECODE and read back under AppTypeCode.
  EXPECT_EQ(app.readString(tessel::kUserInfo, "AppTypeCode"), "KEX");
  // The update file is deleted once applied.
  EXPECT_FALSE(QFile::exists(result() + "/upreg.dat"));
}

TEST(MailboxRecords, LayoutsAreConsistentAndRoundTrip) {
  for (const RecordLayout* l : {&envelope::headerLayout(), &envelope::oldHeaderLayout(), &resultRecordLayout()}) {
    QString problem;
    EXPECT_TRUE(l->isConsistent(&problem)) << problem.toStdString();
  }
  envelope::Header h;
  h.type = 'B';
  h.size = 1234;
  h.sender = "EDI0001";
  h.docName = "PAY01";
  h.receivers = {"BANK001", "BANK002"};
  const QByteArray line = envelope::write(h);
  // Fixed-width line: mark, version, type, ten-digit size, a blank ten-byte packed-size field for
  // non-C types, padded sender and name, a three-digit receiver count, padded receivers, CR LF.
  EXPECT_EQ(line, "<<NEHEAD>>1B0000001234          EDI0001   PAY01 002BANK001   BANK002   \r\n");
  const RecordLayout& l = envelope::headerLayout();
  EXPECT_EQ(envelope::parseSize(l.raw(line, "Size")), 1234);
  EXPECT_EQ(l.text(line, "Sender"), "EDI0001");
  EXPECT_EQ(l.text(line, "DocName"), "PAY01");
  EXPECT_EQ(l.text(line, "Count"), "002");
  h.type = 'C';
  h.packedSize = 99;
  // For type C, the 21 bytes from offset 11 are the type letter and two ten-digit sizes: expanded,
  // then packed.
  EXPECT_EQ(envelope::write(h).mid(11, 21), "C00000012340000000099");
  // The trailing semicolon yields no empty receiver.
  EXPECT_EQ(envelope::receiversOf("AAAAAAA;BBBBBBB;"), QList<QByteArray>({"AAAAAAA", "BBBBBBB"}));
  // parseSize takes exactly ten digits; eight digits or a leading plus sign give no value.
  EXPECT_FALSE(envelope::parseSize("12345678"));
  EXPECT_FALSE(envelope::parseSize("+000000001"));
}
