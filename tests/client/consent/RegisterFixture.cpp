/*
 * Builds the surroundings the consent register's logic needs in a test: a database created from
 * the blank database in a temporary program folder and upgraded, with two institutions in
 * UserCode. Helpers read rows as "a|b" strings, run statements and insert register rows the way
 * the screen stores them. Failures are reported through gtest expectations, so a broken setup
 * shows in the output while the test carries on.
 */
#include "tests/client/consent/RegisterFixture.h"

#include <gtest/gtest.h>

#include "client/consent/RegisterRows.h"
#include "tests/support/DbRows.h"

// Members are built in their declaration order, and context comes last. Everything it is handed
// (data, messages, log, clock, accounts, shell) therefore exists before it does, and moving
// context earlier in the header would hand it unbuilt members.
RegisterFixture::RegisterFixture()
    : data(home.program() + QStringLiteral("Data/"), binFolder() + QStringLiteral("/BlankDB.bin")),
      folders(Folders::initial(home.program())),
      kontra(binFolder()),
      accounts(kontra, folders),
      context{data, messages, log, clock, accounts, &shell, home.program()} {
  // Turning account checks on makes saves ask about accounts that do not fit the bank, such as a
  // nine-digit account at bank 11.
  folders.accountCheck = true;
  EXPECT_TRUE(kontra.isLoaded()) << kontra.errorMessage().toStdString();
  const db::Status s = data.openAndUpgrade(data.dataFolder());
  EXPECT_TRUE(s) << s.text().toStdString();
  // OUT001 is filled in as the withdrawal code and APT001 as the apartment code, which the
  // register lists first and second among its institutions.
  exec(QStringLiteral("INSERT INTO UserCode (Name, TOID210) VALUES ('출금상사', 'OUT001')"));
  exec(QStringLiteral("INSERT INTO UserCode (Name, APID10) VALUES ('한빛아파트', 'APT001')"));
}

QStringList RegisterFixture::rows(const QString& sql, const db::Params& params) { return ::rows(data.connection(), sql, params); }

void RegisterFixture::exec(const QString& sql, const db::Params& params) {
  const db::Status s = data.connection().exec(sql, params);
  EXPECT_TRUE(s) << s.text().toStdString();
}

QStringList RegisterFixture::logLines() const { return logFileLines(log.fileName()); }

qint64 RegisterFixture::addRow(const QString& payer, int status, const QString& name, const QString& account,
                               const QString& result) {
  // A non-empty result marks the row as answered, with sent and received dates. ResultYN is 1 only
  // for "0", and ResultCD is stored as a number, so "107" becomes 107.
  const bool answered = !result.isEmpty();
  db::Query q(data.connection(),
              QStringLiteral("INSERT INTO TongRegister (Giganid, Bankcd, Bankno, NapbuNO, Status, NAME, Autoichedate, RequestDate, "
                             "CheckJumin, JuminNO, DisplayBankno, Senddate, Receivedate, ResultYN, ResultCD) VALUES ('OUT001', '11', "
                             ":no, :payer, :status, :name, 0, '2024-05-01 09:00:00', 1, '8001011234567', :display, :sent, "
                             ":received, :yn, :result)"));
  q.bind({{QStringLiteral(":no"), account},
          {QStringLiteral(":payer"), payer},
          {QStringLiteral(":status"), status},
          {QStringLiteral(":name"), name},
          {QStringLiteral(":display"), consent::displayAccount(account)},
          {QStringLiteral(":sent"), answered ? QVariant(QStringLiteral("2024-05-14 15:00:00")) : QVariant()},
          {QStringLiteral(":received"), answered ? QVariant(QStringLiteral("2024-05-15 09:30:00")) : QVariant()},
          {QStringLiteral(":yn"), answered ? QVariant(result == QLatin1String("0") ? 1 : 0) : QVariant()},
          {QStringLiteral(":result"), answered ? QVariant(result.toInt()) : QVariant()}});
  const db::Status s = q.exec();
  EXPECT_TRUE(s) << s.text().toStdString();
  // Returns the new row's rowid.
  return q.lastInsertId().toLongLong();
}
