/*
 * Drives the dialog logic classes against the fixture's private registry and its scripted
 * messages. Each test builds a logic object from the fixture's app and messages, then changes
 * public fields or setters the way a dialog would. It then calls accept, add or a similar action
 * and checks two things: the information texts that messages recorded, and the values read back
 * from the registry sections. FakeDialup replaces the dial-up platform, so device lists and modem
 * searches give the same result on every run. A refused action returns false and, where a Field
 * pointer is passed, names the field the dialog should focus.
 */
#include <QDate>

#include "common/Cp949.h"

#include "library/config/HeaderRegistrations.h"
#include "library/config/Passwords.h"
#include "library/config/ServerKeys.h"
#include "library/config/dialogs/ConnectionSetupLogic.h"
#include "library/config/dialogs/EnvSetupLogic.h"
#include "library/config/dialogs/HeaderSetupLogic.h"
#include "library/config/dialogs/ViewerLogic.h"
#include "tests/library/config/LibraryFixture.h"

using namespace tessel;

namespace {

class FakeDialup final : public Dialup {
 public:
  bool networkingAvailable() const override { return true; }
  QStringList modemDevices() const override { return devices; }
  std::optional<int> searchModem(const comm::ModemSettings&, const std::function<void(const QString&)>& label) override {
    for (int port = 1; port <= 9; ++port) {
      label(QStringLiteral("COM%1 찾기중...").arg(port));
      if (port == answering) return port;
    }
    return std::nullopt;
  }
  QStringList devices;
  int answering = 0;
};

}  // namespace

// Empty subclass so the shared fixture can be used with TEST_F under this suite name.
class LibraryDialogLogic : public LibraryFixture {};

// The first accept stops at the receive folder, which was never created, and reports it through
// focus. After that is fixed, the Header option is still refused because no header registration
// exists yet. Both refusals add information texts, and the user-info key stays absent until accept
// passes.
TEST_F(LibraryDialogLogic, EnvSetupChecksFoldersAndRegistrationsThenWritesEverything) {
  EnvSetupLogic env(app, messages, false);
  EXPECT_EQ(EnvSetupLogic::title(), "사용자 환경설정 V2.1.1.4 [2114]");
  EXPECT_EQ(env.comType(), comm::Internet) << "absent counts as internet in the dialogs";
  env.setLoginId("edi0001x");
  env.setPassword("pw.1");
  env.settings().sendDir = send();
  env.settings().recvDir = home.path("Nowhere");
  env.settings().resultDir = result();

  // Value-initialised so the test can see that accept sets it.
  EnvSetupLogic::Field focus{};
  EXPECT_FALSE(env.accept(&focus));
  EXPECT_EQ(focus, EnvSetupLogic::Field::RecvDir);
  env.settings().recvDir = recv();
  env.setOption(Option::Header, true);
  EXPECT_FALSE(env.accept(&focus));
  EXPECT_EQ(messages.texts("information"), QStringList({"존재하지않는 Directory 설정 입니다.", "헤더생성정보를 설정 하십시요."}));
  EXPECT_FALSE(registry.keyExists(app.key(kUserInfo))) << "nothing written before 확인 passes";

  // One header registration satisfies the Header option, so the next accept can pass.
  writeHeaderRegistrations(app, {{"PAY.TXT", false, "PAY01", "AAAAAAA;"}});
  env.setComType(comm::Modem);
  ASSERT_TRUE(env.accept(&focus));
  const UserSettings stored = UserSettings::read(app);
  // The login id is stored upper-cased, while the password keeps its case.
  EXPECT_EQ(stored.loginId, "EDI0001X");
  EXPECT_EQ(stored.password, "pw.1");
  EXPECT_TRUE(stored.option(Option::Header));
  EXPECT_EQ(app.readInt(kUserInfo, "DELETECHECK", -1), 0) << "every option is written";
  EXPECT_EQ(app.readInt(kComm, "COM-TYPE", -1), comm::Modem);
}

// connectionLine summarises the stored settings for the chosen connection type. With nothing
// stored, all three types give the same placeholder text.
TEST_F(LibraryDialogLogic, EnvSetupConnectionLineAndDependentOptions) {
  EnvSetupLogic env(app, messages, false);
  for (int type : {comm::Internet, comm::Ppp, comm::Modem}) {
    env.setComType(type);
    EXPECT_EQ(env.connectionLine(), "설정된 정보가 없습니다.") << type;
  }
  // HOST-NAME 1 selects the second name that LanSetupLogic::entries lists, which is the host shown
  // in the expected lines. Speed is never written here, so the modem line shows 9600 without it
  // being stored.
  app.writeInt(kComm, "HOST-NAME", 1);
  app.writeInt(kComm, "PPP-SCRIPT", 0);
  app.writeString(kComm, "PPP-NUM0", "01435");
  app.writeString(kComm, "PORT", "COM3");
  const struct {
    int type;
    const char* line;
  } lines[] = {{comm::Internet, "호스트:Dar-ADU"},
               {comm::Ppp, "스크립트:타비르EDI, 연결:01435, 호스트:Dar-ADU"},
               {comm::Modem, "Port:COM3, Connect:01435망, Speed:9600"}};
  for (const auto& l : lines) {
    env.setComType(l.type);
    EXPECT_EQ(env.connectionLine(), l.line);
  }

  // TryModem is enabled only for PPP here, and checking it adds a reminder message.
  env.setComType(comm::Internet);
  EXPECT_FALSE(env.optionEnabled(Option::TryModem));
  env.setComType(comm::Ppp);
  EXPECT_TRUE(env.optionEnabled(Option::TryModem));
  env.setOption(Option::TryModem, true);
  EXPECT_EQ(messages.last(), "information: 모뎀접속 정보가 설정되어 있는지 확인하십시요.");

  // MouseFix needs both MOUSEFIXENABLE set and the third constructor argument true. Even then it
  // is enabled only while WndTop is checked, and checking it adds a warning message.
  EXPECT_FALSE(env.optionVisible(Option::MouseFix)) << "MOUSEFIXENABLE is off";
  app.writeInt(kUserInfo, "MOUSEFIXENABLE", 1);
  EnvSetupLogic top(app, messages, true);
  EXPECT_TRUE(top.optionVisible(Option::MouseFix));
  EXPECT_FALSE(top.optionEnabled(Option::MouseFix)) << "only while 항상위 is checked";
  top.setOption(Option::WndTop, true);
  EXPECT_TRUE(top.optionEnabled(Option::MouseFix));
  top.setOption(Option::MouseFix, true);
  EXPECT_EQ(messages.last(), "information: 송수신간 마우스 포인터를 다이얼로그박스 밖으로 이동할수 없게 됩니다.");
  EXPECT_FALSE(EnvSetupLogic(app, messages, false).optionVisible(Option::MouseFix)) << "not top-most";
}

// The LAN dialog starts from its factory values, and selecting entry 1 switches the port to that
// entry's value. accept checks port, then timeout, then address, and stops at the first empty one;
// each refusal adds its own message.
TEST_F(LibraryDialogLogic, LanSetupShowsFactoryValuesAndChecksInOrder) {
  LanSetupLogic lan(app, messages);
  EXPECT_EQ(lan.entries(), QStringList({"타비르EDI", "Dar-ADU"}));
  EXPECT_EQ(lan.address, "127.0.0.1");
  EXPECT_EQ(lan.port, "7324");
  EXPECT_EQ(lan.timeout, "120");
  lan.selectEntry(1);
  EXPECT_EQ(lan.port, "7334");

  lan.address.clear();
  lan.port.clear();
  lan.timeout.clear();
  LanSetupLogic::Field focus{};
  EXPECT_FALSE(lan.accept(&focus));
  EXPECT_EQ(focus, LanSetupLogic::Field::Port);
  lan.port = "9000";
  EXPECT_FALSE(lan.accept(&focus));
  EXPECT_EQ(focus, LanSetupLogic::Field::Timeout);
  lan.timeout = "60";
  EXPECT_FALSE(lan.accept(&focus));
  EXPECT_EQ(focus, LanSetupLogic::Field::Address);
  EXPECT_EQ(messages.texts("information"),
            QStringList({"접속할 포트를 입력하십시요!!", "대기시간을 입력하십시요!!", "접속할 IP를 입력하십시요!!"}));

  // restoreFactory writes the factory timeout into the registry and reloads the fields. That
  // resets the port from 9000 to entry 1's 7334, which is the value accept later stores.
  lan.restoreFactory();
  EXPECT_EQ(app.readString(kComm, "HOST-TIMEOUTDEF1"), "180");
  EXPECT_EQ(lan.timeout, "180");
  lan.address = " 10.0.0.7 ";
  // accept trims the address and writes only the keys of the selected entry (index 1), so HOST-IP0
  // stays absent.
  ASSERT_TRUE(lan.accept());
  EXPECT_EQ(app.readInt(kComm, "HOST-NAME", -1), 1);
  EXPECT_EQ(app.readString(kComm, "HOST-IP1"), "10.0.0.7");
  EXPECT_EQ(app.readString(kComm, "HOST-PORT1"), "7334");
  EXPECT_FALSE(app.exists(kComm, "HOST-IP0"));
}

// A server that came back with another key is trusted again only when the user says so on 확인;
// the question shows both keys and defaults to No.
TEST_F(LibraryDialogLogic, LanSetupAcceptsAChangedServerKeyOnlyWhenAskedTo) {
  ServerKeys keys(app);
  // serverName trims and lower-cases the host and appends the port after a colon.
  const QString server = serverName(QStringLiteral(" EDI.Example "), 7324);
  EXPECT_EQ(server, QStringLiteral("edi.example:7324"));
  // pin sets the trusted key; offer records a different key the server sent, which the next accept
  // asks about.
  keys.pin(server, QStringLiteral("AAAA"));
  keys.offer(server, QStringLiteral("BBBB"));
  LanSetupLogic lan(app, messages);
  lan.address = QStringLiteral("edi.example");
  lan.port = QStringLiteral("7324");

  // Answering No still lets accept save the dialog, but the pinned key stays as it was.
  messages.answerNo();
  ASSERT_TRUE(lan.accept());
  ASSERT_EQ(messages.log().size(), 1);
  EXPECT_TRUE(messages.log()[0].startsWith(QStringLiteral("confirm(No): 서버(edi.example:7324)가 저장된 키와 다른 암호화 키를 보냈습니다.\n저장된 키: AAAA\n새 키:     BBBB\n")))
      << messages.log()[0].toStdString();
  EXPECT_EQ(keys.pinned(server), QStringLiteral("AAAA"));

  messages.clear();
  // Yes replaces the pinned key with the offered one and clears the offer.
  messages.answerYes();
  ASSERT_TRUE(lan.accept());
  EXPECT_EQ(messages.texts("information"), QStringList{"새 서버 키를 저장했습니다."});
  EXPECT_EQ(keys.pinned(server), QStringLiteral("BBBB"));
  EXPECT_TRUE(keys.offered(server).isEmpty());

  // Nothing offered: 확인 asks nothing.
  messages.clear();
  ASSERT_TRUE(lan.accept());
  EXPECT_TRUE(messages.log().isEmpty());
}

// storedId and storedPassword hold scrambled values, so they are compared through pppUnscramble.
// Each script entry presets its own pair.
TEST_F(LibraryDialogLogic, PppSetupPresetsCredentialsAndSaysWhatIsMissing) {
  NoDialup none;
  PppSetupLogic ppp(app, messages, none);
  EXPECT_EQ(pppUnscramble(ppp.storedId), "mafe");
  EXPECT_EQ(pppUnscramble(ppp.storedPassword), "tanrimes");
  EXPECT_EQ(ppp.number(), comm::accessNumber(1));
  ppp.selectScriptEntry(1);
  EXPECT_EQ(pppUnscramble(ppp.storedId), "kobu");
  EXPECT_EQ(pppUnscramble(ppp.storedPassword), "kobu");
  // With NoDialup, announceMissing reports missing networking. With a FakeDialup that has no
  // devices, it reports the missing modem instead, which gives exactly the two texts below.
  ppp.announceMissing();
  EXPECT_FALSE(ppp.modemSetupEnabled());
  FakeDialup noModem;
  PppSetupLogic(app, messages, noModem).announceMissing();
  EXPECT_EQ(messages.texts("information"),
            QStringList({"전화접속 네트워크가 설정되어 있지 않습니다.\n먼저 전화접속 네트워크를 설치하시기 바랍니다.",
                         "모뎀이 설치되어 있지 않습니다.\n먼저 모뎀을 설치하시기 바랍니다."}));
  messages.clear();

  // setNumber keeps only the digits: "0-14 36a" becomes "01436".
  ppp.setNumber("0-14 36a");
  EXPECT_EQ(ppp.number(), "01436");
  ppp.setNumber("");
  PppSetupLogic::Field focus{};
  EXPECT_FALSE(ppp.accept(&focus));
  EXPECT_EQ(focus, PppSetupLogic::Field::Number);
  EXPECT_EQ(messages.last(), "information: 접속할 번호를 입력하십시요!!");
  ppp.setNumber("01436");
  // accept stores the number and the scrambled id under script index 1. PPP-HOSTID0 keeps the
  // value reloaded from the registry.
  app.writeString(kComm, "PPP-HOSTID0", "HOST0");
  ppp.reloadHostId();
  ASSERT_TRUE(ppp.accept());
  EXPECT_EQ(app.readInt(kComm, "PPP-SCRIPT", -1), 1);
  EXPECT_EQ(pppUnscramble(app.readString(kComm, "PPP-ID1")), "kobu");
  EXPECT_EQ(app.readString(kComm, "PPP-NUM1"), "01436");
  EXPECT_EQ(app.readString(kComm, "PPP-HOSTID0"), "HOST0");
}

TEST_F(LibraryDialogLogic, ModemDialogs) {
  NoDialup none;
  // With no devices, the list shows one placeholder item and is disabled, and accept refuses.
  ModemDeviceLogic noDevice(app, messages, none);
  EXPECT_EQ(noDevice.items(), QStringList({"설치된 장치가 없습니다."}));
  EXPECT_FALSE(noDevice.listEnabled());
  EXPECT_FALSE(noDevice.accept());
  EXPECT_EQ(messages.last(), "information: 접속할 장치를 선택하십시요!!");

  FakeDialup dialup;
  dialup.devices = {"Modem A", "Modem B"};
  ModemDeviceLogic device(app, messages, dialup);
  EXPECT_EQ(device.extNumber, "9");
  device.selected = 1;
  device.extUse = false;
  ASSERT_TRUE(device.accept());
  EXPECT_EQ(app.readString(kComm, "MODEM-DEVICE"), "Modem B");
  // The "x" default tells an absent key apart from one written empty.
  EXPECT_EQ(app.readString(kComm, "MODEM-EXTNUM", "x"), "") << "empty while 사용 is off";

  QStringList labels;
  ModemSetupLogic noModem(app, messages, none);
  // NoDialup finds no modem, so only the not-found message is checked.
  noModem.searchModem([&](const QString& l) { labels << l; });
  EXPECT_EQ(messages.last(), "information: 모뎀을 찾을수 없습니다.");
  dialup.answering = 2;
  ModemSetupLogic modem(app, messages, dialup);
  labels.clear();
  modem.searchModem([&](const QString& l) { labels << l; });
  // The labels are a generic one first, then the fake's per-port labels up to the answering port,
  // and finally an empty string.
  EXPECT_EQ(labels, QStringList({"모뎀 찾기중...", "COM1 찾기중...", "COM2 찾기중...", ""}));
  EXPECT_EQ(messages.last(), "information: COM2 에서 모뎀을 찾았습니다.");
  EXPECT_EQ(modem.values.port, "COM2");
  modem.values.phone2.clear();
  ModemSetupLogic::Field focus{};
  EXPECT_FALSE(modem.accept(&focus));
  EXPECT_EQ(focus, ModemSetupLogic::Field::Phone2);
  EXPECT_EQ(messages.last(), "information: 접속할 전화번호를 선택하십시요!!");
  modem.values.phone2 = "9,01436";
  ASSERT_TRUE(modem.accept());
  EXPECT_EQ(app.readString(kComm, "PORT"), "COM2");
  EXPECT_EQ(app.readString(kComm, "PHONE2"), "9,01436");
}

// Each refused row fails add with its own message. The receiver list must be 7-character IDs, each
// ended by ';'. So "AAAAAAAA;" gets the length message, while "AAAAAAA;BBBBBBB" (last ID
// unterminated) and "AAAAAAAA" get the format message.
TEST_F(LibraryDialogLogic, HeaderRegistrationChecksEachEntry) {
  HeaderSetupLogic h(app, messages);
  const struct {
    const char* file;
    const char* doc;
    const char* receivers;
    const char* message;
  } refused[] = {
      {"", "PAY01", "AAAAAAA;", "파일명을 입력하십시요."},
      {"PAY.TXT", "", "AAAAAAA;", "문서명을 입력하십시요."},
      {"PAY.TXT", "PAY01", "", "수신인을 입력하십시요."},
      {"PAY.TXT", "PAY01", "AAAAAAAA;", "1개 수신자는 7자리 입니다."},
      {"PAY.TXT", "PAY01", "AAAAAAA;BBBBBBB",
       "1개 수신자는 7자리이며\n각 수신자는 [;]표시로 구분되어져야 합니다.[예:testID1;testID2;]"},
      {"PAY.TXT", "PAY01", "AAAAAAAA", "1개 수신자는 7자리이며\n각 수신자는 [;]표시로 구분되어져야 합니다.[예:testID1;testID2;]"},
  };
  for (const auto& r : refused) {
    h.fields = {r.file, false, r.doc, r.receivers};
    EXPECT_FALSE(h.add());
    EXPECT_EQ(messages.last(), QStringLiteral("information: ") + r.message) << r.receivers;
  }
  // 1000 well-formed receivers exceed the 999 limit.
  h.fields = {"PAY.TXT", false, "PAY01", QString("AAAAAAA;").repeated(1000)};
  EXPECT_FALSE(h.add());
  EXPECT_EQ(messages.last(), "information: 수신자는 999개를 초과할수 없습니다.");

  h.fields = {"PAY.TXT", false, "PAY01", "testID1;testID2;"};
  ASSERT_TRUE(h.add());
  h.fields = {"IMG.BIN", true, "IMG", "testID3;"};
  ASSERT_TRUE(h.add());
  // After add, selected points at the entry just added.
  EXPECT_EQ(h.selected, 1);
  // Duplicates are found by file name without regard to case, so "pay.txt" clashes with "PAY.TXT".
  h.fields = {"pay.txt", false, "X", "testID1;"};
  EXPECT_FALSE(h.add());
  EXPECT_EQ(messages.last(), "information: 자료가 중복됩니다.");
  EXPECT_EQ(h.lines(), QStringList({"PAY.TXT      Text   PAY01 testID1;testID2;", "IMG.BIN      Binary IMG   testID3;"}));
  h.selected = -1;
  EXPECT_FALSE(h.removeSelected());
  EXPECT_EQ(messages.last(), "information: 삭제할 자료를 선택하십시요!!");

  ASSERT_TRUE(h.accept());
  EXPECT_EQ(app.readInt(kHeaderInfo, "COUNT", 0), 2);
  // Stored names are padded with spaces: the file name to 12 characters and the document name as
  // shown. TYPE is 1 for a binary entry.
  EXPECT_EQ(app.readString(kHeaderInfo, "FILENAME0"), "PAY.TXT     ");
  EXPECT_EQ(app.readString(kHeaderInfo, "DOCNAME1"), "IMG  ");
  EXPECT_EQ(app.readInt(kHeaderInfo, "TYPE1", 0), 1);
  h.select(0);
  ASSERT_TRUE(h.removeSelected());
  ASSERT_TRUE(h.accept());
  EXPECT_EQ(app.readInt(kHeaderInfo, "COUNT", 0), 1);
  // accept rewrites the whole section, so the entry that was removed leaves no stale index-1 keys.
  EXPECT_FALSE(app.exists(kHeaderInfo, "FILENAME1")) << "the section is rewritten";
  EXPECT_EQ(readHeaderRegistrations(app).front().fileName, "IMG.BIN");
}

TEST_F(LibraryDialogLogic, PasswordPromptForgivesThreeMistakes) {
  PasswordPromptLogic p("secret", messages);
  // Three wrong answers each return TryAgain with a message. The fourth attempt gives up even
  // though "secret " differs from the password only by a trailing space.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p.submit("wrong"), PasswordPromptLogic::Outcome::TryAgain);
  EXPECT_EQ(p.submit("secret "), PasswordPromptLogic::Outcome::GiveUp);
  EXPECT_EQ(messages.texts("information"),
            QStringList({"암호가 잘못되었습니다. 다시 입력하십시오", "암호가 잘못되었습니다. 다시 입력하십시오",
                         "암호가 잘못되었습니다. 다시 입력하십시오", "암호입력횟수를 초과하여 종료합니다."}));
  EXPECT_EQ(PasswordPromptLogic("secret", messages).submit("secret"), PasswordPromptLogic::Outcome::Accepted);
}

TEST_F(LibraryDialogLogic, TextViewerReadsTheFixedFilesWithoutRegardToCase) {
  // With no notice file present, load fails and reports that there is nothing to show.
  TextViewerLogic notice(TextViewerLogic::Mode::Notice, result());
  EXPECT_FALSE(notice.load(messages));
  EXPECT_EQ(messages.last(), "information: 내역이 없습니다.");
  write(result() + "/NOTICE.INF", cp949::encode("공지\t내용\r\n둘째 줄\r\n").value());
  TextViewerLogic again(TextViewerLogic::Mode::Notice, result());
  ASSERT_TRUE(again.load(messages));
  // The file is read as CP949 and split at CRLF. The tab comes out as four spaces here.
  EXPECT_EQ(again.lines(), QStringList({"공지    내용", "둘째 줄"}));
  // The notice title ignores its argument, while the error-log title returns it unchanged.
  EXPECT_EQ(again.title("x"), "공지사항");
  EXPECT_EQ(again.heading(), "공지사항은 다음과 같습니다. !!");
  TextViewerLogic errors(TextViewerLogic::Mode::ErrorLog, result());
  EXPECT_EQ(errors.title("송신"), "송신");
  EXPECT_TRUE(errors.path().endsWith("/error.Log"));
}

TEST_F(LibraryDialogLogic, HistoryListAgesOutDatedLogsOnly) {
  // Only names made of an eight-digit date plus ".log" are aged. 20071104 is more than a year
  // before 2008-11-05 and is deleted, while 20071105 is exactly a year old and kept. The .txt file
  // is not listed.
  for (const char* name : {"20071104.log", "20071105.log", "20081105.log", "notes.log", "1.log", "20071101.txt"})
    write(result() + "/" + name, "x");
  HistoryListLogic list(result(), messages);
  list.refresh(QDate(2008, 11, 5));
  EXPECT_EQ(list.files(), QStringList({"1.log", "20071105.log", "20081105.log", "notes.log"}));
  EXPECT_FALSE(QFile::exists(result() + "/20071104.log"));
  // After refresh, current is the index of the last listed file.
  EXPECT_EQ(list.current, 3);
  EXPECT_TRUE(list.viewPath(-1).isEmpty());
  EXPECT_EQ(messages.last(), "information: 조회할 내역을 선택하십시요!!");
  EXPECT_FALSE(list.remove({}, QDate(2008, 11, 5)));
  EXPECT_EQ(messages.last(), "information: 삭제할 내역을 선택하십시요!!");
  // Indexes 1 and 2 are the two dated logs that remain, so only the undated names are left.
  ASSERT_TRUE(list.remove({1, 2}, QDate(2008, 11, 5)));
  EXPECT_EQ(list.files(), QStringList({"1.log", "notes.log"}));
}

TEST_F(LibraryDialogLogic, AFailedWriteIsSaidAndKeepsTheDialogOpen) {
  // A plain file occupies the registry's folder path, so the store cannot be written and accept
  // must fail with one error text.
  write(home.path("blocker"), "a file where the store's folder should be");
  Registry broken(home.path("blocker/registry.ini"));
  TesselApp brokenApp(broken, "FbTarn.exe");
  LanSetupLogic lan(brokenApp, messages);
  EXPECT_FALSE(lan.accept());
  ASSERT_EQ(messages.texts("error").size(), 1);
  EXPECT_FALSE(messages.texts("error").front().isEmpty());
}
