#pragma once
// The checks before a send: the same-day cut-off the main window runs before it opens the
// console in a sending mode, and the transfer-date checks the console runs when it opens
// (TCheckSendDate). None of them changes any data.

#include <QString>
#include <optional>

class Clock;
class Messages;

namespace db {
class Connection;
}

namespace console {

// The bank takes transfers dated today until 17:00:00. Later, a waiting batch of today (of an
// institution in UserCode) of any kind refuses the send: its kind's message, checked in the
// order deposits, withdrawals, apartments. Nothing when the console may open. db::DbError when
// the tables cannot be read.
std::optional<QString> sameDayCutOff(db::Connection& connection, const Clock& clock);

// The transfer-date checks of one kind each: the transfer dates of the waiting batches must lie
// within 6 days after today, and no batch sent before (state 2) may have the transfer date of a
// waiting one. Either warning asks the user whether to go on (No is the default).
class TCheckSendDate {
 public:
  enum class Outcome { Passed, OutOfRange, SameDate };
  struct Result {
    Outcome outcome = Outcome::Passed;
    QString kind;  // the kind name of the refused check
  };

  TCheckSendDate(db::Connection& connection, Messages& messages, const Clock& clock)
      : connection_(connection), messages_(messages), clock_(clock) {}

  // Apartments, deposits, withdrawals; each kind's range check, then its same-date check; the
  // first refusal ends the checks. db::DbError when the tables cannot be read.
  Result run();
  // One kind: `table` "Apt1", "Tong1" or "Tong21".
  Result check(const QString& table, const QString& kindName);

  static QString rangeCaption();
  static QString rangeText(const QString& kindName, qint64 count);
  static QString sameDateCaption(const QString& kindName);
  static QString sameDateText();
  // The console's message line after a refusal.
  static QString rangeRefusal(const QString& kindName);
  static QString sameDateRefusal(const QString& kindName);

 private:
  db::Connection& connection_;
  Messages& messages_;
  const Clock& clock_;
};

}  // namespace console
