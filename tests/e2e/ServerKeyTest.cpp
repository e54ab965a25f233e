// The EDI server's key is remembered at first contact; when the server comes back with another
// key the library stops before it seals anything (so the password never leaves) and says which
// key it had and which it got, until the user accepts the new one.
#include <QFile>

#include "tests/e2e/RoadFixture.h"
#include "tests/support/CliRunner.h"

namespace {

QStringList keyRecords() {
  const CliRun r = runFbtarnCli({"server-key", "show"});
  return r.out.split(u'\n', Qt::SkipEmptyParts);
}

// How many logins vanserver logged.
int serverLogins(const QString& dataDir) {
  QFile f(dataDir + QStringLiteral("/vanserver.log"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  return static_cast<int>(f.readAll().count("logged in as"));
}

TEST_F(Road, AChangedServerKeyStopsTheSessionUntilTheUserAcceptsIt) {
  const QString server = QStringLiteral("127.0.0.1:%1").arg(van_->port());
  CliRun r = runFbtarnCli({"server-key", "show"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.trimmed(), QStringLiteral("저장된 서버 키가 없습니다."));

  // First contact: the key is remembered.
  r = runFbtarnCli({"receive"});
  ASSERT_EQ(keyRecords().size(), 1) << r.err.toStdString() << sessionLog();
  const QStringList first = keyRecords()[0].split(u'\t');
  ASSERT_EQ(first.size(), 3);
  EXPECT_EQ(first[0], server);
  EXPECT_EQ(first[1].size(), 16 * 4 + 15) << first[1].toStdString();
  EXPECT_TRUE(first[2].isEmpty());
  EXPECT_NE(sessionLog().find("암호화 키를 처음 확인하여 저장했습니다"), std::string::npos) << sessionLog();

  // The server comes back on the same port with a new key.
  const int port = van_->port();
  van_->stop();
  ASSERT_TRUE(QFile::remove(data_.path() + QStringLiteral("/server.key")));
  van_ = std::make_unique<VanServerProcess>(vanserverProgram(), data_.path(), QByteArray(),
                                            QStringList{QStringLiteral("--port"), QString::number(port)});
  ASSERT_TRUE(van_->start()) << van_->errors().toStdString();
  ASSERT_EQ(van_->port(), port);

  r = runFbtarnCli({"receive"});
  EXPECT_EQ(r.code, 1);
  const QStringList changed = keyRecords()[0].split(u'\t');
  ASSERT_EQ(changed.size(), 3);
  EXPECT_EQ(changed[1], first[1]) << "the remembered key must not move by itself";
  ASSERT_FALSE(changed[2].isEmpty());
  EXPECT_NE(changed[2], first[1]);
  const std::string log = sessionLog();
  for (const QString& text : {QStringLiteral("암호화 키가 저장된 키와 다릅니다"), QStringLiteral("저장된 키: ") + first[1],
                              QStringLiteral("받은 키:   ") + changed[2],
                              QStringLiteral("fbtarn-cli server-key accept ") + server})
    EXPECT_NE(log.find(text.toStdString()), std::string::npos) << text.toStdString() << "\n" << log;
  // The server saw no login after the new key: nothing was sealed to it.
  EXPECT_EQ(serverLogins(data_.path()), 1);

  // Accepting takes exactly the key that was offered; the next session runs.
  r = runFbtarnCli({"server-key", "accept", "127.0.0.1"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, server + u'\t' + changed[2] + u'\n');
  EXPECT_EQ(keyRecords(), QStringList{server + u'\t' + changed[2] + u'\t'});
  r = runFbtarnCli({"server-key", "accept", "127.0.0.1"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.trimmed(), QStringLiteral("서버(127.0.0.1)가 보낸 새 키가 없습니다."));

  const size_t before = sessionLog().size();
  r = runFbtarnCli({"receive"});
  const std::string after = sessionLog().substr(before);
  EXPECT_EQ(after.find("암호화 키가 저장된 키와 다릅니다"), std::string::npos) << after;
  EXPECT_NE(after.find("수신받을 문서가 없습니다"), std::string::npos) << after;
}

}  // namespace
