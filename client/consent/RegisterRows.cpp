/*
 * Normalizes and displays consent register rows. BankNames is loaded from BankCode and answers
 * code checks and names through an id-to-position hash. storedAccount, storedPayer and
 * displayAccount produce the stored forms that writers of a row use. registerDisplay turns a row,
 * read through the value callback, into the text of one named column, and exportCells runs it over
 * the columns in exportHeadings' order.
 */
#include "client/consent/RegisterRows.h"

#include "client/app/calendar/AccountChecks.h"
#include "client/batches/BatchTables.h"
#include "client/consent/ConsentStatus.h"

namespace consent {

db::Status BankNames::load(db::Connection& connection) {
  // Both containers are cleared so a second load replaces the list instead of appending to it.
  banks_.clear();
  index_.clear();
  db::Query q(connection, QStringLiteral("SELECT Id, Name FROM BankCode ORDER BY Id"));
  if (db::Status s = q.exec(); !s) return s;
  while (q.next()) {
    // The hash holds each code's position in banks_, so bankName and bankIndex need one lookup; a
    // repeated Id would point the hash at its last row.
    index_.insert(q.value(0).toString(), static_cast<int>(banks_.size()));
    banks_.append({q.value(0).toString(), q.value(1).toString()});
  }
  return db::Status::success();
}

const QStringList& registerFields() {
  static const QStringList fields{
      QStringLiteral("Giganid"),     QStringLiteral("Bankcd"),      QStringLiteral("Bankno"),     QStringLiteral("NapbuNO"),
      QStringLiteral("Status"),      QStringLiteral("NAME"),        QStringLiteral("Autoichedate"), QStringLiteral("BanksubCD"),
      QStringLiteral("RequestDate"), QStringLiteral("Senddate"),    QStringLiteral("Receivedate"), QStringLiteral("ResultCD"),
      QStringLiteral("CheckJumin"),  QStringLiteral("JuminNO"),     QStringLiteral("ResultYN"),   QStringLiteral("FileGubun"),
      QStringLiteral("DisplayBankno")};
  return fields;
}

QString storedAccount(const QString& typed) {
  QString out;
  // isSpace removes every kind of whitespace, tabs and non-breaking spaces included, not only
  // blanks.
  for (QChar c : typed)
    if (c != u'-' && !c.isSpace()) out += c;
  return out;
}

QString storedPayer(const QString& typed) { return typed.trimmed().toUpper(); }

QString displayAccount(const QString& account) {
  const QString digits = storedAccount(account);
  // Strips again, so typed text works too: "123-45" gives "00000000012345"; a 16-digit account
  // keeps its first 14.
  return digits.size() >= 14 ? digits.left(14) : digits.rightJustified(14, u'0');
}

QString maskedResidentNumber(const QString& number) {
  const QString n = number.trimmed();
  if (n.size() <= 6) return n;
  // "8001011234567" gives "800101-1******"; any length above six produces the same shape, hiding
  // whatever follows the seventh character.
  return n.left(6) + u'-' + n.mid(6, 1) + QStringLiteral("******");
}

QString registerDisplay(const QString& name, const std::function<QVariant(const QString&)>& value,
                        const BankNames& banks, const AccountChecks& accounts) {
  if (name == QLatin1String("cStatus")) {
    const QVariant status = value(QStringLiteral("Status"));
    // A null Status shows as the unregistered name; any other value goes through statusName's
    // range check.
    return status.isNull() ? unregisteredName() : statusName(status.toInt());
  }
  if (name == QLatin1String("cBankName")) return banks.bankName(value(QStringLiteral("Bankcd")).toString());
  if (name == QLatin1String("MBankNo")) {
    const QString account = value(QStringLiteral("Bankno")).toString();
    // An empty account skips AccountChecks and shows nothing.
    return account.isEmpty() ? QString() : accounts.accountDisplay(value(QStringLiteral("Bankcd")).toString(), account);
  }
  if (name == QLatin1String("cResultCD")) return resultText(batches::plainText(value(QStringLiteral("ResultCD"))));
  // Timestamps are stored as "YYYY-MM-DD HH:MM:SS"; the lists show the day.
  if (name == QLatin1String("SendDay")) return batches::plainText(value(QStringLiteral("Senddate"))).left(10);
  if (name == QLatin1String("ReceiveDay")) return batches::plainText(value(QStringLiteral("Receivedate"))).left(10);
  if (name == QLatin1String("RequestDay")) return batches::plainText(value(QStringLiteral("RequestDate"))).left(10);
  return batches::plainText(value(name));
}

const QStringList& exportHeadings() {
  static const QStringList headings{QStringLiteral("상태"),     QStringLiteral("이름"),     QStringLiteral("기관코드"),
                                    QStringLiteral("은행코드"), QStringLiteral("계좌번호"), QStringLiteral("납부자번호"),
                                    QStringLiteral("주민번호"), QStringLiteral("송신일"),   QStringLiteral("수신일"),
                                    QStringLiteral("오류코드")};
  return headings;
}

QStringList exportCells(const std::function<QVariant(const QString&)>& value, const BankNames& banks,
                        const AccountChecks& accounts) {
  QStringList cells;
  // Ten names, one for each heading of exportHeadings in the same position; JuminNO falls through
  // to the stored text.
  for (const char* name : {"cStatus", "NAME", "Giganid", "Bankcd", "MBankNo", "NapbuNO", "JuminNO", "SendDay", "ReceiveDay",
                           "cResultCD"})
    cells << registerDisplay(QString::fromLatin1(name), value, banks, accounts);
  return cells;
}

}  // namespace consent
