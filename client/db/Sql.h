#pragma once
// A small layer over QtSql for the local database: connections that never create a database by
// accident, statements with named parameters (":GIGANID"), an RAII transaction, and the errors
// and results every caller gets back. Nothing here shows a message: the caller turns a failure
// into the user's message through Messages.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <utility>
#include <vector>

namespace db {

// Named parameters: {":GIGANID", code}. A QDate, QTime or QDateTime is stored as the ISO text
// of the design ("2008-11-05", "09:30:00", "2008-11-05 09:30:00"), a bool as 0 or 1.
using Params = std::vector<std::pair<QString, QVariant>>;

// A failure the caller does not handle step by step (next identifier, the last upgrade step,
// statements run with execOrThrow): it reaches the action's own error handling.
class DbError : public std::exception {
 public:
  explicit DbError(QString message);
  const QString& message() const { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
};

// The result of an operation: ok, or the message for the user and the technical detail (the
// statement and the engine's text) for the log and the command line.
struct Status {
  bool ok = true;
  QString message;
  QString detail;

  static Status success() { return {}; }
  static Status failure(QString message, QString detail = {}) { return {false, std::move(message), std::move(detail)}; }
  explicit operator bool() const { return ok; }
  // message and detail on separate lines
  QString text() const;
};

// The value as it is bound and stored (see Params).
QVariant storedValue(const QVariant& value);

class Connection {
 public:
  // `role` names the connection in messages ("FbTarnDB", "FbTarnDB_Update").
  explicit Connection(QString role);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens an existing database file; a missing file is an error, never created. A file that is
  // not a database fails here. Sets journal_mode=DELETE and synchronous=FULL.
  Status open(const QString& file);
  // Creates a new, empty database file; fails when the file exists.
  Status create(const QString& file);
  void close();
  bool isOpen() const;
  const QString& file() const { return file_; }
  const QString& role() const { return role_; }
  QSqlDatabase database() const;

  bool hasTable(const QString& table) const;
  // The stored field names of a table in order; empty when the table does not exist.
  QStringList fieldNames(const QString& table) const;
  bool hasField(const QString& table, const QString& field) const;

  // Runs one statement with its parameters.
  Status exec(const QString& sql, const Params& params = {});
  // The same, throwing DbError on failure.
  void execOrThrow(const QString& sql, const Params& params = {});
  // The first column of the first row (an invalid QVariant when there is no row); throws DbError.
  QVariant scalar(const QString& sql, const Params& params = {});

 private:
  Status openWith(const QString& file, bool mayCreate);

  QString role_;
  QString name_;  // the Qt connection name, unique per object
  QString file_;
};

// One prepared statement, run as often as needed (bulk work prepares once, binds per row).
class Query {
 public:
  Query(Connection& connection, const QString& sql);

  // Binds a named parameter. The name is matched to the statement's placeholder without regard
  // to case; a name the statement does not hold, and a placeholder left without a value, make
  // exec() fail. A value stays bound for the next exec().
  Query& bind(const QString& name, const QVariant& value);
  Query& bind(const Params& params);
  Status exec();
  void execOrThrow();

  bool next() { return query_.next(); }
  QVariant value(int column) const { return query_.value(column); }
  QVariant value(const QString& field) const { return query_.value(field); }
  int rowsAffected() const { return query_.numRowsAffected(); }
  QVariant lastInsertId() const { return query_.lastInsertId(); }
  // Ends a SELECT early, releasing its read lock.
  void finish() { query_.finish(); }
  QSqlQuery& raw() { return query_; }
  const QString& sql() const { return sql_; }

 private:
  Connection& connection_;
  QString sql_;
  QSqlQuery query_;
  QStringList placeholders_;
  QStringList bound_;  // lower case
  QString prepareError_;
  QString bindError_;
};

// A write transaction (BEGIN IMMEDIATE) that rolls back unless commit() succeeded.
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // False when the transaction could not begin (the database is locked, say).
  bool active() const { return active_; }
  const Status& beginStatus() const { return begin_; }
  Status commit();
  void rollback();

 private:
  Connection& connection_;
  bool active_ = false;
  Status begin_;
};

// The placeholders (":NAME") of a statement, outside quoted text, in order of appearance.
QStringList placeholders(const QString& sql);

}  // namespace db
