#pragma once
// A serial line for the modem road: socat makes a pseudo-terminal pair whose ends appear as two
// links in a folder; vanserver plays the modem and the VAN host on `host()`, the library dials
// on `line()`. socat keeps both ends open, so either side may close and open its end again.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

class ModemLine {
 public:
  explicit ModemLine(const QString& folder) : folder_(folder) {}
  ~ModemLine() {
    if (socat_.state() == QProcess::NotRunning) return;
    socat_.terminate();
    if (!socat_.waitForFinished(5000)) socat_.kill();
    socat_.waitForFinished(5000);
  }

  // The programs the road needs and the machine lacks ("socat, rz"), empty when all are there.
  static QString missingTools() {
    QStringList missing;
    for (const char* p : {"socat", "sz", "rz"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(p)).isEmpty()) missing << QString::fromLatin1(p);
    return missing.join(QStringLiteral(", "));
  }

  // Starts socat and waits until both ends exist.
  bool start() {
    socat_.setProgram(QStandardPaths::findExecutable(QStringLiteral("socat")));
    socat_.setArguments({QStringLiteral("-d"), QStringLiteral("-d"),
                         QStringLiteral("pty,raw,echo=0,link=%1").arg(host()),
                         QStringLiteral("pty,raw,echo=0,link=%1").arg(line())});
    socat_.setProcessChannelMode(QProcess::MergedChannels);
    socat_.start();
    if (!socat_.waitForStarted(10000)) return false;
    QByteArray said;
    // socat names the transfer loop once both ends are made.
    while (!said.contains("starting data transfer loop")) {
      if (!socat_.waitForReadyRead(10000)) return false;
      said += socat_.readAll();
    }
    return QFileInfo::exists(host()) && QFileInfo::exists(line());
  }

  QString host() const { return QDir(folder_).filePath(QStringLiteral("modem-host")); }
  QString line() const { return QDir(folder_).filePath(QStringLiteral("modem-line")); }

  // Whether this process still holds the line's end open.
  bool heldHere() const {
    const QString target = QFileInfo(line()).canonicalFilePath();
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
      if (fd.symLinkTarget() == target) return true;
    return false;
  }

 private:
  QString folder_;
  QProcess socat_;
};
