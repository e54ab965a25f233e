// The calendar and account commands of fbtarn-cli, run as a user runs them.

#include <gtest/gtest.h>

#include <QProcess>

#include "common/Cp949.h"
#include "tests/support/TempHome.h"

namespace {

// Result of one run of the command-line program. A run that does not finish within 60 seconds has
// exit code -1 and "timed out" as its error text, so it fails the exit-code checks of both tests
// that use it.
struct CliRun {
  int exitCode;
  QString out, err;
};

// Each call makes its own TempHome and points the program at it with --home, so runs share no
// holiday file and only the built-in list applies. The TempHome lives until the process has ended.
// Both output streams are decoded as UTF-8.
CliRun cli(const QStringList& args) {
  TempHome home;
  QProcess p;
  p.start(binFolder() + QStringLiteral("/fbtarn-cli"), QStringList{QStringLiteral("--home"), home.program()} + args);
  if (!p.waitForFinished(60000)) return {-1, {}, QStringLiteral("timed out")};
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Standard output must match exactly, tab-separated with a final newline. In the holidays command
// only the closed days of the inclusive range appear, each with its reason and, for a listed day,
// its name; a range without one prints nothing. In the lunar rows the third column is 1 on
// 2017-06-24, the first day of a leap month by the lunar tests.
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
      {{"calendar", "holidays", "2025-01-24", "2025-02-03"},
       "2025-01-25\tweekend\n2025-01-26\tweekend\n2025-01-27\tlisted\t임시공휴일\n2025-01-28\tlunar\n"
       "2025-01-29\tlunar\n2025-01-30\tlunar\n2025-02-01\tweekend\n2025-02-02\tweekend\n"},
      {{"calendar", "holidays", "2025-05-01", "2025-05-06"},
       "2025-05-01\tsolar\n2025-05-03\tweekend\n2025-05-04\tweekend\n2025-05-05\tsolar\n2025-05-06\tsubstitute\n"},
      {{"calendar", "holidays", "2026-10-01", "2026-10-09"},
       "2026-10-03\tweekend\n2026-10-04\tweekend\n2026-10-05\tsubstitute\n2026-10-09\tsolar\n"},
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
    // On failure the standard error is shown, so a usage message or a warning explains the bad
    // exit code.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), c.out);
  }
}

// A CP949 file with CR LF line ends is read from the program folder. The good line adds a listed
// day. The unreadable second line only warns on standard error, with the full path and the line
// number, and the exit code stays 0.
TEST(CalendarCli, TheProgramFoldersHolidayFileAddsDaysAndNamesWhatItCannotRead) {
  TempHome home;
  home.write(QStringLiteral("Holidays.txt"), *cp949::encode(QStringLiteral("2026-12-31\t은행 휴무\r\n12-31\r\n")));
  QProcess p;
  p.start(binFolder() + QStringLiteral("/fbtarn-cli"),
          {QStringLiteral("--home"), home.program(), QStringLiteral("calendar"), QStringLiteral("holidays"),
           QStringLiteral("2026-12-30"), QStringLiteral("2027-01-01")});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()),
            QStringLiteral("2026-12-31\tlisted\t은행 휴무\n2027-01-01\tsolar\n"));
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()),
            QStringLiteral("경고: %1Holidays.txt 2번째 줄: 날짜(YYYY-MM-DD)를 읽을 수 없습니다: 12-31\n").arg(home.program()));
}

// Each argument list is refused with exit code 2, nothing on standard output and the usage text on
// standard error. The cases are a one-digit month, an end before the start, a missing date, an
// unknown subcommand, dates before 1900 and a missing account number.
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
    // Only the usage line is required, so any explanation printed with it may change without
    // breaking the test.
    EXPECT_TRUE(r.err.contains(QStringLiteral("사용법: fbtarn-cli"))) << r.err.toStdString();
  }
}

}  // namespace
