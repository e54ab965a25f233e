/*
 * Support for the inbound tests. SetUp makes a Recv folder in the private program home, received()
 * drops bank files into it, and inbound() runs over that folder at the fixed resultTime(),
 * reporting into results_. generateAndSend() produces real outbound documents and marks their rows
 * sent. bankAnswer() turns one of those documents into the bank's reply, and records() and
 * joined() convert between a CR LF file and its records. record() builds one fixed-width record
 * from field texts encoded as CP949.
 */
#include "tests/client/documents/inbound/InboundFixture.h"

#include <QDir>

#include "common/Cp949.h"

using namespace documents;

BankAnswer byLastDigit(const QString& account) {
  return account.endsWith(u'9') ? BankAnswer{"N", "0101"} : BankAnswer{"Y", "0000"};
}

void InboundTest::SetUp() {
  OutboundTest::SetUp();
  recv_ = home_->path(QStringLiteral("Recv/"));
  ASSERT_TRUE(QDir().mkpath(recv_));
}

void InboundTest::received(const QString& name, const QByteArray& bytes) { home_->write(QStringLiteral("Recv/") + name, bytes); }

InboundRun InboundTest::inbound() { return InboundRun(connection(), results_, resultTime(), recv_); }

QDateTime InboundTest::resultTime() { return QDateTime(QDate(2024, 5, 20), QTime(10, 30, 0)); }

QHash<QString, QByteArray> InboundTest::generateAndSend(const QString& kind, const QDateTime& at) {
  // Earlier documents are removed first, so the returned map holds only this call's files.
  for (const QString& name : sendFiles()) QFile::remove(send_ + name);
  OutboundRun r(connection(), report_, at, send_, QStringLiteral("FBUSER1"));
  // A constant divisor, so every call uses the same one.
  r.chooseDivisor = [] { return 1009; };
  bool written = false;
  if (kind == QLatin1String("Tong1")) written = BuildDepositDocuments(r);
  else if (kind == QLatin1String("Tong21")) written = BuildWithdrawalDocuments(r);
  else written = BuildAptDocuments(r);
  EXPECT_TRUE(written) << kind.toStdString();
  // State 1 becomes 2 in all six tables, as after a successful send; rows in any other state are
  // untouched.
  for (const char* table : {"Tong1", "Tong2", "Tong21", "Tong22", "Apt1", "Apt2"})
    connection().execOrThrow(QStringLiteral("UPDATE %1 SET State = 2 WHERE State = 1").arg(QLatin1String(table)));
  QHash<QString, QByteArray> out;
  for (const QString& name : sendFiles()) out.insert(name, sendFile(name));
  return out;
}

QList<QByteArray> InboundTest::records(const QByteArray& file) {
  // Split on LF, drop the empty piece left after the final CR LF, then strip each CR: "A\r\nB\r\n"
  // gives A and B, and a last record without CR LF is still kept.
  QList<QByteArray> out = file.split('\n');
  if (!out.isEmpty() && out.back().isEmpty()) out.removeLast();
  for (QByteArray& r : out)
    if (r.endsWith('\r')) r.chop(1);
  return out;
}

QByteArray InboundTest::joined(const QList<QByteArray>& records) {
  QByteArray out;
  for (const QByteArray& r : records) out += r + "\r\n";
  return out;
}

QByteArray InboundTest::bankAnswer(const QByteArray& document, const AnswerRule& rule, const QByteArray& parentAccount) {
  QList<QByteArray> lines = records(document);
  lines.removeFirst();  // the envelope header
  for (QByteArray& line : lines) {
    if (line.startsWith('S')) {
      // leftJustified pads to 16 but never truncates, so a parent account longer than 16 bytes
      // would lengthen the S record.
      line.replace(41, 16, parentAccount.leftJustified(16, ' '));
    } else if (line.startsWith('D')) {
      const BankAnswer answer = rule(QString::fromLatin1(line.mid(26, 16)).trimmed());
      // The flag goes at byte 154 and the code at bytes 155 to 158, space-padded; a longer value
      // would shift the rest of the record instead of being cut.
      line.replace(154, 1, answer.flag.leftJustified(1, ' '));
      line.replace(155, 4, answer.code.leftJustified(4, ' '));
    }
  }
  return joined(lines);
}

QByteArray InboundTest::record(const RecordLayout& layout, const QHash<QString, QString>& values) {
  QHash<QString, QByteArray> bytes;
  for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
    EXPECT_NE(layout.field(it.key()), nullptr) << it.key().toStdString();
    // Text that CP949 cannot encode becomes empty bytes for its field, and an unknown field name
    // fails the check above but is still passed to write().
    bytes.insert(it.key(), cp949::encode(it.value()).value_or(QByteArray()));
  }
  return layout.write(bytes);
}
