// The calendar and account commands of fbtarn-cli, run as a user runs them.

#include <gtest/gtest.h>

#include <QProcess>

#include "tests/support/TempHome.h"

namespace {

struct CliRun {
  int exitCode;
  QString out, err;
};

CliRun cli(const QStringList& args) {
  TempHome home;
  QProcess p;
  p.start(binFolder() + QStringLiteral("/fbtarn-cli"), QStringList{QStringLiteral("--home"), home.program()} + args);
  if (!p.waitForFinished(60000)) return {-1, {}, QStringLiteral("timed out")};
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(CalendarCli, Formats) {
  struct Case {
    QStringList args;
    const char* out;
  };
  const Case cases[] = {
      {{"calendar", "lunar", "2017-06-23", "2017-06-24"},
       "2017-06-23\t2017-05-29\t0\t29\n2017-06-24\t2017-05-01\t1\t29\n"},
      {{"calendar", "holidays", "2008-09-12", "2008-10-03"},
       "2008-09-13\tweekend\n2008-09-14\tweekend\n2008-09-15\tlunar\n2008-09-20\tweekend\n2008-09-21\tweekend\n"
       "2008-09-27\tweekend\n2008-09-28\tweekend\n2008-10-03\tsolar\n"},
      {{"calendar", "holidays", "2008-09-16", "2008-09-19"}, ""},
      {{"calendar", "next-business-day", "2008-09-12"}, "2008-09-16\n"},
      {{"calendar", "latest-transfer-date", "2008-11-05"}, "2008-11-18\n"},
      {{"calendar", "days-between", "2008-12-31", "2009-01-01"}, "-1\n"},
      {{"account", "check", "11", "301-1234-5678-90"}, "valid\n"},
      {{"account", "check", "11", "1234"}, "invalid\n"},
      {{"account", "display", "11", "3011234567890"}, "301-1234-5678-90\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const CliRun r = cli(c.args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), c.out);
  }
}

TEST(CalendarCli, UsageErrors) {
  const QStringList cases[] = {
      {"calendar", "lunar", "2008-1-5", "2008-01-06"},
      {"calendar", "holidays", "2008-02-01", "2008-01-01"},
      {"calendar", "next-business-day"},
      {"calendar", "moon", "2008-01-01"},
      {"calendar", "lunar", "1899-12-31", "1900-01-01"},
      {"account", "check", "11"},
  };
  for (const QStringList& args : cases) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    const CliRun r = cli(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(QStringLiteral("사용법: fbtarn-cli"))) << r.err.toStdString();
  }
}

}  // namespace
