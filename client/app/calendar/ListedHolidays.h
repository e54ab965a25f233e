#pragma once
// The bank's closed days that no rule knows: election days and one-off public holidays, kept in
// a text file so that a user or the bank can add a day without a new program.
//
// Holidays.txt: one day a line, "YYYY-MM-DD", a tab (or blanks) and the reason; '#' starts a
// comment; blank lines are skipped. Written in the Korean code page with CR LF like every
// settings file; a file saved as UTF-8 is read as well.
//
// The file beside the executables ships with the program (the same days are built in, for an
// installation whose file went missing). One of the same name in the program folder adds its
// days; for a day in both, its reason wins. A file that is kept, however old, can therefore
// never hide a day the bank shipped later.

#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

inline constexpr char kHolidayFileName[] = "Holidays.txt";

class ListedHolidays {
 public:
  ListedHolidays() = default;

  // The days of one file's text; a line that cannot be read is skipped and described in
  // `problems` ("<label> 3번째 줄: ...").
  static ListedHolidays parse(const QByteArray& bytes, const QString& label, QStringList* problems);
  // The days the program ships (the text of the shipped Holidays.txt).
  static ListedHolidays shipped();
  static const QByteArray& shippedText();  // UTF-8, LF
  // The installation's days: the shipped file beside the executables (the built-in days when it
  // is missing) and the program folder's file over it. Problems of either file are described.
  static ListedHolidays installed(const QString& programFolder, const QString& executableFolder, QStringList* problems);
  // The same for this program: the program folder of Folders.h and the executable's folder.
  static ListedHolidays installed(QStringList* problems = nullptr);

  // The file text of these days: a comment header, one line a day, CP949 with CR LF.
  QByteArray fileText(const QString& header) const;

  // Adds `other`'s days; for a day in both, `other`'s reason.
  void add(const ListedHolidays& other);
  bool contains(const QDate& date) const { return days_.contains(date); }
  QString reason(const QDate& date) const { return days_.value(date); }
  const QMap<QDate, QString>& days() const { return days_; }

 private:
  QMap<QDate, QString> days_;
};
