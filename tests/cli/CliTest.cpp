// fbtarn-cli as a script sees it: stdout records, stderr messages, exit codes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include "tests/support/CliRunner.h"
#include "tests/support/TempHome.h"

namespace {

// The tests below use this path; list also finds it when given in lower case.
const QString kKey = QStringLiteral("Software\\FbTarn.exe\\TESSEL32\\USERINFO");

}  // namespace

TEST(Cli, VersionPrintsTitleAndVersion) {
  TempHome home;
  const CliRun r = runFbtarnCli({QStringLiteral("version")});
  EXPECT_EQ(r.code, 0);
  // One record: the program title, a tab, the version and a newline.
  EXPECT_EQ(r.out, QStringLiteral("가온 보담 펌뱅킹 서비스[중앙회가온]\t4.0.0.4\n"));
}

TEST(Cli, RegistryValuesOfEveryType) {
  TempHome home;
  // The value's type comes from its prefix (str:, int: or hex:). The string holds a real tab
  // character.
  EXPECT_EQ(runFbtarnCli({QStringLiteral("reg"), QStringLiteral("set"), kKey, QStringLiteral("LOGINID"), QStringLiteral("str:데모\t01")}).code, 0);
  EXPECT_EQ(runFbtarnCli({QStringLiteral("reg"), QStringLiteral("set"), kKey, QStringLiteral("DELETECHECK"), QStringLiteral("int:-1")}).code, 0);
  EXPECT_EQ(runFbtarnCli({QStringLiteral("reg"), QStringLiteral("set"), kKey, QStringLiteral("PASSWORDBIN"), QStringLiteral("hex:d3,00,ff")}).code, 0);

  const CliRun list = runFbtarnCli({QStringLiteral("reg"), QStringLiteral("list"), QStringLiteral("software\\fbtarn.exe\\tessel32")});
  EXPECT_EQ(list.code, 0);
  // Listing the parent key shows each subkey as its name and the word "key".
  EXPECT_EQ(list.out, QStringLiteral("USERINFO\tkey\n"));
  EXPECT_EQ(runFbtarnCli({QStringLiteral("reg"), QStringLiteral("list"), kKey}).out,
            QStringLiteral("LOGINID\tstr\t데모\\t01\nDELETECHECK\tint\t-1\nPASSWORDBIN\thex\td300ff\n"));
  // Value names match in any case: "loginid" here, "LoginID" for the delete.
  EXPECT_EQ(runFbtarnCli({QStringLiteral("reg"), QStringLiteral("get"), kKey, QStringLiteral("loginid")}).out, QStringLiteral("str\t데모\\t01\n"));

  EXPECT_EQ(runFbtarnCli({QStringLiteral("reg"), QStringLiteral("delete"), kKey, QStringLiteral("LoginID")}).code, 0);
  const CliRun missing = runFbtarnCli({QStringLiteral("reg"), QStringLiteral("get"), kKey, QStringLiteral("LOGINID")});
  // A value that is not there exits with 1, prints nothing to stdout and puts a message on stderr,
  // which is distinct from the usage errors' code 2.
  EXPECT_EQ(missing.code, 1);
  EXPECT_TRUE(missing.out.isEmpty());
  EXPECT_FALSE(missing.err.isEmpty());
}

// The database, the documents' folders and the logs hold payroll data: what the programs make is
// the user's alone, and what an older version left open to every local user is closed again.
TEST(Cli, PayrollDataIsTheUsersAlone) {
  TempHome home;
  ::umask(022);  // a desktop's usual mask: new files readable by all
  ASSERT_TRUE(QDir().mkpath(home.path(QStringLiteral("Result/Old"))));
  // In Qt's flags, 0x7755 gives owner and user everything and group and others read and execute,
  // so the folder starts out open to every local user.
  QFile::setPermissions(home.path(QStringLiteral("Result")), QFile::Permissions(0x7755));
  // The log exists before the run, so the check covers a file the run did not create.
  home.write(QStringLiteral("202401.log"), "01 09:00:00      old entry\r\n");
  const CliRun r = runFbtarnCli({QStringLiteral("demo"), QStringLiteral("seed"), QStringLiteral("--details"), QStringLiteral("2")});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  // After the run no group or other permission bit may remain, both on what the run made and on
  // the Result folder and log that existed before.
  for (const char* path : {"Data", "Data/FbTarn.db", "Send", "Recv", "Result", "202401.log"}) {
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(home.path(QString::fromLatin1(path))).constData(), &st), 0) << path;
    EXPECT_EQ(st.st_mode & 077, 0u) << path << " " << std::oct << (st.st_mode & 0777);
  }
}

TEST(Cli, UsageErrorsExitWithTwo) {
  TempHome home;
  // Each of these must exit with 2 and print a message: no command, an unknown command, an unknown
  // value type "float:", "hex:abc" with an odd number of digits, --home with no value, and
  // "livestock convert" given no further argument.
  for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("nosuch")},
                                  QStringList{QStringLiteral("reg"), QStringLiteral("set"), kKey, QStringLiteral("X"), QStringLiteral("float:1")},
                                  QStringList{QStringLiteral("reg"), QStringLiteral("set"), kKey, QStringLiteral("X"), QStringLiteral("hex:abc")},
                                  QStringList{QStringLiteral("--home")},
                                  QStringList{QStringLiteral("livestock"), QStringLiteral("convert")}}) {
    const CliRun r = runFbtarnCli(args);
    EXPECT_EQ(r.code, 2) << args.join(u' ').toStdString();
    EXPECT_FALSE(r.err.isEmpty());
  }
}
