#pragma once
// Starts vanserver on a free loopback port for one test (or benchmark) and stops it afterwards.
// The server picks the port itself (--port 0) and says which on its first line; nothing sleeps.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

class VanServerProcess {
 public:
  // `users`: lines "ID PASSWORD" for DIR/users.txt (nothing: the server writes its demo user).
  VanServerProcess(const QString& program, const QString& dataDir, const QByteArray& users = {},
                   const QStringList& extra = {})
      : program_(program), dataDir_(dataDir), extra_(extra) {
    QDir().mkpath(dataDir);
    if (!users.isEmpty()) {
      QFile f(dataDir + QStringLiteral("/users.txt"));
      if (f.open(QIODevice::WriteOnly)) f.write(users);
    }
  }
  ~VanServerProcess() { stop(); }

  // True once the server listens; `port()` then names its port.
  bool start() {
    process_.setProgram(program_);
    process_.setArguments(QStringList{QStringLiteral("--data"), dataDir_, QStringLiteral("--port"), QStringLiteral("0")} +
                          extra_);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start();
    if (!process_.waitForStarted(10000)) return false;
    QByteArray seen;
    while (!seen.contains('\n')) {
      if (!process_.waitForReadyRead(20000)) return false;
      seen += process_.readAllStandardOutput();
    }
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("listening on (\\S+):(\\d+)")).match(QString::fromLatin1(seen));
    if (!m.hasMatch()) return false;
    port_ = m.captured(2).toInt();
    return port_ > 0;
  }

  void stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

  bool running() const { return process_.state() == QProcess::Running; }
  int port() const { return port_; }
  QString errors() { return QString::fromLocal8Bit(process_.readAllStandardError()); }

 private:
  QString program_, dataDir_;
  QStringList extra_;
  QProcess process_;
  int port_ = 0;
};
