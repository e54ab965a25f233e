// fbtarn-cli demo: the demonstration installation.
//   demo seed [--details N] [--at "YYYY-MM-DD HH:MM:SS"]
//       the demo institution (when it is not there), the deposit fund kinds, and one deposit batch
//       of N details (default 36) waiting to be sent (state 1), dated the next business day.
//   demo connect [--host ADDR] [--port N] [--user ID] [--password TEXT] [--modem DEVICE]
//       points the library at an EDI server: TCP/IP (COM-TYPE 0), host entry 0 with ADDR and N
//       (default 127.0.0.1 and 7324), the login ID and password (default the server's demo
//       user DEMO001, demo1234), messages as status lines (MESSAGECHECK). With --modem the
//       library dials instead (COM-TYPE 2): COM1 stands for DEVICE (the demo's end of the socat
//       line to vanserver's modem), the first and second access numbers as the two connections.
//   demo status
//       the deposit batches with their states and result counts, one record each: TongID,
//       institution, transfer date, state, state name, details, amount, transferred, not
//       transferred, and the result codes of the details ("0000:33 0101:3").
//
// The institution's codes, document names and receiver are those of vanserver's demo bank
// (its bank.txt), so that the bank answers what the demo sends.

#include <QDateTime>
#include <QFileInfo>
#include <memory>

#include "cli/Cli.h"
#include "cli/DataCommands.h"
#include "client/app/AppNames.h"
#include "client/app/calendar/BusinessCalendar.h"
#include "client/db/TDM1.h"
#include "common/Clock.h"
#include "common/Defaults.h"
#include "common/ScrambleKey.h"
#include "common/Texts.h"
#include "platform/registry/Registry.h"

namespace {

// The demo institution; vanserver's demo bank answers these documents from this receiver.
const QString kName = QStringLiteral("가온데모상사");
// ensureInstitution stores each code whole and also its last eight characters, so 9000000001 also
// goes in as 00000001. runSeed puts the deposit code in the header's GiganID10.
const QString kDeposit = QStringLiteral("9000000001");
const QString kWithdrawal = QStringLiteral("9000000002");
const QString kApartment = QStringLiteral("9000000003");
const QString kReceiver = QStringLiteral("GAONBNK");
const QString kParentAccount = QStringLiteral("01100001234567");

// -1 through 3 each get their own name, and any other state gets one fallback name. runStatus
// prints this beside the raw number.
QString stateName(int state) {
  switch (state) {
    case -1: return QStringLiteral("이체자료없음");
    case 0: return QStringLiteral("송신불가");
    case 1: return QStringLiteral("송신대기");
    case 2: return QStringLiteral("송신완료");
    case 3: return QStringLiteral("수신완료");
    default: return QStringLiteral("알수없음");
  }
}

// Returns the value after the first occurrence, so a repeated option keeps its first value. A name
// that is absent, or last with nothing after it, gives nullopt.
std::optional<QString> option(const QStringList& args, const QString& name) {
  const qsizetype at = args.indexOf(name);
  if (at < 0 || at + 1 >= args.size()) return std::nullopt;
  return args[at + 1];
}

// Every argument is a known option followed by its value.
bool onlyOptions(const QStringList& args, const QStringList& known) {
  // Checks only the names at even positions. {--details, 5, --at} fails because the last name has
  // no value. An empty list passes, so every option is optional.
  for (qsizetype i = 0; i < args.size(); i += 2)
    if (!known.contains(args[i]) || i + 1 >= args.size()) return false;
  return true;
}

void ensureInstitution(db::Connection& c) {
  // The institution is matched by name alone. An existing row with this name is kept as it is, and
  // its codes are not rewritten.
  if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM UserCode WHERE Name = :name"), {{QStringLiteral(":name"), kName}}).toLongLong() > 0)
    return;
  // :r fills all three receiver columns and :acc both parent-account columns. The other document
  // names and flags are literals.
  c.execOrThrow(
      QStringLiteral("INSERT INTO UserCode (Name, TOID, TOID10, TONGIN, TONGOUT, TOBCODE, BankNoT1, TOID2, TOID210, TONG2IN, "
                     "TONG2OUT, TO2BCODE, BankNoT2, APID, APID10, APIN, APOUT, APBCODE, TRegisterIN, TRegisterOUT, HY1, HY2, "
                     "HY3, TOIO) VALUES (:name, :d8, :d, 'TI110', 'TO110', :r, :acc, :w8, :w, 'TI210', 'TO210', :r, :acc, :a8, "
                     ":a, 'AI110', 'AP110', :r, 'RI110', 'RG110', 'HY110', 'HY210', 'HY310', 1)"),
      {{QStringLiteral(":name"), kName},
       {QStringLiteral(":d8"), kDeposit.right(8)},
       {QStringLiteral(":d"), kDeposit},
       {QStringLiteral(":w8"), kWithdrawal.right(8)},
       {QStringLiteral(":w"), kWithdrawal},
       {QStringLiteral(":a8"), kApartment.right(8)},
       {QStringLiteral(":a"), kApartment},
       {QStringLiteral(":r"), kReceiver},
       {QStringLiteral(":acc"), kParentAccount}});
}

void ensureFundKinds(db::Connection& c) {
  const std::pair<const char*, const char*> deposit[] = {{"01", "급여"}, {"02", "상여금"}, {"03", "제수당"}};
  // INSERT OR IGNORE skips a row that would break a table constraint instead of throwing, so
  // seeding again does not fail on such a row.
  for (const auto& [id, name] : deposit)
    c.execOrThrow(QStringLiteral("INSERT OR IGNORE INTO CodeV (Id, Name) VALUES (:id, :name)"),
                  {{QStringLiteral(":id"), QString::fromLatin1(id)}, {QStringLiteral(":name"), QString::fromUtf8(name)}});
  const std::pair<const char*, const char*> withdrawal[] = {{"01", "관리비"}, {"02", "회비"}};
  for (const auto& [id, name] : withdrawal)
    c.execOrThrow(QStringLiteral("INSERT OR IGNORE INTO CodeT (Id, Name) VALUES (:id, :name)"),
                  {{QStringLiteral(":id"), QString::fromLatin1(id)}, {QStringLiteral(":name"), QString::fromUtf8(name)}});
}

int runSeed(CliContext& context, const QStringList& args) {
  if (!onlyOptions(args, {QStringLiteral("--details"), QStringLiteral("--at")})) return context.usage(QString());
  // With the amounts below, the default 36 details total 82,237,500.
  int details = 36;
  if (const auto v = option(args, QStringLiteral("--details"))) {
    bool ok = false;
    details = v->toInt(&ok);
    if (!ok || details < 1 || details > 9999999) return context.usage(QStringLiteral("--details 는 1 이상의 수입니다."));
  }
  // The clock is replaced before the database is touched, so the transfer date below comes from
  // the fixed time.
  if (const auto v = option(args, QStringLiteral("--at"))) {
    if (const std::optional<int> refused = cli::setClockFromText(context, *v)) return *refused;
  }
  db::TDM1 module(context.folders().data);
  if (const int r = cli::openDataModule(context, module); r != kExitOk) return r;
  db::Connection& c = module.connection();

  static const char* const kNames[] = {"김민준", "이서연", "박도윤", "최지우", "정하준", "강서윤", "조예준", "윤하은",
                                       "장시우", "임지민", "한주원", "오수아"};
  static const char* const kBanks[] = {"11", "12", "04", "20", "88", "11", "03", "13"};
  // The calendar is built with no arguments, not with the ListedHolidays that the calendar command
  // loads.
  const QDate transferDate = BusinessCalendar().nextBusinessDay(context.clock().today());
  qint64 id = 0, total = 0;
  try {
    // All inserts share one transaction. A DbError at any step jumps to the catch without reaching
    // commit.
    db::Transaction tx(c);
    if (!tx.active()) return context.fail(cli::plainText(tx.beginStatus().text()));
    ensureInstitution(c);
    ensureFundKinds(c);
    // The header id is taken first because every detail carries it in TongID. The header row is
    // inserted after the loop, once the total is known.
    id = module.nextDepositHeader();
    // Prepared once and re-bound for each detail. Gubun, Salary and State are literals, so every
    // detail starts in state 1.
    db::Query detail(c, QStringLiteral("INSERT INTO Tong2 (TongID, BankCode, BankNo, IcheDate, IcheMoney, Bigo, NapbuNo, Gubun, "
                                       "Salary, State) VALUES (:id, :bank, :account, :date, :amount, :name, :payer, '01', 1, 1)"));
    for (int i = 0; i < details; ++i) {
      // Every tenth account ends in 9: the demo bank refuses those.
      const qint64 amount = 2000000 + 37500 * (i % 17);
      total += amount;
      detail.bind({{QStringLiteral(":id"), id},
                   {QStringLiteral(":bank"), QString::fromLatin1(kBanks[i % 8])},
                   {QStringLiteral(":account"), QStringLiteral("3010%1%2").arg(i, 6, 10, QLatin1Char('0')).arg(i % 10)},
                   {QStringLiteral(":date"), transferDate},
                   {QStringLiteral(":amount"), amount},
                   {QStringLiteral(":name"), QString::fromUtf8(kNames[i % 12])},
                   {QStringLiteral(":payer"), QStringLiteral("E%1").arg(i + 1, 5, 10, QLatin1Char('0'))}});
      detail.execOrThrow();
    }
    // The transfer date is both start and end date. Count and total come from the loop, and all
    // eight E1 counters start at zero.
    c.execOrThrow(QStringLiteral("INSERT INTO Tong1 (TongID, GiganID10, FileGubun, BankCode, MoBankNo, IcheDate, IcheEDate, TOIO, "
                                 "Salary, State, TotNo, TotMoney, E1TotNo, E1TotMon, E1JunNo, E1JunMon, E1JoNo, E1JoMon, E1SucNo, "
                                 "E1SucMon, Comment) VALUES (:id, :code, '11', '11', :account, :date, :date, 1, 1, 1, :count, "
                                 ":total, 0, 0, 0, 0, 0, 0, 0, 0, :comment)"),
                  {{QStringLiteral(":id"), id},
                   {QStringLiteral(":code"), kDeposit},
                   {QStringLiteral(":account"), kParentAccount},
                   {QStringLiteral(":date"), transferDate},
                   {QStringLiteral(":count"), details},
                   {QStringLiteral(":total"), total},
                   {QStringLiteral(":comment"), QStringLiteral("데모 급여")}});
    if (const db::Status s = tx.commit(); !s) return context.fail(cli::plainText(s.text()));
  } catch (const db::DbError& e) {
    return context.fail(cli::plainText(e.message()));
  }
  context.record({QString::number(id), kName, kDeposit, texts::isoDate(transferDate), QString::number(details), QString::number(total)});
  return kExitOk;
}

// The modem settings of the demo: COM1 on `device`, the two access numbers.
bool setModem(Registry& r, const QString& device) {
  const QString comm = app::kCommKey;
  // Each write runs only if the previous one succeeded, so the first failure returns false and
  // leaves earlier writes in place. The device path is made absolute against the current
  // directory.
  return r.setString(comm, QStringLiteral("PORT"), QStringLiteral("COM1")) &&
         r.setString(comm, QStringLiteral("PORT-DEVICE1"), QFileInfo(device).absoluteFilePath()) &&
         r.setString(comm, QStringLiteral("SPEED"), QStringLiteral("38400")) &&
         r.setString(comm, QStringLiteral("PROTOCOL"), QStringLiteral("Zmodem")) &&
         r.setString(comm, QStringLiteral("MODEMINIT"), QStringLiteral("at&c1x3m3l3")) &&
         r.setString(comm, QStringLiteral("CONNECT1"), u'<' + defaults::kAccessNumber1 + u'>') &&
         r.setString(comm, QStringLiteral("PHONE1"), QStringLiteral("9,") + defaults::kAccessNumber1) &&
         r.setString(comm, QStringLiteral("CONNECT2"), u'<' + defaults::kAccessNumber2 + u'>') &&
         r.setString(comm, QStringLiteral("PHONE2"), QStringLiteral("9,") + defaults::kAccessNumber2);
}

int runConnect(CliContext& context, const QStringList& args) {
  if (!onlyOptions(args, {QStringLiteral("--host"), QStringLiteral("--port"), QStringLiteral("--user"), QStringLiteral("--password"),
                          QStringLiteral("--modem")}))
    return context.usage(QString());
  // An empty modem selects TCP/IP below. The other options fall back to the demo server's values.
  const QString modem = option(args, QStringLiteral("--modem")).value_or(QString());
  const QString host = option(args, QStringLiteral("--host")).value_or(QStringLiteral("127.0.0.1"));
  const QString port = option(args, QStringLiteral("--port")).value_or(QStringLiteral("7324"));
  const QString user = option(args, QStringLiteral("--user")).value_or(QStringLiteral("DEMO001"));
  const QString password = option(args, QStringLiteral("--password")).value_or(QStringLiteral("demo1234"));
  bool ok = false;
  // The port is written back through QString::number, so 07324 is stored as 7324. 0, 70000 or
  // non-numeric text is a usage error.
  const int portNumber = port.toInt(&ok);
  if (!ok || portNumber < 1 || portNumber > 65535) return context.usage(QStringLiteral("포트는 1 에서 65535 까지입니다."));
  context.folders();  // the library's keys and folders exist from here on
  Registry& r = context.registry();
  // COM-TYPE is 0 without --modem and 2 with it, and the modem keys are written only in the second
  // case. The host entry is written either way. toLatin1 turns characters outside Latin-1 into '?'
  // before scrambling. The && chain stops at the first failed write.
  const bool written = r.setInteger(app::kCommKey, QStringLiteral("COM-TYPE"), modem.isEmpty() ? 0 : 2) &&
                       (modem.isEmpty() || setModem(r, modem)) &&
                       r.setInteger(app::kCommKey, QStringLiteral("HOST-NAME"), 0) &&
                       r.setString(app::kCommKey, QStringLiteral("HOST-IP0"), host) &&
                       r.setString(app::kCommKey, QStringLiteral("HOST-PORT0"), QString::number(portNumber)) &&
                       r.setString(app::kCommKey, QStringLiteral("HOST-TIMEOUT0"), QStringLiteral("30")) &&
                       r.setString(app::kUserInfoKey, QStringLiteral("LOGINID"), user) &&
                       r.setString(app::kUserInfoKey, QStringLiteral("PASSWORD"),
                                   scramble::bytesAsRegistryText(scramble::libraryScramble(password.toLatin1()))) &&
                       r.setInteger(app::kUserInfoKey, QStringLiteral("MESSAGECHECK"), 1);
  if (!written) return context.fail(QStringLiteral("통신 환경을 저장할 수 없습니다.\n") + r.lastError());
  // Shows the host, or COM1 with the absolute device, then the port and the login id. The password
  // is never printed.
  context.record({modem.isEmpty() ? host : QStringLiteral("COM1=") + QFileInfo(modem).absoluteFilePath(), QString::number(portNumber), user});
  return kExitOk;
}

int runStatus(CliContext& context, const QStringList& args) {
  if (!args.isEmpty()) return context.usage(QString());
  db::TDM1 module(context.folders().data);
  if (const int r = cli::openDataModule(context, module); r != kExitOk) return r;
  try {
    // One row per header in TongID order, with subqueries over its details: the count, the amount
    // sum (COALESCE gives 0 for an empty batch), state-3 details marked 'Y', and state-3 details
    // without 'Y', NULL included. Details in other states fall into neither of the last two.
    db::Query batches(module.connection(),
                      QStringLiteral("SELECT TongID, GiganID10, IcheDate, State, (SELECT COUNT(*) FROM Tong2 d WHERE d.TongID = h.TongID), "
                                     "(SELECT COALESCE(SUM(IcheMoney), 0) FROM Tong2 d WHERE d.TongID = h.TongID), "
                                     "(SELECT COUNT(*) FROM Tong2 d WHERE d.TongID = h.TongID AND d.State = 3 AND d.IcheYebu = 'Y'), "
                                     "(SELECT COUNT(*) FROM Tong2 d WHERE d.TongID = h.TongID AND d.State = 3 "
                                     "AND COALESCE(d.IcheYebu, '') <> 'Y') FROM Tong1 h ORDER BY TongID"));
    batches.execOrThrow();
    // Prepared once and re-executed per batch with that batch's TongID bound. A batch with no
    // state-3 detail gets an empty last field.
    db::Query codes(module.connection(), QStringLiteral("SELECT ResultID4, COUNT(*) FROM Tong2 WHERE TongID = :id AND State = 3 "
                                                        "GROUP BY ResultID4 ORDER BY ResultID4"));
    while (batches.next()) {
      codes.bind(QStringLiteral(":id"), batches.value(0));
      codes.execOrThrow();
      QStringList counts;
      while (codes.next()) counts << codes.value(0).toString() + u':' + codes.value(1).toString();
      // A NULL State reads as 0 here, so it is named as state 0.
      const int state = batches.value(3).toInt();
      context.record({batches.value(0).toString(), batches.value(1).toString(), batches.value(2).toString(), QString::number(state),
                      stateName(state), batches.value(4).toString(), texts::money(batches.value(5).toLongLong()),
                      batches.value(6).toString(), batches.value(7).toString(), counts.join(u' ')});
    }
  } catch (const db::DbError& e) {
    return context.fail(cli::plainText(e.message()));
  }
  return kExitOk;
}

// The first argument picks the subcommand and the rest is passed on. Each subcommand rejects
// arguments it does not know.
int runDemo(CliContext& context, const QStringList& args) {
  if (args.isEmpty()) return context.usage(QString());
  const QString sub = args.front();
  if (sub == QLatin1String("seed")) return runSeed(context, args.mid(1));
  if (sub == QLatin1String("connect")) return runConnect(context, args.mid(1));
  if (sub == QLatin1String("status")) return runStatus(context, args.mid(1));
  return context.usage(QStringLiteral("알 수 없는 demo 명령입니다: %1").arg(sub));
}

}  // namespace

FBTARN_CLI_COMMAND("demo",
                   "demo seed [--details N] [--at \"YYYY-MM-DD HH:MM:SS\"] | demo connect [--host ADDR] [--port N] [--user ID] "
                   "[--password TEXT] [--modem DEVICE] | demo status",
                   "데모 자료 넣기, 데모 서버에 연결, 대량입금 상태 보기", runDemo);
