// The client's account operations over the built libKontra.so, and without it.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "client/app/Folders.h"
#include "client/app/calendar/AccountChecks.h"
#include "tests/support/TempHome.h"

namespace {

TEST(CalendarAccountChecks, ObeyTheAccountCheckSetting) {
  // The library is loaded from the built binaries' folder, and a loaded library reports no error
  // text.
  const KontraLibrary library(binFolder());
  ASSERT_TRUE(library.isLoaded()) << library.errorMessage().toStdString();
  EXPECT_TRUE(library.errorMessage().isEmpty());

  Folders folders = Folders::initial(QStringLiteral("/nowhere/"));
  folders.accountCheck = true;
  const AccountChecks checks(library, folders);
  EXPECT_TRUE(checks.accountValid(QStringLiteral("11"), QStringLiteral("301-1234-5678-90")));
  EXPECT_FALSE(checks.accountValid(QStringLiteral("11"), QStringLiteral("1234")));
  EXPECT_FALSE(checks.accountValid(QStringLiteral("11"), QStringLiteral("301가1234")));
  // A number that cannot be put into CP949 fails at once, whatever the library would say.
  EXPECT_FALSE(checks.accountValid(QStringLiteral("11"), QStringLiteral("😀")));  // not CP949: never passed on

  folders.accountCheck = false;  // the settings dialog switches it off: effective at once
  EXPECT_TRUE(checks.accountValid(QStringLiteral("11"), QStringLiteral("1234")));

  // The display form does not depend on the setting.
  EXPECT_EQ(checks.accountDisplay(QStringLiteral("11"), QStringLiteral("3011234567890")).toStdString(),
            "301-1234-5678-90");
  // Text that is not an account number comes back unchanged.
  EXPECT_EQ(checks.accountDisplay(QStringLiteral("11"), QStringLiteral("계좌 1234")).toStdString(), "계좌 1234");
  EXPECT_EQ(AccountChecks::withoutHyphens(QStringLiteral("301-1234-5678-90")).toStdString(), "3011234567890");
}

TEST(CalendarAccountChecks, MissingLibraryIsReportedAndChecksNothing) {
  QTemporaryDir empty;
  // An empty folder has no libKontra.so, so loading fails and the error text names the module.
  const KontraLibrary library(empty.path());
  ASSERT_FALSE(library.isLoaded());
  EXPECT_TRUE(library.errorMessage().startsWith(QStringLiteral("계좌번호 검사 모듈(libKontra.so)을 불러올 수 없습니다.")))
      << library.errorMessage().toStdString();

  Folders folders = Folders::initial(empty.path());
  folders.accountCheck = true;
  const AccountChecks checks(library, folders);
  // With no library, accountValid accepts anything even with the check on, and accountDisplay
  // returns the digits as given.
  EXPECT_TRUE(checks.accountValid(QStringLiteral("11"), QStringLiteral("1234")));
  EXPECT_EQ(checks.accountDisplay(QStringLiteral("11"), QStringLiteral("3011234567890")).toStdString(), "3011234567890");
}

}  // namespace
