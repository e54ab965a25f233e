/*
 * Builds a test world inside a temporary home. It opens and upgrades the database under the
 * program's Data folder from the blank database next to the binary, opens its tables and seeds the
 * code rows the import tests look up. The helpers then run SQL on that one connection and read
 * back the activity log and the Temp folder.
 */
#include "tests/client/import/ImportFixture.h"

#include <gtest/gtest.h>

#include <QDir>

#include "tests/support/DbRows.h"

// Members initialise in their declaration order, and each reads earlier ones (firm reads folders,
// accounts reads kontra and folders), so reordering the header's fields breaks construction.
ImportFixture::ImportFixture()
    : folders(Folders::initial(home.program())),
      registry(home.registryPath()),
      firm(folders.settingsFile),
      data(home.program() + QStringLiteral("Data/"), binFolder() + QStringLiteral("/BlankDB.bin")),
      kontra(binFolder()),
      accounts(kontra, folders),
      context{folders, registry, firm, log, messages, choosers, clock, shell},
      registerContext{data, messages, log, clock, accounts, &shell, home.program()} {
  // context's brace list leaves accounts out, so it is pointed at the member here.
  context.accounts = &accounts;
  const db::Status s = data.openAndUpgrade(data.dataFolder());
  EXPECT_TRUE(s) << s.text().toStdString();
  EXPECT_TRUE(data.openAllTables());
  exec(QStringLiteral("INSERT INTO UserCode (Name, TOID210) VALUES ('가온상사', '000001')"));
  exec(QStringLiteral("INSERT INTO UserCode (Name, APID10) VALUES ('푸른아파트', 'APT0001')"));
  // INSERT OR REPLACE overwrites rows with the same key instead of failing.
  exec(QStringLiteral("INSERT OR REPLACE INTO CodeV (Id, Name) VALUES ('01', '급여'), ('02', '상여금')"));
  exec(QStringLiteral("INSERT OR REPLACE INTO BankCode (Id, Name) VALUES ('04', '국민'), ('11', '가온중앙회'), "
                      "('12', '단위가온'), ('13', '단위가온2'), ('20', '우리'), ('88', '신한')"));
  exec(QStringLiteral("INSERT OR REPLACE INTO CodeS (Id, Name) VALUES ('Y', '정상'), ('X', '오류'), ('Z', '미처리')"));
}

// The :: reaches the free rows() rather than this member of the same name.
QStringList ImportFixture::rows(const QString& sql, const db::Params& params) { return ::rows(data.connection(), sql, params); }

void ImportFixture::exec(const QString& sql, const db::Params& params) {
  const db::Status s = data.connection().exec(sql, params);
  EXPECT_TRUE(s) << s.text().toStdString();
}

QStringList ImportFixture::logLines() const { return logFileLines(log.fileName()); }

QStringList ImportFixture::tempFiles() const { return QDir(folders.temp).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
