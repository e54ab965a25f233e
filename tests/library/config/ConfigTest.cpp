/*
 * Exercises the library's configuration layer directly on a fixture registry: key binding and
 * defaults, modem port numbers and devices, folder and file-name rules, both password scrambles,
 * transport loading, and where notices and log lines end up. The tests share the fixture's `app`
 * settings, `messages` recorder, `sink` status lines and session `log`, and several check their
 * state in sequence, so the order of calls within a test matters. Table-driven cases pair each
 * input with its expected output.
 */
#include <QDate>

#include "common/ScrambleKey.h"
#include "library/config/Dialup.h"
#include "library/config/FileNames.h"
#include "library/config/Passwords.h"
#include "library/config/Settings.h"
#include "library/config/Transport.h"
#include "tests/library/config/LibraryFixture.h"

using namespace tessel;

class LibraryConfig : public LibraryFixture {};

TEST_F(LibraryConfig, BindsToTheCallersKeyAndReadsDefaults) {
  EXPECT_EQ(app.key(kUserInfo), "Software\\FbTarn.exe\\TESSEL32\\USERINFO");
  // The value is a padded decimal string, and `readInt` trims and parses it to 1.
  registry.setString("Software\\FbTarn.exe\\TESSEL32\\COMM", "HOST-NAME", " 1 ");
  registry.setInteger("Software\\FbTarn.exe\\TESSEL32\\USERINFO", "MessageCheck", 1);
  EXPECT_EQ(app.readInt(kComm, "HOST-NAME", -1), 1) << "a decimal string reads as an integer";

  // MessageCheck is stored in mixed case but is found as the Message option, while the unset
  // Delete option reads false.
  const UserSettings user = UserSettings::read(app);
  EXPECT_TRUE(user.option(Option::Message)) << "value names match without regard to case";
  EXPECT_FALSE(user.option(Option::Delete));
  EXPECT_TRUE(user.loginId.isEmpty());

  // With no COMM values stored, each modem field reads its built-in default.
  const comm::ModemSettings m = comm::ModemSettings::read(app);
  EXPECT_EQ(m.port, "COM1");
  EXPECT_EQ(m.protocol, "Zmodem");
  EXPECT_EQ(m.speed, "9600");
  EXPECT_EQ(m.modemInit, "at&c1x3m3l3");
  EXPECT_EQ(m.connect1, comm::accessNumber(1) + "망");
  EXPECT_EQ(m.phone2, "9," + comm::accessNumber(1));
}

TEST_F(LibraryConfig, APortIsItsFourthCharacterOnTheDeviceItStandsFor) {
  const struct {
    const char* port;
    int number;
  } cases[] = {{"COM1", 1}, {"COM3", 3}, {"COM10", 1}, {"COM9", 9}, {"COM0", 0}, {"COM", 0}, {"", 0}, {"LPT2", 2}};
  for (const auto& c : cases) EXPECT_EQ(comm::portNumber(c.port), c.number) << c.port;

  registry.setString("Software\\FbTarn.exe\\TESSEL32\\COMM", "PORT-DEVICE2", "/dev/ttyUSB0");
  comm::ModemSettings m = comm::ModemSettings::read(app);
  // A stored device wins; otherwise port n maps to ttyS(n-1), so port 9 gives ttyS8, and port 0
  // has no device.
  EXPECT_EQ(m.device(1), "/dev/ttyS0");
  EXPECT_EQ(m.device(2), "/dev/ttyUSB0");
  EXPECT_EQ(m.device(9), "/dev/ttyS8");
  EXPECT_EQ(m.device(0), "");
  // A device equal to its default, or an empty one, is removed instead of stored.
  m.devices[2] = "/dev/ttyS2";  // the default is not stored
  m.devices[1].clear();
  ASSERT_TRUE(m.write(app));
  EXPECT_FALSE(app.exists(kComm, "PORT-DEVICE2"));
  EXPECT_FALSE(app.exists(kComm, "PORT-DEVICE3"));
}

TEST_F(LibraryConfig, OutFolderLiesBesideTheSendFolder) {
  const struct {
    const char* send;
    const char* out;
  } cases[] = {
      {"/home/u/FbTarn/Send", "/home/u/FbTarn/OUT"},
      {"/home/u/FbTarn/Send/", "/home/u/FbTarn/OUT"},
      {"C:\\FbTarn\\Send", "C:/FbTarn/OUT"},
      {"Send", "Send/OUT"},
      {"/Send", "/Send/OUT"},
  };
  // The OUT folder goes beside the send folder; a trailing separator is ignored and backslashes
  // become slashes, and when there is no parent folder OUT is placed inside the send folder.
  for (const auto& c : cases) EXPECT_EQ(outFolder(c.send), c.out) << c.send;
}

TEST_F(LibraryConfig, PasswordFormsSurviveEveryCharacter) {
  // '.' scrambles to a zero byte at the first position (key byte 0xD2).
  ASSERT_EQ((static_cast<unsigned char>('.') + scramble::kKeyTable[0]) & 0xFF, 0);
  for (const QByteArray& plain : {QByteArray(), QByteArray("abc"), QByteArray("1234567890"), QByteArray(".secret"),
                                 QByteArray("p.ss word")}) {
    SCOPED_TRACE(plain.constData());
    ASSERT_TRUE(writePassword(app, plain));
    const std::optional<QByteArray> bin = app.readBinary(kUserInfo, "PASSWORDBIN");
    ASSERT_TRUE(bin);
    EXPECT_EQ(bin->size(), 12);
    // For "abc" the twelve-byte binary form must end in nine zero bytes, so the terminator sits
    // right after the scrambled password.
    EXPECT_EQ(bin->mid(plain.size()), QByteArray(12 - plain.size(), '\0')) << "the terminator and what follows";
    EXPECT_EQ(readPassword(app), plain);
    // The client reads PASSWORD with the same key.
    EXPECT_EQ(scramble::libraryUnscramble(scramble::registryTextAsBytes(app.readString(kUserInfo, "PASSWORD"))), plain);
  }
  // A value written elsewhere with only the binary form is cut at its first zero byte.
  app.remove(kUserInfo, "PASSWORD");
  // Without the text form only the binary one is read, and its leading zero byte makes the
  // password read back empty.
  app.writeBinary(kUserInfo, "PASSWORDBIN", scramblePassword(".secret").bin);
  EXPECT_EQ(readPassword(app), QByteArray());
}

TEST_F(LibraryConfig, PppFormHasTwoDigitsPerByte) {
  // With the random byte fixed at 5, the filler at the end of the form is predictable: sixteen
  // digits of "05".
  const RandomByte fixed = [] { return 0x05; };
  const QString mafe = pppScramble("mafe", fixed);
  ASSERT_EQ(mafe.size(), 25);
  EXPECT_EQ(mafe.left(1), "6");
  EXPECT_TRUE(mafe.endsWith("0505050505050505")) << qPrintable(mafe);
  EXPECT_EQ(pppUnscramble(mafe), "mafe");
  // Characters whose scrambled byte is below 16 ('5' first: 0x35 + 0xD2; 'c' eighth).
  for (const QByteArray& t : {QByteArray("5abc"), QByteArray("tanrimec"), QByteArray("abcdefghijkl"), QByteArray("kobu")}) {
    const QString s = pppScramble(t);
    EXPECT_EQ(s.size(), 25) << t.constData();
    EXPECT_EQ(pppUnscramble(s), t) << t.constData();
  }
  // Empty input and input that does not parse both unscramble to an empty result.
  EXPECT_EQ(pppUnscramble(""), "");
  EXPECT_EQ(pppUnscramble("zz"), "");
}

TEST_F(LibraryConfig, TransportLoaderNamesTheMissingSetting) {
  Notifier n = notifier();
  // Each refusal names the missing setting through an information notice, so the first two calls
  // leave two identical notices.
  EXPECT_FALSE(loadTransport(app, false, "", n));
  app.writeInt(kComm, "HOST-NAME", 0);
  EXPECT_FALSE(loadTransport(app, false, "", n));
  app.writeString(kComm, "HOST-IP0", "127.0.0.1");
  app.writeString(kComm, "HOST-PORT0", "7324");
  std::optional<TransportSettings> t = loadTransport(app, false, "", n);
  ASSERT_TRUE(t);
  // With no HOST-TIMEOUT0 stored, the timeout defaults to 120 seconds.
  EXPECT_EQ(t->timeoutSeconds, 120);
  EXPECT_EQ(messages.texts("information"),
            QStringList({"먼저 인터넷접속 설정을 확인하시기 바랍니다.", "먼저 인터넷접속 설정을 확인하시기 바랍니다."}));
  messages.clear();

  const QString script = home.path("Script");
  EXPECT_FALSE(loadTransport(app, true, script, n));
  app.writeInt(kComm, "PPP-SCRIPT", 1);
  EXPECT_FALSE(loadTransport(app, true, script, n));
  write(script + "/edippp2.pbk", "[Dar-ADU]\r\n");
  // Each PPP step is refused in turn: the PPP setting, then the missing script file with its path,
  // then an incomplete script.
  EXPECT_FALSE(loadTransport(app, true, script, n));
  EXPECT_EQ(messages.texts("information"),
            QStringList({"먼저 PPP접속 설정을 확인하시기 바랍니다.", "스크립트 파일이 없습니다.\n" + script + "/edippp2.pbk", "",
                         "먼저 PPP접속 설정을 확인하시기 바랍니다[2]."}));

  app.writeString(kComm, "PPP-ID1", pppScramble("kobu"));
  app.writeString(kComm, "PPP-PWD1", pppScramble("secret"));
  app.writeString(kComm, "PPP-NUM1", "01436");
  app.writeInt(kComm, "MODEM-EXTUSE", 1);
  app.writeString(kComm, "MODEM-EXTNUM", "  9");
  t = loadTransport(app, true, script, n);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->pppId, "kobu");
  EXPECT_EQ(t->pppPassword, "secret");
  // The extension number is trimmed and prefixed: "  9" with 01436 dials "9,01436", while the RAS
  // form is ",9,,01436".
  EXPECT_EQ(t->dialString, "9,01436");
  EXPECT_EQ(t->rasNumber, ",9,,01436");
}

TEST_F(LibraryConfig, NoticesFollowMessageCheckAndReachTheLog) {
  ASSERT_TRUE(log.open(result(), QDate(2008, 11, 5)));
  // `notifier(false)` shows notices as boxes only, while `notifier(true)` writes them to the
  // status lines and the log; progress lines get a MSG prefix in the log only.
  Notifier boxes = notifier(false);
  boxes.notice("사용자ID가 등록되지 않았습니다.");
  Notifier lines = notifier(true);
  lines.notice("송신파일 Merge 오류로 종료합니다.");
  lines.progress("송신파일 준비중 입니다.");
  // MESSAGECHECK leaves questions to the person at the window; only a run nobody attends
  // answers by itself.
  messages.answerYes();
  EXPECT_TRUE(lines.confirm("출력하지 않는 설정에서도 묻습니까?", true));
  lines.setUnattended(false);
  EXPECT_FALSE(lines.confirm("오류를 무시하고 계속 송신하시겠습니까?", true)) << "no box waits unattended";
  log.close();

  EXPECT_EQ(messages.log(), QStringList({"information: 사용자ID가 등록되지 않았습니다.",
                                         "confirm(Yes): 출력하지 않는 설정에서도 묻습니까?"}));
  EXPECT_EQ(sink.lines, QStringList({"송신파일 Merge 오류로 종료합니다.", "송신파일 준비중 입니다.",
                                     "오류를 무시하고 계속 송신하시겠습니까? [아니오]"}));
  const QByteArray logged = read(result() + "/20081105.log");
  EXPECT_EQ(logged, logBytes("사용자ID가 등록되지 않았습니다.\n송신파일 Merge 오류로 종료합니다.\nMSG: 송신파일 준비중 입니다.\n"
                             "출력하지 않는 설정에서도 묻습니까?\n오류를 무시하고 계속 송신하시겠습니까?\n",
                             true));
  EXPECT_TRUE(logged.contains("\r\n")) << "CR LF";

  const struct {
    const char* line;
    StatusTone tone;
  } tones[] = {{"PPP접속 실패", StatusTone::Failure}, {"헤더정보오류[RP]", StatusTone::Failure},
               {"파일 송수신중지.", StatusTone::Failure}, {"socket error", StatusTone::Failure},
               {"3개 문서가 수신 완료되었습니다.", StatusTone::Success}, {"사용자의 요청으로 종료 처리합니다..", StatusTone::Success},
               {"송신파일 준비중 입니다.", StatusTone::Normal}};
  // The tone comes from the line's text: transfer stops and errors are failures, completions and
  // the user-requested shutdown are successes, and anything else is normal.
  for (const auto& t : tones) EXPECT_EQ(statusTone(t.line), t.tone) << t.line;
}

TEST_F(LibraryConfig, SessionLogFramesARunInCp949) {
  ASSERT_TRUE(log.open(result(), QDate(2009, 1, 2)));
  // Each run is framed by start and end lines carrying the given times, and the file is named
  // after the date passed to `open`.
  log.runStarted(QTime(9, 5, 7));
  log.write("이모지 😀 없음\n");
  log.runEnded(QTime(9, 6, 0));
  log.close();
  const QByteArray bytes = read(result() + "/20090102.log");
  EXPECT_TRUE(bytes.startsWith("\r\n[========== LOG "));
  EXPECT_TRUE(bytes.contains(" 09:05:07 ==========]\r\n"));
  EXPECT_TRUE(bytes.contains("\\u1F600")) << "kept, not turned into '?'";
  EXPECT_FALSE(bytes.contains('?'));
  EXPECT_TRUE(bytes.endsWith(" 09:06:00 ==========]\r\n"));
}

TEST_F(LibraryConfig, BareFileNamesStayInsideTheFolder) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"DOCA", "DOCA"}, {"../x", "x"}, {"..\\..\\a", "a"}, {"..", ""}, {"/", ""},
               {"a\x01" "b", "ab"}, {" C:x ", "Cx"}, {"..hid", "hid"}};
  // Path parts, control characters, colons, spaces and leading dots are stripped, so "../x"
  // becomes "x" and ".." becomes empty.
  for (const auto& c : cases) EXPECT_EQ(bareFileName(QString::fromLatin1(c.in)), c.out) << c.in;
  write(result() + "/Notice.INF", "x");
  // A name is matched to an existing file without regard to case; when nothing matches, the name
  // is joined to the folder as given.
  EXPECT_EQ(fileInFolder(result(), "notice.inf"), result() + "/Notice.INF");
  EXPECT_EQ(fileInFolder(result(), "rptedi"), result() + "/rptedi");
}
