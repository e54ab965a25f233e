// The money path end to end, as a script runs it with fbtarn-cli against vanserver and the bank
// behind it: results find the batch they answer, consent results find their rows for every
// bank, a send killed at any moment reaches the bank exactly once, damaged received files change
// nothing, and a kind that cannot be made stops alone.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <cstdio>
#include <random>

#include "client/console/SendIntent.h"
#include "common/Cp949.h"
#include "tests/e2e/RoadFixture.h"
#include "tests/support/CliRunner.h"

namespace {

CliRun cli(const QStringList& args) { return runFbtarnCli(args, 120000); }

class MoneyPath : public Road {
 protected:
  // The bank's mailbox: every document delivered to it, its D records' accounts counted.
  QHash<QString, int> deliveredAccounts() const {
    QHash<QString, int> out;
    QDirIterator it(data_.path() + QStringLiteral("/mail/GAONBNK"), {QStringLiteral("*.doc")}, QDir::Files);
    while (it.hasNext()) {
      QFile f(it.next());
      if (!f.open(QIODevice::ReadOnly)) continue;
      const QList<QByteArray> lines = f.readAll().split('\n');
      for (qsizetype i = 1; i < lines.size(); ++i)
        if (lines[i].startsWith('D')) ++out[QString::fromLatin1(lines[i].mid(26, 16)).trimmed()];
    }
    return out;
  }

  // The database file's bytes, its integrity check, and every row of every table.
  QByteArray snapshot() {
    QFile f(folders_.data + QStringLiteral("FbTarn.db"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray out = f.readAll();
    out += rows(QStringLiteral("PRAGMA integrity_check")).join(u'\n').toUtf8();
    for (const QString& table : rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
      out += table.toUtf8() + '\n' + rows(QStringLiteral("SELECT * FROM \"%1\"").arg(table)).join(u'\n').toUtf8();
    return out;
  }

  static QString plain(const QByteArray& bytes) { return cp949::decodeLossy(bytes); }
};

TEST_F(MoneyPath, ScheduledSendsOnTwoDaysGetTheirOwnResults) {
  // Both batches are the first of a run sent at 09:05:07; the second day's result must not
  // land on the first day's batch.
  const qint64 first = depositBatch(QDate(2024, 12, 17), {"30100000011", "30100000029"});
  CliRun r = cli({"send", "--at", "2024-12-16 09:05:07"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  r = cli({"receive", "--at", "2024-12-16 10:00:00"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QString header = QStringLiteral("SELECT State, E1TotNo, E1TotMon, E1JunNo, SendDate, Stime FROM Tong1 WHERE TongID = %1");
  EXPECT_EQ(rows(header.arg(first)), QStringList{"3|2|2000000|1|2024-12-16|09:05:07"});

  const qint64 second = depositBatch(QDate(2024, 12, 18), {"30100000037"});
  r = cli({"send", "--at", "2024-12-17 09:05:07"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  r = cli({"receive", "--at", "2024-12-17 10:00:00"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("수신\t1\t가온데모상사\tTI110\t1\t1000000\n"));
  EXPECT_EQ(rows(header.arg(first)), QStringList{"3|2|2000000|1|2024-12-16|09:05:07"});
  EXPECT_EQ(rows(header.arg(second)), QStringList{"3|1|1000000|1|2024-12-17|09:05:07"});
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Tong1"), QStringList{"2"});
}

TEST_F(MoneyPath, ConsentResultsFindTheirRowsForEveryBank) {
  // One row per bank group and account length; the bank refuses accounts ending in 9.
  const struct {
    const char* bank;
    const char* account;
    int status;
    const char* after;
  } cases[] = {
      {"10", "1234567", 0, "2"},       {"11", "1234567890123456", 4, "6"}, {"13", "3010001", 0, "2"},
      {"15", "12345678901234", 4, "6"}, {"04", "123456789", 0, "3"},       {"20", "1234567890123456", 0, "2"},
      {"4", "98765", 4, "6"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const QString account = QString::fromLatin1(c.account);
    insert(QStringLiteral("TongRegister"),
           Row{{"Giganid", "9000000002"}, {"Bankcd", c.bank}, {"Bankno", account},
               {"DisplayBankno", account.rightJustified(14, u'0').left(14)}, {"NapbuNO", QStringLiteral("P%1").arg(++n)},
               {"NAME", QStringLiteral("홍길동")}, {"Status", c.status}});
  }
  CliRun r = cli({"send", "--at", "2024-05-16 10:00:00"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(rows("SELECT Status FROM TongRegister ORDER BY NapbuNO"), (QStringList{"1", "5", "1", "5", "1", "1", "5"}));
  r = cli({"receive", "--at", "2024-05-16 10:10:00"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("수신\t7\t가온데모상사\tRI110\t7\t0\n"));
  QStringList expected;
  n = 0;
  for (const auto& c : cases) expected << QStringLiteral("P%1|%2").arg(++n).arg(QString::fromLatin1(c.after));
  EXPECT_EQ(rows("SELECT NapbuNO, Status FROM TongRegister ORDER BY NapbuNO"), expected);
}

TEST_F(MoneyPath, AKindThatCannotBeMadeStopsAloneAndTheOthersGo) {
  depositBatch(tomorrow(), {"30100000011"});
  exec("UPDATE Tong1 SET GiganID10 = '9999999999'");  // no UserCode row knows it
  withdrawalBatch(tomorrow(), {"30100000029"});
  apartmentBatch(tomorrow(), {"30100000037"});
  // --yes: the list of payers without consent is sent on.
  const CliRun r = cli({"--yes", "send", "--at", "2024-05-16 10:00:00"});
  EXPECT_EQ(r.code, 1) << "not everything went";
  EXPECT_TRUE(r.err.contains(QStringLiteral("기관코드 \"9999999999\"의 이용기관 정보가 없어 송신 자료를 만들 수 없습니다."))) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("[송신] 송신 성공."))) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("송신\t2\t가온데모상사\tTO210\t1\t1000000\n송신\t3\t가온데모상사\tAP110\t1\t1000000\n"));
  EXPECT_EQ(rows("SELECT 'deposit', State FROM Tong1 UNION ALL SELECT 'withdrawal', State FROM Tong21 UNION ALL "
                 "SELECT 'apartment', State FROM Apt1"),
            (QStringList{"deposit|1", "withdrawal|2", "apartment|2"}));
  EXPECT_EQ(deliveredAccounts().keys().size(), 2);
}

// A damaged file: the answer's records as the bank sent them, changed.
struct Damage {
  const char* name;
  const char* file;
  std::function<QByteArray(const QByteArray&)> damage;
  const char* place;  // "N번째 줄(B번째 바이트)"
};

TEST_F(MoneyPath, DamagedReceivedFilesChangeNothing) {
  depositBatch(tomorrow(), {"30100000011", "30100000029", "30100000037"});
  ASSERT_EQ(cli({"send", "--at", "2024-05-16 10:00:00"}).code, 0);
  ASSERT_EQ(inject({"cms", "DEMO001", "--count", "3", "--date", "20240516"}), 0);
  CliRun r = cli({"receive", "--at", "2024-05-16 10:10:00"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  auto bytesOf = [&](const QString& name) {
    QFile f(folders_.recv + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
  };
  const QByteArray results = bytesOf(QStringLiteral("TI110")), receipts = bytesOf(QStringLiteral("HY110"));
  ASSERT_EQ(results.size(), 5 * 200);
  // Back to the state before the answer came, so that anything applied would show.
  exec("UPDATE Tong1 SET State = 2, E1TotNo = NULL, E1TotMon = NULL, Rdate = NULL");
  exec("UPDATE Tong2 SET State = 2, IcheYebu = NULL, ResultID4 = NULL, Rdate = NULL");
  exec("DELETE FROM Hyun2");
  exec("DELETE FROM Hyun1");

  const Damage cases[] = {
      {"a D record repeated", "TI110", [](const QByteArray& f) { return f.left(400) + f.mid(200, 200) + f.mid(400); },
       "3번째 줄(401번째 바이트)"},
      {"a byte inserted", "TI110", [](const QByteArray& f) { return f.left(250) + "0" + f.mid(250); }, "2번째 줄(399번째 바이트)"},
      {"a byte removed", "TI110", [](const QByteArray& f) { return f.left(250) + f.mid(251); }, "2번째 줄(398번째 바이트)"},
      {"the E record missing", "TI110", [](const QByteArray& f) { return f.left(800); }, "마지막 묶음의 끝(E) 레코드가 없습니다"},
      {"a shifted file", "TI110", [](const QByteArray& f) { return " " + f; }, "1번째 줄(79번째 바이트)"},
      {"garbage", "TI110",
       [](const QByteArray& f) {
         QByteArray g(f.size(), '\0');
         std::mt19937 random(17);
         for (char& c : g) c = static_cast<char>(random() & 0xff);
         return g;
       },
       "1번째 줄"},
      {"account data: a byte inserted", "HY110", [](const QByteArray& f) { return f.left(100) + "0" + f.mid(100); },
       "2번째 줄(159번째 바이트)"},
      {"account data: a byte removed", "HY110", [](const QByteArray& f) { return f.left(100) + f.mid(101); },
       "2번째 줄(159번째 바이트)"},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& name : QDir(folders_.recv).entryList(QDir::Files)) QFile::remove(folders_.recv + name);
    const QString file = QString::fromLatin1(c.file);
    const QByteArray damaged = c.damage(file == QLatin1String("TI110") ? results : receipts);
    QFile out(folders_.recv + file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(damaged);
    out.close();
    const QByteArray before = snapshot();
    r = cli({"process", "--at", "2024-05-16 10:20:00"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("수신 자료 처리중 오류가 발생하였습니다.\n"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("수신 파일 \"%1\"을 처리할 수 없습니다. 이 파일의 자료는 반영하지 않았습니다.").arg(file)))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.place))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(snapshot(), before) << "the database changed";
    QFile kept(folders_.recv + file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "the file stays for another try";
    EXPECT_EQ(kept.readAll(), damaged);
  }

  // A well-formed file of an institution this PC does not have is named, not passed over.
  for (const QString& name : QDir(folders_.recv).entryList(QDir::Files)) QFile::remove(folders_.recv + name);
  QByteArray stranger = results;
  stranger.replace(8, 10, "8888888888");
  QFile out(folders_.recv + QStringLiteral("TI110"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(stranger);
  out.close();
  r = cli({"process", "--at", "2024-05-16 10:20:00"});
  EXPECT_TRUE(r.err.contains(QStringLiteral("[대량입금] 수신 파일 \"TI110\"에는 이 PC에 등록된 기관에 반영할 자료가 없습니다.")))
      << r.err.toStdString();
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Tong2 WHERE State = 3"), QStringList{"0"});

  // The sound file is applied.
  out.open(QIODevice::WriteOnly);
  out.write(results);
  out.close();
  r = cli({"process", "--at", "2024-05-16 10:20:00"});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(rows("SELECT State, E1TotNo FROM Tong1"), QStringList{"3|3"});
}

QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Starts `fbtarn-cli --yes send` and kills it with SIGKILL once `until` holds (checked every
// few milliseconds while it runs); true when it was killed before it ended by itself.
bool killedSend(const std::function<bool()>& until, QString* err) {
  QProcess p;
  p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
  p.start(binFolder() + QStringLiteral("/fbtarn-cli"), {QStringLiteral("--yes"), QStringLiteral("send")});
  if (!p.waitForStarted(10000)) return false;
  bool killed = false;
  while (!p.waitForFinished(2)) {
    if (p.state() == QProcess::NotRunning) break;
    if (until()) {
      p.kill();
      p.waitForFinished(10000);
      killed = true;
      break;
    }
  }
  *err = QString::fromUtf8(p.readAllStandardError());
  return killed;
}

class KilledSends : public MoneyPath {
 protected:
  // The server waits between delivering an upload and saying so: a kill lands there often.
  QStringList serverOptions() const override { return {QStringLiteral("--ack-delay"), QStringLiteral("250")}; }
};

TEST_F(KilledSends, KillingASendAtAnyMomentNeverDeliversTwiceAndLosesNothing) {
  const QDate transfer = QDate::currentDate().addDays(1);
  QStringList accounts;
  auto batch = [&](int trial) {
    const QStringList two{QStringLiteral("301%1%2").arg(trial, 4, 10, QChar(u'0')).arg(1, 4, 10, QChar(u'0')),
                          QStringLiteral("301%1%2").arg(trial, 4, 10, QChar(u'0')).arg(2, 4, 10, QChar(u'0'))};
    accounts << two;
    depositBatch(transfer, two);
  };
  const QString sentLog = data_.path() + QStringLiteral("/sent/DEMO001.log");
  auto deliveries = [&] { return QFileInfo(sentLog).size(); };
  const console::SendIntentFile intent(folders_.data);

  // A whole send first, to know how long one takes.
  batch(0);
  QElapsedTimer clock;
  clock.start();
  CliRun r = cli({"--yes", "send"});
  const qint64 whole = clock.elapsed();
  ASSERT_EQ(r.code, 0) << r.err.toStdString();

  std::mt19937 random(17);
  int killedBetweenDeliveryAndRecord = 0, killedTotal = 0;
  constexpr int kTrials = 21;
  for (int trial = 1; trial <= kTrials; ++trial) {
    batch(trial);
    const qint64 deliveredBefore = deliveries();
    std::function<bool()> until;
    switch (trial % 3) {
      case 0: {  // at a random moment of the whole run
        const qint64 at = std::uniform_int_distribution<qint64>(0, whole * 6 / 5)(random);
        clock.restart();
        until = [&clock, at] { return clock.elapsed() >= at; };
        break;
      }
      case 1:  // as soon as the server has delivered the documents
        until = [&] { return deliveries() > deliveredBefore; };
        break;
      default: {  // as soon as this run's intent is on disk, before the upload
        const QByteArray earlier = contents(intent.path());
        until = [&intent, earlier] { return intent.exists() && contents(intent.path()) != earlier; };
        break;
      }
    }
    QString err;
    const bool killed = killedSend(until, &err);
    if (killed) ++killedTotal;
    EXPECT_FALSE(err.contains(QStringLiteral("전달되었는지 확인하지 못하였습니다"))) << "trial " << trial << ": " << err.toStdString();
    if (killed && deliveries() > deliveredBefore &&
        rows(QStringLiteral("SELECT State FROM Tong1 WHERE TongID = (SELECT MAX(TongID) FROM Tong1)")) == QStringList{"1"})
      ++killedBetweenDeliveryAndRecord;
  }
  EXPECT_GE(killedBetweenDeliveryAndRecord, kTrials / 3) << "the moment between delivery and record was hit";
  RecordProperty("killed", killedTotal);
  RecordProperty("killedBetweenDeliveryAndRecord", killedBetweenDeliveryAndRecord);
  std::printf("%d of %d sends killed, %d of them after the server delivered and before the client recorded\n", killedTotal,
              kTrials, killedBetweenDeliveryAndRecord);

  // Once nothing is cut off any more, every batch is sent and recorded.
  r = cli({"--yes", "send"});
  EXPECT_NE(r.code, -1) << r.err.toStdString();
  EXPECT_FALSE(intent.exists());
  EXPECT_EQ(rows("SELECT State, COUNT(*) FROM Tong1 GROUP BY State"), QStringList{QStringLiteral("2|%1").arg(kTrials + 1)});
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Tong2 WHERE State <> 2"), QStringList{"0"});
  // Each detail reached the bank exactly once.
  const QHash<QString, int> delivered = deliveredAccounts();
  int lost = 0, twice = 0;
  for (const QString& account : accounts) {
    const int n = delivered.value(account);
    if (n == 0) ++lost;
    if (n > 1) ++twice;
  }
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(twice, 0);
  EXPECT_EQ(delivered.size(), accounts.size());
}

TEST_F(KilledSends, WhenTheServerCannotSayTheCommandLineDoesNotSendAgainWithoutYes) {
  depositBatch(tomorrow(), {"30100000011"});
  const QString sentLog = data_.path() + QStringLiteral("/sent/DEMO001.log");
  QString err;
  ASSERT_TRUE(killedSend([&] { return QFileInfo(sentLog).size() > 0; }, &err));
  ASSERT_EQ(rows("SELECT State FROM Tong1"), QStringList{"1"});

  // The server cannot be reached: nobody can tell whether the batch arrived.
  connectTo(1);
  CliRun r = cli({"send"});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("이 자료를 다시 송신하시겠습니까? -> No"))) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("지난 송신의 전달 여부를 확인할 때까지 송신하지 않습니다."))) << r.err.toStdString();
  EXPECT_EQ(rows("SELECT State FROM Tong1"), QStringList{"1"});

  // Reachable again, the delivery list settles it: recorded, not sent twice.
  connectTo(van_->port());
  r = cli({"send"});
  EXPECT_TRUE(r.err.contains(QStringLiteral("은행에 전달된 자료는 송신완료로 기록하였습니다."))) << r.err.toStdString();
  EXPECT_EQ(rows("SELECT State FROM Tong1"), QStringList{"2"});
  EXPECT_EQ(deliveredAccounts().value(QStringLiteral("30100000011")), 1);
}

}  // namespace
