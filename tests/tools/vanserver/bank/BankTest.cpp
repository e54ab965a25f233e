// The bank behind vanserver: it takes every document the client writes (the client's golden
// documents, checked by the bank's own code), answers by its rule, refuses damaged documents,
// and does all of it at once inside a delivery, where the sender sees a refusal in its
// delivery results.
#include "library/protocol/TcpProtocol.h"
#include "tests/library/protocol/ProtocolTestSupport.h"
#include "tests/library/protocol/VanServerProcess.h"
#include "tests/support/TempHome.h"
#include "common/Cp949.h"
#include "tools/vanserver/bank/BankConfig.h"
#include "tools/vanserver/bank/BankDocuments.h"
#include "tools/vanserver/bank/Inject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

namespace {

using namespace van::bank;
using protocol::TcpProtocol;

// Gives gtest a quoted, readable form of a QString for failure messages, such as a refusal text
// that differs from the expected one.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// A golden document of the client's generators, without its envelope header line.
QByteArray goldenBody(const char* name) {
  const QByteArray file = readFile(sourceFolder() + QStringLiteral("/tests/client/documents/outbound/golden/") + QLatin1String(name));
  // The body starts at the byte after the first CR LF, so the golden file's own header line is
  // dropped and only the records remain.
  return file.mid(file.indexOf("\r\n") + 2);
}

QList<QByteArray> lines(const QByteArray& body, int size) {
  QList<QByteArray> out;
  // Cuts the body into consecutive pieces of exactly `size` bytes and drops a shorter remainder;
  // for example, 450 bytes with size 200 gives two pieces, and the last 50 bytes are left out.
  for (qsizetype at = 0; at + size <= body.size(); at += size) out << body.mid(at, size);
  return out;
}

// Each golden transfer document is answered with a parent account, and the answer is then compared
// with the request record by record. The S record gains the account, each D record changes only
// its flag and result code, and every other record must come back byte for byte.
TEST(BankAnswers, TakeEveryDocumentTheClientWritesAndAnswerByTheRule) {
  const struct {
    const char* file;
    Kind kind;
  } cases[] = {{"Tong1_1", Kind::Deposit}, {"Tong21_1", Kind::Withdrawal}, {"Apt_1", Kind::Apartment}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QByteArray body = goldenBody(c.file);
    const Answer a = answerTransfer(body, c.kind, "01100001234567");
    ASSERT_TRUE(a.ok) << a.refusal.toStdString() << ": " << a.detail.toStdString();
    // The answer keeps the request's length, so the records of both can be compared at the same
    // offsets.
    ASSERT_EQ(a.body.size(), body.size());
    // Transfer records are 200 bytes each, with no separator between them.
    const QList<QByteArray> sent = lines(body, 200), answered = lines(a.body, 200);
    int accepted = 0;
    for (int i = 0; i < sent.size(); ++i) {
      const QByteArray& s = sent[i];
      const QByteArray& r = answered[i];
      if (s.startsWith('S')) {
        // On the S record, bytes 41 to 56 take the account padded with two spaces to 16 bytes; the
        // second check makes sure nothing else in that record changed.
        EXPECT_EQ(r.mid(41, 16), QByteArray("01100001234567  "));
        EXPECT_EQ(r.left(41) + r.mid(57), s.left(41) + s.mid(57));
      } else if (s.startsWith('D')) {
        // Only the flag and the result code are the bank's; the rest comes back as it went.
        EXPECT_EQ(r.left(154) + r.mid(159), s.left(154) + s.mid(159));
        // The test's own rule: a D record whose 16-byte field at offset 26, once trimmed, ends in
        // '9' must be refused with "N0101"; every other D record gets "Y0000".
        const bool refused = s.mid(26, 16).trimmed().endsWith('9');
        EXPECT_EQ(r.mid(154, 5), refused ? QByteArray("N0101") : QByteArray("Y0000"));
        accepted += refused ? 0 : 1;
      } else {
        EXPECT_EQ(r, s);
      }
    }
    // The answer's accepted count must equal the number of D records that the rule above did not
    // refuse.
    EXPECT_EQ(a.accepted, accepted);
    EXPECT_GT(a.records, 0);
  }

  // The consent document is made of 100-byte records rather than 200-byte ones.
  const QByteArray consent = goldenBody("Register_1");
  const Answer a = answerConsent(consent);
  ASSERT_TRUE(a.ok) << a.detail.toStdString();
  const QList<QByteArray> sent = lines(consent, 100), answered = lines(a.body, 100);
  // Only the first three bytes of the opening record are replaced, with "S1E"; the rest of it is
  // echoed.
  EXPECT_EQ(answered.front().left(3), QByteArray("S1E"));
  EXPECT_EQ(answered.front().mid(3), sent.front().mid(3));
  // The first and last records are skipped. Each record in between decides refusal by its field at
  // offset 10 and carries the five-byte result at offset 43.
  for (int i = 1; i + 1 < sent.size(); ++i) {
    const bool refused = sent[i].mid(10, 16).trimmed().endsWith('9');
    EXPECT_EQ(answered[i].mid(43, 5), refused ? QByteArray("N0101") : QByteArray("Y0000"));
    EXPECT_EQ(answered[i].left(43) + answered[i].mid(48), sent[i].left(43) + sent[i].mid(48));
  }
  EXPECT_EQ(answered.back(), sent.back());
}

// The record at `index` of a body of 200-byte records, changed in place.
QByteArray changed(QByteArray body, int index, int offset, const QByteArray& bytes) {
  // Overwrites exactly `bytes.size()` bytes at the given offset of record `index`, so the body
  // keeps its length; for example, index 1 and offset 42 start at byte 242.
  body.replace(qsizetype(index) * 200 + offset, bytes.size(), bytes);
  return body;
}

TEST(BankAnswers, RefuseADamagedDocumentAndSayWhy) {
  const QByteArray deposit = goldenBody("Tong1_1");
  // The index of the closing E record; for example, a 1000-byte body gives 4.
  const int last = static_cast<int>(deposit.size() / 200) - 1;
  // The 13-byte amount of the first D record, at offset 42 of record 1.
  const QByteArray firstAmount = deposit.mid(200 + 42, 13);
  QByteArray otherAmount = firstAmount;
  // Flips only the last digit between '0' and '1', so the amount stays numeric but surely differs
  // from the one the check digits were computed for.
  otherAmount[12] = otherAmount[12] == '0' ? '1' : '0';
  // The cases that remove a byte or insert CR LF change record lengths. All the others overwrite a
  // field in place, so only the content, totals and check-digit rules can catch them.
  const struct {
    const char* what;
    QByteArray body;
    Kind kind;
    QString refusal;
  } cases[] = {
      {"a record one byte short", QByteArray(deposit).remove(250, 1), Kind::Deposit, kLengthError},
      {"a line break inside a record", changed(deposit, 1, 100, "\r\n"), Kind::Deposit, kLengthError},
      {"an amount changed after the check digits", changed(deposit, 1, 42, otherAmount), Kind::Deposit, kCheckError},
      {"the E record's count", changed(deposit, last, 8, "0000099"), Kind::Deposit, kTotalsError},
      {"the E record's total", changed(deposit, last, 15, "999999999999999"), Kind::Deposit, kTotalsError},
      {"the file's check digits", changed(deposit, last, 96, deposit.mid(last * 200 + 96, 4) == "0000" ? "0001" : "0000"),
       Kind::Deposit, kCheckError},
      {"a divisor that is no prime", changed(deposit, 0, 37, "1010"), Kind::Deposit, kCheckError},
      {"a gap in the sequence", changed(deposit, 1, 1, "0000005"), Kind::Deposit, kFormatError},
      {"no E record", deposit.left(deposit.size() - 200), Kind::Deposit, kFormatError},
      {"a deposit sent as a withdrawal", deposit, Kind::Withdrawal, kFormatError},
      {"an amount that is no number", changed(deposit, 1, 50, "x"), Kind::Deposit, kFormatError},
      {"an empty document", QByteArray(), Kind::Deposit, kLengthError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // No parent account is passed, because every case must be refused before any answer is built.
    const Answer a = answerTransfer(c.body, c.kind, {});
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.refusal, c.refusal) << a.detail.toStdString();
    EXPECT_FALSE(a.detail.isEmpty());
    EXPECT_TRUE(a.body.isEmpty());
    // Every refusal fits the 15 bytes of a delivery record.
    EXPECT_LE(cp949::encode(a.refusal)->size(), 15);
  }

  QByteArray consent = goldenBody("Register_1");
  const qsizetype end = consent.size() - 100;
  // The consent's closing record starts 100 bytes from the end. Its 7-byte count at offset 8
  // becomes "0000099", which no longer matches the records, so the refusal is kTotalsError.
  consent.replace(end + 8, 7, "0000099");
  EXPECT_EQ(answerConsent(consent).refusal, kTotalsError);
}

// The livestock request is made of CR LF lines rather than fixed records. Each sound D16 line
// gives one answer line, skipped lines are named in the detail, and blank lines are passed over.
TEST(BankAnswers, LivestockRequestIsAnsweredLineByLineInTheReadersPositions) {
  // The client's golden request, one damaged line, a blank line and an account too long for the
  // answer's 13 positions.
  const QByteArray golden =
      readFile(sourceFolder() + QStringLiteral("/tests/client/app/utilities/data/livestock-request.txt"));
  // Appends a line that does not start with D16, an empty line, a 17-character account and a
  // hyphenated account. With the golden's two lines ahead, the damaged line is the third and the
  // long account the fifth, and both must be named in the detail.
  const QByteArray request = golden + "X16123\r\n\r\nD1612345678901234\r\nD16 301-22-333\r\n";
  const Answer a = answerLivestock(request);
  ASSERT_TRUE(a.ok) << a.refusal.toStdString();
  // Three answered lines: the golden's two accounts and the hyphenated one. The damaged line and
  // the account that is too long for 13 positions are left out.
  EXPECT_EQ(a.records, 3);
  EXPECT_EQ(a.body.toStdString(), std::string("D163011234567890 00791234567890 11\r\n"
                                                "D1630199887766   00790199887766 11\r\n"
                                                "D16301-22-333    00790030122333 11\r\n"));
  for (const QByteArray& line : a.body.split('\n')) {
    if (line.isEmpty()) continue;
    // Splitting on '\n' leaves the '\r' on each line, so 35 means 34 visible characters plus CR.
    ASSERT_EQ(line.size(), 35);
    // Positions from 1: old account 4-16, new account 20-31 for bank "11", bank 33-34.
    EXPECT_EQ(line.mid(32, 2), QByteArray("11"));
    // The new account is recomputed from the old one with livestockAccount, which ties the line
    // layout to that function rather than to fixed digits.
    EXPECT_EQ(line.mid(19, 12), livestockAccount(line.mid(3, 13).trimmed()));
  }
  EXPECT_TRUE(a.detail.contains(QStringLiteral("3번째 줄"))) << a.detail.toStdString();
  EXPECT_TRUE(a.detail.contains(QStringLiteral("5번째 줄")));

  // Nothing sound to answer: refused, with a text that fits the delivery record.
  for (const QByteArray& body : {QByteArray(), QByteArray("D16\r\n"), QByteArray("\xb0\xa1\xb3\xaa\r\n")}) {
    const Answer none = answerLivestock(body);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.refusal, kFormatError);
    EXPECT_TRUE(none.body.isEmpty());
  }
}

TEST(BankAnswers, CheckDigitsByLongDivision) {
  // 1025 / 1009 = 1.0158...; a remainder of 0 gives zeros.
  EXPECT_EQ(detailCheck(1025, 1009), QByteArray("0158"));
  // 2018 is exactly 2 × 1009, so the remainder is 0 and the digits are "0000".
  EXPECT_EQ(detailCheck(2018, 1009), QByteArray("0000"));
  // 1 / 3 = 0.3333..., so the first four digits of the fraction are "3333".
  EXPECT_EQ(fileCheck(1, 3), QByteArray("3333"));
  EXPECT_TRUE(isCheckDivisor(1009));
  EXPECT_TRUE(isCheckDivisor(1721));
  // 1011 is 3 × 337, so it is refused as a divisor.
  EXPECT_FALSE(isCheckDivisor(1011));
  EXPECT_FALSE(isCheckDivisor(1723));
}

// ensureFile writes the demo bank file when none exists, and read parses it. The lookups in lower
// case and in upper case both find routes, so neither the receiver nor the outbound name depends
// on case.
TEST(BankConfigFile, DemoBankAndBadLines) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("bank.txt"));
  QString error;
  ASSERT_TRUE(BankConfig::ensureFile(path, &error));
  std::optional<BankConfig> demo = BankConfig::read(path, &error);
  ASSERT_TRUE(demo) << error.toStdString();
  const Route* deposit = demo->outboundRoute("gaonbnk", "to110");
  ASSERT_TRUE(deposit);
  EXPECT_EQ(deposit->inbound, QByteArray("TI110"));
  EXPECT_EQ(deposit->parentAccount, QByteArray("01100001234567"));
  EXPECT_EQ(demo->outboundRoute("GAONBNK", "RG110")->inbound, QByteArray("RI110"));
  EXPECT_EQ(demo->outboundRoute("GAONBNK", "convrq")->inbound, QByteArray("CONVRT"));
  // An earlier demo bank as it was written gains the livestock route; a bank file the operator
  // wrote stays as it is.
  for (const QByteArray& before : {BankConfig::earlierDemoText(), BankConfig::earlierDemoText() + "# mine\n"}) {
    writeFile(path, before);
    ASSERT_TRUE(BankConfig::ensureFile(path, &error));
    EXPECT_EQ(readFile(path), before == BankConfig::earlierDemoText() ? BankConfig::demoText() : before);
  }
  // The earlier demo text has no CONVRQ route, so the route found at the convrq lookup above comes
  // from the upgrade.
  EXPECT_FALSE(BankConfig::earlierDemoText().contains("CONVRQ"));
  EXPECT_EQ(demo->firstOf(Kind::Bankbook)->inbound, QByteArray("HY310"));
  EXPECT_EQ(demo->receivers(), QList<QByteArray>{"GAONBNK"});

  const struct {
    const char* line;
    const char* why;
  } bad[] = {{"GAONBNK deposit TO110", "too few words"},
             {"GAONBANK1 deposit TO110 TI110", "a receiver longer than an envelope holds"},
             {"GAONBNK payroll TO110 TI110", "an unknown kind"},
             {"GAONBNK cms HY1 HY110", "account data with an outbound name"},
             {"GAONBNK deposit TOOLONG1 TI110", "a name longer than six"},
             {"GAONBNK deposit TO110 TI110\nGAONBNK withdrawal TO110 TI210", "a document listed twice"}};
  // Each bad text is written as the whole file. read must fail with an error that starts from the
  // file name and a colon.
  for (const auto& b : bad) {
    SCOPED_TRACE(b.why);
    writeFile(path, QByteArray(b.line) + '\n');
    EXPECT_FALSE(BankConfig::read(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("bank.txt:"))) << error.toStdString();
  }

  // The bank's receivers become users of the server, once.
  const QString users = dir.filePath(QStringLiteral("users.txt"));
  writeFile(users, "DEMO001 demo1234");
  // Called twice on purpose: GAONBNK must be added only once, and the existing DEMO001 line must
  // stay first, now ending in a newline that the file did not have.
  ASSERT_TRUE(ensureBankUsers(users, *demo, &error));
  ASSERT_TRUE(ensureBankUsers(users, *demo, &error));
  const QByteArray text = readFile(users);
  EXPECT_TRUE(text.startsWith("DEMO001 demo1234\n"));
  EXPECT_EQ(text.count("GAONBNK "), 1);
}

// With a count of 4, each generated document has six lines: S, four D records and E, each of the
// stated length plus CR LF.
TEST(BankInject, GeneratedDocumentsHaveTheirLineLengths) {
  AccountDocument d;
  d.date = QDate(2024, 5, 17);
  d.time = QTime(9, 30, 0);
  d.count = 4;
  const struct {
    const char* what;
    QByteArray body;
    int length;
  } cases[] = {{"cms", cmsDocument(d), 78}, {"notes", notesDocument(d), 158}, {"bankbook", bankbookDocument(d), 198}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each line is the length plus 2 for CR LF; for cms that is 78 + 2 = 80 bytes, so six lines
    // make 480 bytes.
    const QList<QByteArray> l = lines(c.body, c.length + 2);
    ASSERT_EQ(l.size() * (c.length + 2), c.body.size());
    ASSERT_EQ(l.size(), 6);
    for (const QByteArray& line : l) EXPECT_TRUE(line.endsWith("\r\n"));
    EXPECT_EQ(l.front().left(1) + l[1].left(1) + l.back().left(1), QByteArray("SDE"));
    // The E record's count at offset 1 is "00006", the number of all lines including S and E, not
    // the 4 D records.
    EXPECT_EQ(l.back().mid(1, 5), QByteArray("00006"));
    EXPECT_TRUE(cp949::decode(c.body).has_value());
  }
}

// The bank inside a running server, as customers meet it.
class BankServer : public ::testing::Test {
 protected:
  // Starts the vanserver binary on the temporary data folder and shows its errors if it fails to
  // start.
  void SetUp() override { ASSERT_TRUE(van_.start()) << van_.errors().toStdString(); }

  // Sends one document under `name` to the bank; the library's result.
  int send(const QByteArray& name, const QByteArray& body) {
    ClientSide side(van_.port(), QStringLiteral("DEMO001"), QStringLiteral("demo1234"));
    writeFile(side.out() + QStringLiteral("/SENDFILE.TMP"), envelope('N', body.size(), "DEMO001", name, {"GAONBNK"}) + body);
    RecordingHooks hooks;
    return TcpProtocol(side.settings, hooks).sendFile(QStringLiteral("SENDFILE.TMP"));
  }
  // What waits for DEMO001, and its delivery list.
  QByteArray receive() {
    ClientSide side(van_.port(), QStringLiteral("DEMO001"), QStringLiteral("demo1234"));
    RecordingHooks hooks;
    protocol::ReceiveConditions c;
    c.status = QStringLiteral("S1");
    const int r = TcpProtocol(side.settings, hooks).receiveMessages(c);
    // The mailbox content is read only when the receive returned 0; otherwise the result is empty,
    // which is what the tests check for "no answer".
    return r == 0 ? readFile(side.receive() + QStringLiteral("/EDIBATCH")) : QByteArray();
  }
  QByteArray deliveries() {
    ClientSide side(van_.port(), QStringLiteral("DEMO001"), QStringLiteral("demo1234"));
    RecordingHooks hooks;
    protocol::ReceiveConditions c;
    c.status = QStringLiteral("S2");
    TcpProtocol(side.settings, hooks).receiveDeliveryList(c);
    // RPTEDI is read whatever the receive returned.
    return readFile(side.result() + QStringLiteral("/RPTEDI"));
  }

  // data_ is declared before van_, so the folder exists when van_ is built with its path, and van_
  // is destroyed before the folder is removed.
  QTemporaryDir data_;
  VanServerProcess van_{binFolder() + QStringLiteral("/vanserver"), data_.path()};
};

TEST_F(BankServer, AnswersAtOnceAndRefusesWithADeliveryError) {
  const QByteArray body = goldenBody("Tong1_1");
  ASSERT_EQ(send("TO110", body), 0);
  const QByteArray waiting = receive();
  // The expected answer is computed by the same function the server uses, so this test checks
  // delivery and envelope rather than the answering rule.
  const QByteArray expected = answerTransfer(body, Kind::Deposit, "01100001234567").body;
  // endsWith is used because the mailbox content begins with the answer's header line.
  ASSERT_TRUE(waiting.endsWith(expected)) << waiting.left(200).toStdString();
  // The answer's envelope: from the bank, under the inbound name, to the sender.
  EXPECT_EQ(waiting.mid(32, 10), QByteArray("GAONBNK   "));
  EXPECT_EQ(waiting.mid(42, 6), QByteArray("TI110 "));
  EXPECT_TRUE(deliveries().contains("TO110"));
  // So far no check error appears in the delivery list, so the refusal found later comes from the
  // damaged upload.
  EXPECT_FALSE(deliveries().contains(*cp949::encode(kCheckError)));

  // A damaged document goes to the bank but gets no answer; its delivery record says why. A
  // document the bank does not know likewise.
  const qsizetype end = body.size() - 200;
  // Changes the E record's check digits at offset 96 between "0000" and "0001", the same damage as
  // in the refusal test, so the bank refuses with kCheckError.
  ASSERT_EQ(send("TO110", QByteArray(body).replace(end + 96, 4, body.mid(end + 96, 4) == "0000" ? "0001" : "0000")), 0);
  // ZZ999 is a name the demo bank has no route for, so its delivery record carries the
  // unregistered-document text checked below.
  ASSERT_EQ(send("ZZ999", body), 0);
  EXPECT_TRUE(receive().isEmpty());
  const QByteArray list = deliveries();
  EXPECT_TRUE(list.contains(*cp949::encode(kCheckError))) << list.toStdString();
  EXPECT_TRUE(list.contains(*cp949::encode(QStringLiteral("미등록문서"))));
}

TEST_F(BankServer, InjectPutsAccountDataAndNoticesIntoAMailbox) {
  // Runs "vanserver inject" as its own process on the same data folder and returns its exit code
  // together with its error output.
  auto inject = [&](const QStringList& args) {
    QProcess p;
    p.start(binFolder() + QStringLiteral("/vanserver"), QStringList{QStringLiteral("inject")} + args);
    p.waitForFinished(30000);
    return std::make_pair(p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError()));
  };
  EXPECT_EQ(inject({"cms", "DEMO001", "--data", data_.path(), "--count", "2", "--date", "20240517"}).first, 0);
  // The user is given in lower case here, and the expected exit code of 0 shows the ID is still
  // found.
  EXPECT_EQ(inject({"notice", "demo001", "--data", data_.path(), "--text", QStringLiteral("점검 안내")}).first, 0);
  // Refusals: an unknown user, a kind the bank answers but does not send, a bad option.
  EXPECT_EQ(inject({"cms", "NOBODY", "--data", data_.path()}).first, 1);
  // The tests expect exit code 1 for an unknown user and 2 for a kind that cannot be injected or a
  // bad option.
  EXPECT_EQ(inject({"deposit", "DEMO001", "--data", data_.path()}).first, 2);
  EXPECT_EQ(inject({"cms", "DEMO001", "--data", data_.path(), "--count", "0"}).first, 2);

  const QByteArray waiting = receive();
  const qsizetype notice = waiting.indexOf("INFOR");
  ASSERT_GT(notice, 0);
  // The mailbox begins with the cms document, whose header carries the name HY110 at offset 42.
  EXPECT_EQ(waiting.mid(42, 6), QByteArray("HY110 "));
  // Ten bytes before "INFOR" lies the notice header's 10-byte sender field, so the notice comes
  // from "UPGRADE" under the name "INFOR".
  EXPECT_EQ(waiting.mid(notice - 10, 7), QByteArray("UPGRADE"));
  EXPECT_TRUE(waiting.contains(*cp949::encode(QStringLiteral("점검 안내"))));
  // Two D lines, matching "--count 2" of the cms document.
  EXPECT_EQ(waiting.count("\r\nD"), 2);
}

}  // namespace
