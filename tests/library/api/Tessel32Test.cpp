#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "common/Cp949.h"
#include "platform/registry/Registry.h"
#include "tests/support/TempHome.h"

namespace {

const QString kUser = QStringLiteral("Software\\FbTarn.exe\\TESSEL32\\USERINFO");

struct ProbeRun {
  int exitCode = -1;
  QByteArray out, err;
};

ProbeRun probe(const TempHome& home, const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("FBTARN_REGISTRY", home.registryPath());
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.start(binFolder() + "/tessel32_probe", args);
  if (!p.waitForFinished(60000)) p.kill();
  return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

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
                                "SendReceive", "Upgrade"}));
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
  home.write("Result/UPREG.DAT", "I COMM/HOST-NAME=1\r\n");

  ProbeRun r = probe(home, {"reginfo", "FbTarn.exe"});
  EXPECT_TRUE(r.out.contains("out=" + cp949::encode("EDI0001;인터넷;V2.1.1.4,2114").value() + "\n")) << r.out.constData();
  EXPECT_TRUE(r.out.contains("result=1\n"));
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
  EXPECT_TRUE(r.out.contains("app-after=none\n")) << "the library's own application is gone again";
  EXPECT_EQ(registry.readInteger("Software\\FbTarn.exe\\TESSEL32\\COMM", "COM-TYPE"), 0);

  r = probe(home, {"envsetup", "FbTarn.exe", "cancel"});
  EXPECT_TRUE(r.out.contains("result=0\n"));
}
