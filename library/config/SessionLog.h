#pragma once
// The library's daily session log: "<result folder>/YYYYMMDD.log", appended, CP949 with CR LF.
// Every notice and progress message of a session is written here as well as shown.

#include <QDate>
#include <QFile>
#include <QString>
#include <QTime>

namespace tessel {

class SessionLog {
 public:
  // The log file of `day` in `resultFolder`.
  static QString fileName(const QString& resultFolder, const QDate& day);

  // Opens (creating when missing) for appending; false when it cannot be created.
  bool open(const QString& resultFolder, const QDate& day);
  bool isOpen() const { return file_.isOpen(); }
  QString path() const { return file_.fileName(); }

  // Appends `text`; every "\n" becomes CR LF. Characters the code page cannot hold are written
  // as "\uXXXX" rather than lost.
  void write(const QString& text);
  void runStarted(const QTime& at);  // "\n[========== LOG 수행시작 hh:mm:ss ==========]\n"
  void runEnded(const QTime& at);    // "[========== LOG 수행종료 hh:mm:ss ==========]\n"
  void close();

 private:
  QFile file_;
};

// The CP949 bytes of a text for a file the user or the bank reads: unencodable characters
// become "\uXXXX", "\n" becomes CR LF when `crlf`.
QByteArray logBytes(const QString& text, bool crlf);

}  // namespace tessel
