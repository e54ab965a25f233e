#pragma once
// The monthly activity log: program folder + "YYYYMM.log", one line per entry: "DD hh:nn:ss",
// then " 에러 " or six spaces, then the message; CP949 with CR LF, appended. One entry is always
// one line: the line breaks of a message become " | ".

#include <QByteArray>
#include <QDateTime>
#include <QString>

class Clock;

class ActivityLog {
 public:
  ActivityLog(QString programFolder, const Clock& clock);

  // Appends one line; a failed write is ignored. Returns the log file's name.
  QString log(const QString& message, bool isError = false) const;
  QString fileName() const;
  // The line as written, without the line end.
  static QByteArray formatLine(const QDateTime& at, const QString& message, bool isError);

 private:
  QString folder_;
  const Clock& clock_;
};
