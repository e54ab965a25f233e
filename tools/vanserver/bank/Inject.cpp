/*
 * Builds fixed-width bank documents (CMS fund receipts, notes receivable, bankbook history) or a
 * notice, and drops one into a user's mailbox through Delivery. runInject parses the arguments and
 * prepares the bank data. It then takes the sender and document name from the first bank.txt route
 * of the kind (--from and --name override them), reads or generates the body, checks that the user
 * exists and deposits the document. Each record is a Line: spaces first, fields written at fixed
 * offsets, CR LF at the end. The three generators share amountOf and nameOf, so the same count
 * always yields the same amounts and names.
 */
#include "tools/vanserver/bank/Inject.h"

#include "common/Cp949.h"
#include "common/FixedField.h"
#include "tools/vanserver/Delivery.h"
#include "tools/vanserver/MailStore.h"
#include "tools/vanserver/Users.h"
#include "tools/vanserver/bank/Bank.h"
#include "tools/vanserver/bank/BankConfig.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <optional>

namespace van::bank {
namespace {

// One fixed-width line, blank until its fields are put in.
class Line {
 public:
  // The buffer starts as `length` spaces, so every byte no field writes stays blank in the record.
  explicit Line(int length) : bytes_(length, ' '), length_(length) {}
  // replace overwrites value.size() bytes at offset. A value that runs past the end can lengthen
  // the buffer, which is why line() cuts it back to length_.
  Line& put(int offset, const QByteArray& value) {
    bytes_.replace(offset, value.size(), value);
    return *this;
  }
  // number and text format the value into `length` bytes with the fixed helpers before placing it,
  // so callers give the field width once.
  Line& number(int offset, int length, qint64 value) { return put(offset, fixed::zero(value, length)); }
  Line& text(int offset, int length, const QString& value) { return put(offset, fixed::left(value, length)); }
  // Each record therefore takes length + 2 bytes of the body, e.g. 80 bytes for a 78-byte CMS
  // line.
  QByteArray line() const { return bytes_.left(length_) + "\r\n"; }

 private:
  QByteArray bytes_;
  int length_;
};

// Two-digit year, month and day: six bytes, the width every date field below reserves.
QByteArray shortDate(const QDate& d) { return d.toString(QStringLiteral("yyMMdd")).toLatin1(); }
QByteArray shortTime(const QTime& t) { return t.toString(QStringLiteral("HHmmss")).toLatin1(); }

// Five fixed names, built once, that nameOf cycles through by record index.
const QStringList& names() {
  static const QStringList n{QStringLiteral("김가온"), QStringLiteral("이보담"), QStringLiteral("박한결"),
                             QStringLiteral("최나래"), QStringLiteral("정다솜")};
  return n;
}
// The index wraps modulo five, so the sixth record (i = 5) gets the first name again.
QString nameOf(int i) { return names()[i % names().size()]; }
// Record amounts by index: i=0 gives 10000, i=1 gives 20500, i=2 gives 31000, i=3 gives 40000
// again without the 500 step.
qint64 amountOf(int i) { return 10000 * (i + 1) + 500 * (i % 3); }

// The S line shared by fund receipts and notes.
QByteArray accountStart(const AccountDocument& d, int length) {
  // Bytes 1–2 stay blank. The same date fills both date fields, and the account starts at 20 in 14
  // bytes, the width runInject checks.
  return Line(length)
      .put(0, "S")
      .text(3, 5, QString::fromLatin1(d.institution))
      .put(8, shortDate(d.date))
      .put(14, shortDate(d.date))
      .text(20, 14, QString::fromLatin1(d.account))
      .put(34, shortTime(d.time))
      .line();
}

// The first 74 bytes of the E line of fund receipts and notes: everything deposited, nothing
// refused or paid out.
Line accountEnd(int length, int count, qint64 total) {
  // The base E fields: records in all at 1, deposited count at 6, deposited total at 11.
  Line e(length);
  // count + 2 also counts the S and E lines, e.g. three D lines give 00005-style total 5.
  e.put(0, "E").number(1, 5, count + 2).number(6, 5, count).number(11, 12, total);
  // The five remaining count/amount pairs are written as zero: nothing refused or paid out.
  e.number(23, 5, 0).number(28, 12, 0).number(40, 5, 0).number(45, 12, 0).number(57, 5, 0).number(62, 12, 0);
  return e;
}

// Only the first occurrence counts. A name given as the last argument, with no value after it, is
// treated as absent.
std::optional<QString> option(const QStringList& args, const QString& name) {
  const qsizetype at = args.indexOf(name);
  if (at < 0 || at + 1 >= args.size()) return std::nullopt;
  return args[at + 1];
}

// Exit code 1 for failures after the arguments were accepted.
int fail(const QString& message) {
  std::fprintf(stderr, "vanserver inject: %s\n", message.toLocal8Bit().constData());
  return 1;
}

// Exit code 2 for bad arguments, followed by the usage text.
int usage(const QString& message) {
  std::fprintf(stderr, "vanserver inject: %s\n사용법: %s", message.toLocal8Bit().constData(), kInjectUsage);
  return 2;
}

}  // namespace

// Every D line is a deposit, so the running balance equals the running total. With count 3 the
// balances are 10000, 30500 and 61500, and the E total is 61500.
QByteArray cmsDocument(const AccountDocument& d) {
  QByteArray out = accountStart(d, 78);
  qint64 total = 0, balance = 0;
  for (int i = 0; i < d.count; ++i) {
    const qint64 amount = amountOf(i);
    total += amount;
    balance += amount;
    // The sequence number at 23 counts from 1, and the 14-byte account at 1 matches the S line's
    // account.
    out += Line(78)
               .put(0, "D")
               .text(1, 14, QString::fromLatin1(d.account))
               .put(15, shortDate(d.date))
               .put(21, "1")
               .put(22, "0")
               .number(23, 7, i + 1)
               .number(30, 7, 0)
               .number(37, 11, amount)
               .number(48, 12, balance)
               .put(60, "000123")
               .text(66, 11, nameOf(i))
               .line();
  }
  return out + accountEnd(78, d.count, total).line();
}

// Notes amounts are ten times amountOf: 100000, 205000, 310000 for three records.
QByteArray notesDocument(const AccountDocument& d) {
  QByteArray out = accountStart(d, 158);
  qint64 total = 0;
  for (int i = 0; i < d.count; ++i) {
    const qint64 amount = amountOf(i) * 10;
    total += amount;
    // Customer and note numbers are zero-padded from the index (CUST00001, NOTE000001). The
    // maturity date is three months after the document date.
    out += Line(158)
               .put(0, "D")
               .put(1, "011001")
               .put(7, shortTime(d.time))
               .number(13, 6, i + 1)
               .put(19, "01")
               .number(21, 11, amount)
               .number(34, 11, 0)
               .number(47, 11, 0)
               .number(60, 11, 0)
               .text(71, 10, QStringLiteral("CUST%1").arg(i + 1, 5, 10, QLatin1Char('0')))
               .put(101, "11")
               .text(103, 10, QStringLiteral("NOTE%1").arg(i + 1, 6, 10, QLatin1Char('0')))
               .put(113, shortDate(d.date.addMonths(3)))
               .put(119, "00")  // cancel kind: not cancelled
               .put(127, shortDate(d.date))
               .number(133, 6, 0)
               .text(139, 12, nameOf(i))
               .line();
  }
  // The notes E line extends the 74-byte base: the deposited total repeats at 107 and 118, and the
  // count repeats at 129.
  Line e = accountEnd(158, d.count, total);
  e.number(74, 11, 0).number(85, 11, 0).number(96, 11, 0).number(107, 11, total).number(118, 11, total);
  e.number(129, 5, d.count).number(134, 5, 0);
  return out + e.line();
}

// The bankbook S line has no account field; the time sits at 20 instead of 34.
QByteArray bankbookDocument(const AccountDocument& d) {
  QByteArray out = Line(198)
                       .put(0, "S")
                       .text(3, 5, QString::fromLatin1(d.institution))
                       .put(8, shortDate(d.date))
                       .put(14, shortDate(d.date))
                       .put(20, shortTime(d.time))
                       .line();
  // The running balance starts at one million. Even indexes deposit (code 10) and odd ones
  // withdraw (code 20).
  qint64 balance = 1000000;
  for (int i = 0; i < d.count; ++i) {
    // Deposits and withdrawals of the day in turn.
    const bool deposit = i % 2 == 0;
    const qint64 amount = amountOf(i);
    // With count 3: 1010000, then 989500, then 1020500.
    balance += deposit ? amount : -amount;
    // Record i is timed 60 × (count − i) seconds before d.time, so the times rise one minute apart
    // and the last is one minute before d.time.
    out += Line(198)
               .put(0, "D")
               .number(1, 6, i + 1)
               .put(7, deposit ? "10" : "20")
               .put(9, shortDate(d.date))
               .put(15, shortDate(d.date))
               .put(21, shortTime(d.time.addSecs(-60 * (d.count - i))))
               .put(27, "000123")
               .text(33, 14, QString::fromLatin1(d.account))
               .number(47, 11, amount)
               .put(58, "+")
               .number(59, 13, balance)
               .number(72, 8, 0)
               .number(80, 11, amount)
               .number(91, 11, 0)
               .number(104, 11, 0)
               .number(117, 11, 0)
               .text(128, 20, nameOf(i))
               .put(148, "11")
               .line();
  }
  // The bankbook E line carries only the record count, S and E included.
  return out + Line(198).put(0, "E").number(1, 5, d.count + 2).line();
}

// The order is: arguments, bank data and bank.txt, the body, sender and name overrides, the user
// check, and finally the deposit. Any failure returns before anything reaches the mailbox.
int runInject(const QStringList& args) {
  if (args.size() < 2) return usage(QStringLiteral("KIND 와 USER 가 필요합니다"));
  const QString kindWord = args[0].toLower();
  // normalId's result is used as the mailbox owner; an empty result means the ID was not
  // acceptable.
  const QByteArray user = normalId(args[1].toLatin1());
  if (user.isEmpty()) return usage(QStringLiteral("사용자 ID 가 올바르지 않습니다"));
  const QStringList options = args.mid(2);
  // Options must come in name–value pairs. Every even position must be a known name followed by a
  // value, so a misspelt or valueless option is refused before anything is read.
  for (qsizetype i = 0; i < options.size(); i += 2) {
    static const QStringList known{"--data", "--from", "--name", "--file", "--text", "--institution", "--account", "--date", "--count"};
    if (!known.contains(options[i]) || i + 1 >= options.size()) return usage(QStringLiteral("알 수 없는 옵션: %1").arg(options[i]));
  }
  const std::optional<QString> data = option(options, QStringLiteral("--data"));
  if (!data) return usage(QStringLiteral("--data 가 필요합니다"));
  const QString dataDir = QDir(*data).absolutePath();

  QString error;
  // The bank data is prepared before bank.txt is read from the same folder.
  if (!prepareBank(dataDir, &error)) return fail(error);
  const std::optional<BankConfig> config = BankConfig::read(bankConfigPath(dataDir), &error);
  if (!config) return fail(error);

  const QDateTime now = QDateTime::currentDateTime();
  QByteArray sender, name, body;
  // The file is read before the kind is checked. An empty file counts as no body, and a document
  // is generated instead.
  if (const std::optional<QString> file = option(options, QStringLiteral("--file"))) {
    QFile f(*file);
    if (!f.open(QIODevice::ReadOnly)) return fail(QStringLiteral("%1: 읽을 수 없습니다").arg(*file));
    body = f.readAll();
  }
  // A notice comes from UPGRADE as INFOR: the sender and name the modem host's NTZ command looks
  // for. Text that CP949 cannot encode fails rather than being altered.
  if (kindWord == QLatin1String("notice")) {
    sender = "UPGRADE";
    name = "INFOR";
    if (body.isEmpty()) {
      const QString text = option(options, QStringLiteral("--text")).value_or(QStringLiteral("가온 보담 펌뱅킹 공지사항입니다."));
      const std::optional<QByteArray> bytes = cp949::encode(text);
      if (!bytes) return fail(cp949::unencodableMessage(text));
      body = *bytes + "\r\n";
    }
  } else {
    const std::optional<Kind> kind = kindOfWord(kindWord.toLatin1());
    // Only kinds the bank sends can be injected; outbound kinds are refused with the usage text.
    if (!kind || isOutbound(*kind)) return usage(QStringLiteral("KIND 는 cms, notes, bankbook, notice 중 하나입니다"));
    const Route* route = config->firstOf(*kind);
    // Without a route for the kind, both --from and --name are required, because nothing else
    // supplies the sender or name.
    if (!route && (!option(options, QStringLiteral("--from")) || !option(options, QStringLiteral("--name"))))
      return fail(QStringLiteral("bank.txt 에 %1 문서가 없습니다 (--from 과 --name 으로 정하십시오)").arg(kindWord));
    // The comma operator sets both sender and name from the route.
    if (route) sender = route->receiver, name = route->inbound;
    if (body.isEmpty()) {
      AccountDocument d;
      d.date = now.date();
      d.time = now.time();
      if (const auto v = option(options, QStringLiteral("--institution"))) d.institution = v->toLatin1();
      if (const auto v = option(options, QStringLiteral("--account"))) d.account = v->toLatin1();
      if (const auto v = option(options, QStringLiteral("--date"))) {
        d.date = QDate::fromString(*v, QStringLiteral("yyyyMMdd"));
        // An unparsable date gives an invalid QDate, which is refused here.
        if (!d.date.isValid()) return usage(QStringLiteral("--date 는 YYYYMMDD 입니다"));
      }
      if (const auto v = option(options, QStringLiteral("--count"))) {
        bool ok = false;
        d.count = v->toInt(&ok);
        if (!ok || d.count < 1 || d.count > 99999) return usage(QStringLiteral("--count 는 1 에서 99999 까지입니다"));
      }
      // The limits are the field widths of the S and D lines: five bytes for the institution,
      // fourteen for the account.
      if (d.institution.size() > 5 || d.account.size() > 14) return usage(QStringLiteral("기관코드는 5자, 계좌번호는 14자까지입니다"));
      // Cms and Notes pick their generators; any other accepted kind gets the bankbook layout.
      body = *kind == Kind::Cms ? cmsDocument(d) : *kind == Kind::Notes ? notesDocument(d) : bankbookDocument(d);
    }
  }
  // The overrides are applied last, so they replace route values for generated bodies and --file
  // bodies alike.
  if (const auto v = option(options, QStringLiteral("--from"))) sender = normalId(v->toLatin1());
  // The document name is trimmed and uppercased, then must be one to six characters.
  if (const auto v = option(options, QStringLiteral("--name"))) name = v->toLatin1().trimmed().toUpper();
  if (sender.isEmpty() || name.isEmpty() || name.size() > 6) return usage(QStringLiteral("보내는 ID 또는 문서 이름이 올바르지 않습니다"));

  Users users(dataDir + QStringLiteral("/users.txt"));
  if (!users.exists(user)) return fail(QStringLiteral("사용자 %1 이(가) users.txt 에 없습니다").arg(QString::fromLatin1(user)));
  MailStore mail(dataDir);
  if (!mail.prepare(&error)) return fail(error);
  // The delivery clock stamps documents with the current time to the second.
  Delivery delivery(mail, users, [] { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")); },
                    qint64{1} << 30);
  if (!delivery.depositDocument(user, sender, name, 'N', body, &error)) return fail(error);
  std::printf("injected %s %s from %s to %s: %lld bytes\n", kindWord.toLatin1().constData(), name.constData(), sender.constData(),
              user.constData(), static_cast<long long>(body.size()));
  return 0;
}

}  // namespace van::bank
