/*
 * Checks the shared library as an outside program uses it: each check starts the separate
 * tessel32_probe program, pointed at a registry file through FBTARN_REGISTRY with the offscreen
 * platform, and reads its `key=value` output lines. `Workstation` gives each simulated PC its own
 * registry file, folders and scrambled password, so two accounts can trade documents through one
 * local server process. One test lists the library's dynamic symbols with nm and compares them to
 * the exact set of exported C functions.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "common/Cp949.h"
#include "common/ScrambleKey.h"
#include "platform/registry/Registry.h"
#include "tests/library/protocol/VanServerProcess.h"
#include "tests/support/TempHome.h"

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Registry key under which the library reads a caller's user settings when the caller passes
// FbTarn.exe as its key.
const QString kUser = QStringLiteral("Software\\FbTarn.exe\\TESSEL32\\USERINFO");

struct ProbeRun {
  // Stays -1 only if the returned run is built without the process ever reporting an exit code.
  int exitCode = -1;
  QByteArray out, err;
};

ProbeRun probe(const QString& registryPath, const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("FBTARN_REGISTRY", registryPath);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.start(binFolder() + "/tessel32_probe", args);
  // A probe still running after 60 seconds is killed, and whatever it had printed is still
  // returned, so a hang shows up as failed output checks.
  if (!p.waitForFinished(60000)) p.kill();
  return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

ProbeRun probe(const TempHome& home, const QStringList& args) { return probe(home.registryPath(), args); }

// A PC of its own: registry file and folders below `root`, the library set up for `id`.
struct Workstation {
  // Each folder name, upper-cased with DIR appended, gives the key it is stored under: "Send"
  // becomes SENDDIR, and so on for RECVDIR and RESULTDIR.
  Workstation(const QString& root, const char* id, const char* password, int port)
      : root(root), registry(root + "/registry.ini") {
    const QString comm = "Software\\FbTarn.exe\\TESSEL32\\COMM";
    for (const char* d : {"Send", "Recv", "Result"}) {
      QDir().mkpath(root + "/" + d);
      registry.setString(kUser, QString("%1DIR").arg(QString(d).toUpper()), root + "/" + d);
    }
    registry.setString(kUser, "LOGINID", id);
    // The stored form, as the user environment dialog writes it.
    registry.setString(kUser, "PASSWORD", scramble::bytesAsRegistryText(scramble::libraryScramble(password)));
    registry.setInteger(kUser, "MESSAGECHECK", 1);
    registry.setInteger(comm, "COM-TYPE", 0);
    registry.setInteger(comm, "HOST-NAME", 0);
    registry.setString(comm, "HOST-IP0", "127.0.0.1");
    registry.setString(comm, "HOST-PORT0", QString::number(port));
    registry.setString(comm, "HOST-TIMEOUT0", "10");
  }
  QString path(const char* relative) const { return root + "/" + relative; }
  QString registryPath() const { return root + "/registry.ini"; }
  // The session log of the day, as lines; times replaced by "hh:mm:ss".
  QStringList log() const {
    const QStringList logs = QDir(path("Result")).entryList({"*.log"}, QDir::Files);
    if (logs.size() != 1) return {"logs: " + logs.join(' ')};
    QFile f(path("Result") + "/" + logs.front());
    if (!f.open(QIODevice::ReadOnly)) return {"<unreadable>"};
    QString text = cp949::decodeLossy(f.readAll());
    // Every clock time is masked, and splitting on CR LF leaves an empty first and last element
    // because each run's block starts and ends with CR LF.
    text.replace(QRegularExpression("\\d\\d:\\d\\d:\\d\\d"), "hh:mm:ss");
    return text.split("\r\n");
  }
  QString root;
  Registry registry;
};

}  // namespace

TEST(Tessel32Library, ExportsOnlyTheCFunctions) {
  const QString nm = QStandardPaths::findExecutable("nm");
  if (nm.isEmpty()) GTEST_SKIP() << "nm is not installed";
  QProcess p;
  p.start(nm, {"-D", "--defined-only", binFolder() + "/libTessel32.so"});
  ASSERT_TRUE(p.waitForFinished(30000));
  QStringList names;
  for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
    if (const QList<QByteArray> f = line.simplified().split(' '); f.size() == 3) names << QString::fromLatin1(f[2]);
  names.sort();
  EXPECT_EQ(names, QStringList({"CommSetup", "ConnectPPP", "DisconnectPPP", "EnvSetup", "GetRegInfo", "GetResultReceive",
                                "GetResultReceiveNoDlg", "Information", "LogDisplay", "Login_NoneVisual", "ReReceive",
                                "ReReceiveEx", "Receive", "RegistryUpdate", "ResultReceive", "ResultReceiveNoDlg", "Send",
                                "SendReceive", "SessionFailure", "SessionUploadStarted", "Upgrade"}));
}

TEST(Tessel32Library, ConfigurationExportsFromAProgramWithoutWindows) {
  TempHome home;
  Registry registry(home.registryPath());
  registry.setString(kUser, "LOGINID", "EDI0001");
  registry.setInteger(kUser, "MESSAGECHECK", 1);
  registry.setString(kUser, "RESULTDIR", home.path("Result"));
  registry.setString(kUser, "SENDDIR", home.path("Send"));
  registry.setString(kUser, "RECVDIR", home.path("Recv"));
  for (const char* d : {"Result", "Send", "Recv"}) QDir().mkpath(home.path(d));
  // UPREG.DAT in the result folder carries a registry change that `regupdate` applies, setting
  // COMM/HOST-NAME to 1.
  home.write("Result/UPREG.DAT", "I COMM/HOST-NAME=1\r\n");

  ProbeRun r = probe(home, {"reginfo", "FbTarn.exe"});
  EXPECT_TRUE(r.out.contains("out=" + cp949::encode("EDI0001;인터넷;V2.1.1.4,2114").value() + "\n")) << r.out.constData();
  EXPECT_TRUE(r.out.contains("result=1\n"));
  // The reginfo export needs no window, so the probe reports that no application object exists
  // afterwards.
  EXPECT_TRUE(r.out.contains("app-after=none")) << "no window was needed, none was made";

  r = probe(home, {"regupdate", "FbTarn.exe"});
  EXPECT_TRUE(r.out.contains("result=1\n")) << r.out.constData() << r.err.constData();
  EXPECT_TRUE(r.out.contains("out=" + QFile::encodeName(home.path("Result")) + "\n"));
  EXPECT_EQ(registry.readInteger("Software\\FbTarn.exe\\TESSEL32\\COMM", "HOST-NAME"), 1);

  r = probe(home, {"send", "FbTarn.exe"});
  EXPECT_TRUE(r.out.contains("result=-999\n"));

  // An empty key: the box cannot be seen offscreen, so it is written out and nothing waits.
  r = probe(home, {"reginfo", ""});
  EXPECT_TRUE(r.out.contains("result=-777\n"));
  EXPECT_TRUE(r.err.contains(cp949::encode("RegistryKey 오류").value()) || r.err.contains("RegistryKey"));
}

// Documents behind their envelope headers go out with Send from one workstation and arrive with
// Receive on another, each call through libTessel32.so from a program without windows of its own.
TEST(Tessel32Library, SendFromOneWorkstationReceiveOnAnother) {
  QTemporaryDir dir;
  VanServerProcess server(binFolder() + "/vanserver", dir.path() + "/van", "ALPHA01 alpha\nBRAVO01 bravo\n");
  ASSERT_TRUE(server.start()) << server.errors().toStdString();
  Workstation alpha(dir.path() + "/alpha", "ALPHA01", "alpha", server.port());
  Workstation bravo(dir.path() + "/bravo", "BRAVO01", "bravo", server.port());
  alpha.registry.setInteger(kUser, "DELETECHECK", 1);
  alpha.registry.setInteger(kUser, "RESULTCHECK", 1);
  auto document = [](const char* name, const QByteArray& body) {
    // The header is a fixed layout: a marker, a 10-digit zero-padded body length, 10 spaces, the
    // sender padded to 10, the name padded to 6, "001", then the receiver and CR LF. For "consent"
    // the length field is 0000000007.
    return QByteArray("<<NEHEAD>>1N") + QByteArray::number(body.size()).rightJustified(10, '0') + QByteArray(10, ' ') +
           QByteArray("ALPHA01").leftJustified(10) + QByteArray(name).leftJustified(6) + "001" + "BRAVO01   " + "\r\n" + body;
  };
  const QByteArray pay = cp949::encode("급여 1,200,000원\r\n").value();
  {
    QFile f(alpha.path("Send/PAY.TXT"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(document("TONG1", pay));
  }
  {
    QFile f(alpha.path("Send/CONSENT.TXT"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(document("AGRE1", "consent"));
  }

  ProbeRun r = probe(alpha.registryPath(), {"send", "FbTarn.exe"});
  EXPECT_TRUE(r.out.contains("result=2\n")) << r.out.constData() << r.err.constData();
  // With DELETECHECK set the sent files are removed, and RESULTCHECK leaves RPTEDI with one
  // 90-byte record for each of the two documents.
  EXPECT_TRUE(QDir(alpha.path("Send")).entryList(QDir::Files).isEmpty()) << "DELETECHECK empties the send folder";
  EXPECT_EQ(QFileInfo(alpha.path("Result/RPTEDI")).size(), 2 * 90);
  // Each workstation's first conversation remembers the server's key and says so once.
  const QString firstKey = QStringLiteral("MSG: 서버(127.0.0.1:%1)의 암호화 키를 처음 확인하여 저장했습니다: ").arg(server.port());
  // Each workstation's first conversation adds one line naming the server's key; the lambda
  // removes it and checks that there was exactly one.
  auto withoutFirstKey = [&firstKey](QStringList lines) {
    const qsizetype before = lines.size();
    lines.removeIf([&firstKey](const QString& line) { return line.startsWith(firstKey); });
    EXPECT_EQ(before - lines.size(), 1) << lines.join(u'\n').toStdString();
    return lines;
  };
  EXPECT_EQ(withoutFirstKey(alpha.log()), (QStringList{"", "[========== LOG 수행시작 hh:mm:ss ==========]", "MSG: 송신파일 준비중 입니다.",
                                      "MSG: 배달완료: 2건   수신완료: 0건   배달실패: 0건    총건수: 2건",
                                      " [2개 파일] 송신 완료되었습니다. ", "[========== LOG 수행종료 hh:mm:ss ==========]", ""}));

  r = probe(bravo.registryPath(), {"receive", "FbTarn.exe"});
  EXPECT_TRUE(r.out.contains("result=2\n")) << r.out.constData() << r.err.constData();
  // Received files are named after the document name in their header, not after the sender's file
  // name, and the body arrives without the header.
  EXPECT_EQ(QDir(bravo.path("Recv")).entryList(QDir::Files), (QStringList{"AGRE1", "TONG1"}));
  QFile tong1(bravo.path("Recv/TONG1"));
  ASSERT_TRUE(tong1.open(QIODevice::ReadOnly));
  EXPECT_EQ(tong1.readAll(), pay);
  EXPECT_EQ(withoutFirstKey(bravo.log()), (QStringList{"", "[========== LOG 수행시작 hh:mm:ss ==========]", " [2개 문서] 수신 완료되었습니다. ",
                                      "[========== LOG 수행종료 hh:mm:ss ==========]", ""}));

  // Nothing is left for BRAVO01, and ALPHA01 has nothing to send: SendReceive only receives.
  r = probe(bravo.registryPath(), {"sendreceive", "FbTarn.exe"});
  // The three result lines may come out in either order, so both orders are accepted.
  EXPECT_TRUE(r.out.contains("result=1\nsend=-1\nreceive=0\n") || r.out.contains("send=-1\nreceive=0\nresult=1\n"))
      << r.out.constData();
}

// The probe's third argument, "ok" or "cancel", decides how the settings dialog is closed.
TEST(Tessel32Library, EnvSetupMakesItsOwnApplicationWhenTheHostHasNone) {
  TempHome home;
  Registry registry(home.registryPath());
  for (const char* d : {"Result", "Send", "Recv"}) {
    QDir().mkpath(home.path(d));
    registry.setString(kUser, QString("%1DIR").arg(QString(d).toUpper()), home.path(d));
  }
  ProbeRun r = probe(home, {"envsetup", "FbTarn.exe", "ok"});
  EXPECT_TRUE(r.out.contains("app-before=none\n")) << r.out.constData() << r.err.constData();
  EXPECT_TRUE(r.out.contains("result=1\n"));
  // The library makes an application only for the dialog and removes it afterwards, and closing
  // with ok writes COM-TYPE 0.
  EXPECT_TRUE(r.out.contains("app-after=none\n")) << "the library's own application is gone again";
  EXPECT_EQ(registry.readInteger("Software\\FbTarn.exe\\TESSEL32\\COMM", "COM-TYPE"), 0);

  r = probe(home, {"envsetup", "FbTarn.exe", "cancel"});
  // Cancelling the dialog returns 0.
  EXPECT_TRUE(r.out.contains("result=0\n"));
}
