/*
 * Wraps QtSql for SQLite in three classes. Connection owns a uniquely named Qt connection and
 * opens a file through an SQLite URI whose mode decides whether the file may be created. Query
 * prepares a statement once and scans it for :NAME placeholders. On exec it refuses to run if a
 * name was bound that the statement lacks, or if a placeholder was never given a value.
 * Transaction issues BEGIN IMMEDIATE and rolls back in its destructor unless commit succeeded.
 * Bound values pass through storedValue, and every failure comes back as a Status holding the
 * engine text and the simplified statement.
 */
#include "client/db/Sql.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QTime>
#include <QUrl>

#include "common/Texts.h"

namespace db {
namespace {

// Shared by every Connection so each gets its own Qt connection name; fetchAndAddRelaxed returns
// the old value, so the first "FbTarnDB" object is named "FbTarnDB#0".
QAtomicInt connectionCounter;

// Takes the most specific non-empty text: the database's own, then the driver's, then Qt's
// combined text; the result is empty only when all three are.
QString engineText(const QSqlError& error) {
  QString text = error.databaseText().trimmed();
  if (text.isEmpty()) text = error.driverText().trimmed();
  if (text.isEmpty()) text = error.text().trimmed();
  return text;
}

Status engineFailure(const QString& sql, const QSqlError& error) {
  return Status::failure(QStringLiteral("데이터베이스 오류: %1").arg(engineText(error)), sql.simplified());
}

bool isIdentifierChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

}  // namespace

DbError::DbError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

QString Status::text() const { return detail.isEmpty() ? message : message + u'\n' + detail; }

// An invalid date, time or timestamp becomes a null QString variant, so it is stored as NULL
// rather than as empty text; true and false become 1 and 0, and every other type passes unchanged.
QVariant storedValue(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::QDate: {
      const QDate d = value.toDate();
      return d.isValid() ? QVariant(texts::isoDate(d)) : QVariant(QMetaType::fromType<QString>());
    }
    case QMetaType::QTime: {
      const QTime t = value.toTime();
      return t.isValid() ? QVariant(texts::isoTime(t)) : QVariant(QMetaType::fromType<QString>());
    }
    case QMetaType::QDateTime: {
      const QDateTime s = value.toDateTime();
      return s.isValid() ? QVariant(texts::isoTimestamp(s)) : QVariant(QMetaType::fromType<QString>());
    }
    case QMetaType::Bool: return QVariant(value.toBool() ? 1 : 0);
    default: return value;
  }
}

// Scans one character at a time, skipping quoted text and -- comments, so a colon inside a literal
// such as '09:30' is never taken for a placeholder.
QStringList placeholders(const QString& sql) {
  QStringList out;
  const qsizetype n = sql.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = sql[i];
    // The skip ends at the quote's own closing character; an unterminated quote skips to the end
    // of the statement.
    if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {  // quoted text or identifier
      const QChar close = c == u'[' ? QChar(u']') : c;
      for (++i; i < n && sql[i] != close; ++i) {
      }
      continue;
    }
    if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {  // comment to the end of the line
      while (i < n && sql[i] != u'\n') ++i;
      continue;
    }
    // A colon counts only before a letter or underscore and after a non-identifier character, so
    // "a:b" yields nothing. In "WHERE ID = :GIGANID OR X = :GIGANID" the name is listed twice, in
    // its written case.
    if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_') && (i == 0 || !isIdentifierChar(sql[i - 1]))) {
      qsizetype j = i + 1;
      while (j < n && isIdentifierChar(sql[j])) ++j;
      out << sql.mid(i, j - i);
      // The outer loop's ++i then moves past the name's last character.
      i = j - 1;
    }
  }
  return out;
}

// --- Connection -------------------------------------------------------------------------------

Connection::Connection(QString role)
    : role_(std::move(role)), name_(QStringLiteral("%1#%2").arg(role_).arg(connectionCounter.fetchAndAddRelaxed(1))) {}

// Closes the handle, then unregisters the named connection so the Qt registry does not keep it
// after the object is gone.
Connection::~Connection() {
  close();
  if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
}

// The false argument means fetching the handle never opens it implicitly.
QSqlDatabase Connection::database() const { return QSqlDatabase::database(name_, false); }

bool Connection::isOpen() const { return QSqlDatabase::contains(name_) && database().isOpen(); }

void Connection::close() {
  if (QSqlDatabase::contains(name_)) {
    QSqlDatabase db = database();
    if (db.isOpen()) db.close();
  }
}

Status Connection::open(const QString& file) { return openWith(file, false); }
Status Connection::create(const QString& file) { return openWith(file, true); }

// Both open() and create() come here. The existence checks run before SQLite sees the file, so
// open() on a missing file and create() on an existing one fail without touching anything.
Status Connection::openWith(const QString& file, bool mayCreate) {
  close();
  file_ = QFileInfo(file).absoluteFilePath();
  const QString shown = QDir::toNativeSeparators(file_);
  const bool exists = QFileInfo::exists(file_);
  if (!mayCreate && !exists) return Status::failure(QStringLiteral("자료 파일이 없습니다: %1").arg(shown));
  if (mayCreate && exists) return Status::failure(QStringLiteral("자료 파일이 이미 있습니다: %1").arg(shown));
  // The Qt connection is registered once and reused by later reopenings of the same object.
  if (!QSqlDatabase::contains(name_)) QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
  QSqlDatabase db = database();
  if (!db.isValid()) return Status::failure(QStringLiteral("SQLite 드라이버를 찾을 수 없습니다."));
  // A URI with mode=rw: SQLite itself refuses to create a missing file, so a database can only
  // come into being through create().
  db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
  // The path is percent-encoded so spaces or '#' in a folder name survive as part of the URI.
  db.setDatabaseName(QUrl::fromLocalFile(file_).toString(QUrl::FullyEncoded) +
                     (mayCreate ? QStringLiteral("?mode=rwc") : QStringLiteral("?mode=rw")));
  if (!db.open()) {
    const Status s = Status::failure(QStringLiteral("자료 파일을 열 수 없습니다: %1").arg(shown), engineText(db.lastError()));
    db.close();
    return s;
  }
  // SQLite reads the file only when a statement needs it: this is where a file that is not a
  // database, or one with a damaged header, shows.
  for (const char* sql : {"SELECT count(*) FROM sqlite_master", "PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL"}) {
    QSqlQuery q(db);
    if (!q.exec(QString::fromLatin1(sql))) {
      const Status s = Status::failure(QStringLiteral("자료 파일을 열 수 없습니다: %1").arg(shown), engineText(q.lastError()));
      // The statement is finished and released before close(), so no query remains active on the
      // handle being closed.
      q.finish();
      q = QSqlQuery();
      db.close();
      return s;
    }
  }
  return Status::success();
}

bool Connection::hasTable(const QString& table) const {
  QSqlQuery q(database());
  q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
  q.addBindValue(table);
  return q.exec() && q.next();
}

QStringList Connection::fieldNames(const QString& table) const {
  QStringList out;
  QSqlQuery q(database());
  q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"));
  q.addBindValue(table);
  if (q.exec())
    while (q.next()) out << q.value(0).toString();
  return out;
}

bool Connection::hasField(const QString& table, const QString& field) const {
  return fieldNames(table).contains(field, Qt::CaseInsensitive);
}

Status Connection::exec(const QString& sql, const Params& params) {
  Query q(*this, sql);
  q.bind(params);
  return q.exec();
}

void Connection::execOrThrow(const QString& sql, const Params& params) {
  const Status s = exec(sql, params);
  if (!s) throw DbError(s.text());
}

// Only the first row is read; any later rows are left unread.
QVariant Connection::scalar(const QString& sql, const Params& params) {
  Query q(*this, sql);
  q.bind(params);
  q.execOrThrow();
  return q.next() ? q.value(0) : QVariant();
}

// --- Query ------------------------------------------------------------------------------------

Query::Query(Connection& connection, const QString& sql)
    : connection_(connection), sql_(sql), query_(connection.database()), placeholders_(placeholders(sql)) {
  query_.setForwardOnly(true);
  // A prepare failure is recorded, not thrown: exec() reports it, so callers may bind freely and
  // check one Status.
  if (!connection.isOpen())
    prepareError_ = QStringLiteral("데이터베이스가 열려 있지 않습니다 (%1).").arg(connection.role());
  else if (!query_.prepare(sql))
    prepareError_ = engineFailure(sql, query_.lastError()).message;
}

Query& Query::bind(const QString& name, const QVariant& value) {
  // Accepts "GIGANID" or ":GIGANID". The value is bound under the statement's own spelling, so
  // ":giganid" fills ":GIGANID".
  const QString key = name.startsWith(u':') ? name : u':' + name;
  for (const QString& p : placeholders_) {
    if (p.compare(key, Qt::CaseInsensitive) == 0) {
      query_.bindValue(p, storedValue(value));
      if (!bound_.contains(p.toLower())) bound_ << p.toLower();
      return *this;
    }
  }
  // Only the first unknown name is recorded, and bindError_ is never cleared, so every later
  // exec() on this Query fails.
  if (bindError_.isEmpty()) bindError_ = QStringLiteral("SQL 문에 없는 매개변수입니다: %1").arg(key);
  return *this;
}

Query& Query::bind(const Params& params) {
  for (const auto& [name, value] : params) bind(name, value);
  return *this;
}

// Checks in order: prepare failure, unknown name, then any placeholder still unbound; the engine
// runs only when all pass.
Status Query::exec() {
  if (!prepareError_.isEmpty()) return Status::failure(prepareError_, sql_.simplified());
  if (!bindError_.isEmpty()) return Status::failure(bindError_, sql_.simplified());
  for (const QString& p : placeholders_)
    if (!bound_.contains(p.toLower()))
      return Status::failure(QStringLiteral("값이 지정되지 않은 매개변수입니다: %1").arg(p), sql_.simplified());
  if (!query_.exec()) return engineFailure(sql_, query_.lastError());
  return Status::success();
}

void Query::execOrThrow() {
  const Status s = exec();
  if (!s) throw DbError(s.text());
}

// --- Transaction ------------------------------------------------------------------------------

Transaction::Transaction(Connection& connection) : connection_(connection) {
  // IMMEDIATE takes the write lock at once, so a locked database fails here, after the busy
  // timeout set in openWith, rather than at the first write.
  begin_ = connection_.exec(QStringLiteral("BEGIN IMMEDIATE"));
  active_ = begin_.ok;
}

Transaction::~Transaction() { rollback(); }

Status Transaction::commit() {
  // After a successful commit the call fails as already ended; if BEGIN failed, that original
  // Status is returned again.
  if (!active_) return begin_.ok ? Status::failure(QStringLiteral("트랜잭션이 이미 끝났습니다.")) : begin_;
  const Status s = connection_.exec(QStringLiteral("COMMIT"));
  // A failed COMMIT leaves active_ set, so the destructor still issues ROLLBACK.
  if (s) active_ = false;
  return s;
}

void Transaction::rollback() {
  if (!active_) return;
  // The result is ignored because this also runs from the destructor, where it cannot be reported.
  connection_.exec(QStringLiteral("ROLLBACK"));
  active_ = false;
}

}  // namespace db
