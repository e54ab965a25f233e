/*
 * Rebuilds the database by moving every table's rows from a copy of the data into a fresh blank
 * database, then swaps the result in. run copies the data folder's files to "Temp/" below it and
 * unpacks the blank archive into a new WorkFolder. rebuild then upgrades both files and moves each
 * table, and the result is checked and renamed over the live file. Each failure before the rename
 * reports that the data are unchanged. Tables the blank lacks are recreated from the old file's
 * own definitions by carryTableOver.
 */
#include "client/maintenance/Reorganisation.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "client/app/Folders.h"
#include "client/db/Schema.h"
#include "client/db/TDM1.h"
#include "client/db/Upgrade.h"
#include "client/maintenance/DataFiles.h"
#include "common/Messages.h"
#include "platform/ziparchive/ZipArchive.h"

namespace maintenance {
namespace {

bool isIdentifier(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return re.match(name).hasMatch();
}

// The tables of a database file, in name order.
std::optional<QStringList> tablesOf(const QString& file, db::Status& status) {
  db::Connection c(QStringLiteral("FbTarnDB_Tables"));
  if (status = c.open(file); !status) return std::nullopt;
  QStringList tables;
  {
    // SQLite's internal tables are left out; name order makes the order of moves repeatable.
    db::Query q(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"));
    status = q.exec();
    while (status && q.next()) tables << q.value(0).toString();
  }
  c.close();
  if (!status) return std::nullopt;
  return tables;
}

// The upgrade runs on both sides so that the two reach the same schema; whether it succeeded
// shows in the moves that follow.
// Files being built or taken apart beside the data need no flush per transaction: they are
// flushed once, as a whole, before the new one replaces the data, and thrown away otherwise.
db::Status openUnsynced(db::Connection& c, const QString& file) {
  db::Status s = c.open(file);
  if (s) s = c.exec(QStringLiteral("PRAGMA synchronous = OFF"));
  return s;
}

void upgradeQuietly(const QString& file) {
  db::Connection c(QStringLiteral("FbTarnDB_Update"));
  if (!openUnsynced(c, file)) return;
  try {
    db::upgradeDatabase(c);
  } catch (const db::DbError&) {
  }
  c.close();
}

}  // namespace

QString Reorganisation::workFolder(const QString& dataFolder) { return withSeparator(dataFolder) + QStringLiteral("Temp/"); }

bool Reorganisation::run() {
  // The blank database must exist before anything is copied or built.
  if (!QFileInfo(c_.blankDatabase).isFile())
    return failKeepingData(db::Status::failure(
        QStringLiteral("초기 자료 파일(%1)이 없어 자료를 재정리할 수 없습니다.").arg(QFileInfo(c_.blankDatabase).fileName()),
        QDir::toNativeSeparators(c_.blankDatabase)));
  const QString live = db::TDM1::databaseFile(c_.folders.data);
  if (!QFileInfo::exists(live))
    return c_.fail(db::Status::failure(QStringLiteral("재정리할 자료가 없습니다: %1").arg(QDir::toNativeSeparators(live))));
  c_.messages.showWait(QStringLiteral("자료 재정리를 준비중입니다."));
  removeStaleWorkFolders(c_.folders.data);
  const QString work = workFolder(c_.folders.data);
  // rebuild reads this copy, so the live file is only read until replaceDatabase.
  if (!copyData(work)) return false;

  c_.messages.showWait(QStringLiteral("초기 자료를 생성중입니다."));
  // When run returns, this object's destructor removes the folder with what is left of the blank;
  // after success the new file has already been renamed out of it.
  const WorkFolder fresh(c_.folders.data);
  if (!fresh.isValid())
    return failKeepingData(db::Status::failure(QStringLiteral("작업 폴더를 만들 수 없습니다: %1").arg(QDir::toNativeSeparators(c_.folders.data))));
  if (const ziparchive::Result r = ziparchive::extractAll(c_.blankDatabase, fresh.path()); !r)
    return failKeepingData(db::Status::failure(r.error));
  const QString newFile = db::TDM1::databaseFile(fresh.path());
  if (!QFileInfo::exists(newFile))
    return failKeepingData(db::Status::failure(QStringLiteral("초기 자료 파일에 %1이 없습니다.").arg(QString::fromLatin1(db::kDatabaseFileName))));

  if (db::Status s = rebuild(newFile, db::TDM1::databaseFile(work)); !s) return failKeepingData(s);
  if (db::Status s = checkDatabaseFile(newFile); !s) return failKeepingData(s);

  c_.messages.showWait(QStringLiteral("자료 재정리를 마무리중입니다."));
  // No keepPrevious: the replaced database is not kept in the data folder; the copy in Temp stays
  // until the next copyData clears it.
  if (db::Status s = replaceDatabase(c_.folders.data, newFile); !s) return failKeepingData(s);
  // Only success closes the wait window here; failures leave it to the caller's closing steps.
  c_.messages.closeWait();
  return true;
}

// The work folder receives the data as they are; what it held from the last reorganisation
// goes first. A journal left beside the database is settled, so the copy is whole.
bool Reorganisation::copyData(const QString& work) {
  if (db::Status s = settleJournal(db::TDM1::databaseFile(c_.folders.data)); !s) return failKeepingData(s);
  QDir().mkpath(work);
  const QDir target(work), data(c_.folders.data);
  // Only files are listed, so subfolders of Temp stay, and the data folder's own subfolders, Temp
  // and work folders among them, are not copied.
  for (const QString& name : target.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (!QFile::remove(target.absoluteFilePath(name)))
      return failKeepingData(db::Status::failure(QStringLiteral("파일 %1을 삭제할 수 없습니다.").arg(QDir::toNativeSeparators(target.absoluteFilePath(name)))));
  for (const QString& name : data.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (db::Status s = copyWhole(data.absoluteFilePath(name), target.absoluteFilePath(name)); !s) return failKeepingData(s);
  return true;
}

db::Status Reorganisation::rebuild(const QString& newFile, const QString& oldFile) {
  upgradeQuietly(newFile);
  upgradeQuietly(oldFile);
  db::Status s;
  const std::optional<QStringList> tables = tablesOf(oldFile, s);
  if (!tables) return s;
  db::Connection fresh(QStringLiteral("FbTarnDB_Reorganise"));
  if (s = openUnsynced(fresh, newFile); !s) return s;
  c_.messages.showProgress(QStringLiteral("자료 복사중..."), 0, int(tables->size()), false);
  for (const QString& table : *tables) {
    // A table the blank already has gets the old rows moved in; one it lacks is created from the
    // old definition. Each table is one progress step, and the first failure stops the loop.
    s = fresh.hasTable(table) ? db::moveAllRows(fresh, table, oldFile, table) : carryTableOver(fresh, oldFile, table);
    if (!s) break;
    c_.messages.stepProgress();
  }
  // The connection closes on every path; s holds the first failure or success.
  fresh.close();
  return s;
}

bool Reorganisation::failKeepingData(const db::Status& status) {
  // The sentence added tells the user the data are as before; the detail is passed on unchanged.
  return c_.fail(db::Status::failure(status.message + QStringLiteral("\r\r자료는 재정리 전의 상태 그대로입니다."), status.detail));
}

db::Status carryTableOver(db::Connection& destination, const QString& sourceFile, const QString& table) {
  // The name goes into SQL text inside quotes, so only plain identifiers are accepted: a name
  // holding a quote is refused.
  if (!isIdentifier(table)) return db::Status::failure(QStringLiteral("테이블 이름이 올바르지 않습니다: %1").arg(table));
  if (db::Status s = destination.exec(QStringLiteral("ATTACH DATABASE :file AS carrysource"),
                                      {{QStringLiteral(":file"), QFileInfo(sourceFile).absoluteFilePath()}});
      !s)
    return s;
  db::Status s;
  {
    QStringList definitions;
    db::Query q(destination, QStringLiteral("SELECT type, sql FROM carrysource.sqlite_master WHERE tbl_name = :t AND sql IS NOT NULL "
                                            "AND type IN ('table', 'index') ORDER BY type = 'index', name"));
    q.bind(QStringLiteral(":t"), table);
    s = q.exec();
    while (s && q.next()) {
      const QString sql = q.value(1).toString().trimmed();
      const QString kind = q.value(0).toString();
      // Only definitions of tables and indexes, one statement each, are run.
      const bool plain = sql.startsWith(kind == QLatin1String("table") ? QStringLiteral("CREATE TABLE") : QStringLiteral("CREATE "),
                                         Qt::CaseInsensitive) &&
                         !sql.contains(u';');
      if (!plain) s = db::Status::failure(QStringLiteral("테이블 %1의 정의를 옮길 수 없습니다.").arg(table), sql.left(200));
      definitions << sql;
    }
    // The statement is finished so the attached database is no longer in use when the transaction
    // and DETACH run.
    q.finish();
    if (s && definitions.isEmpty()) s = db::Status::failure(QStringLiteral("테이블이 없습니다: %1").arg(table));
    if (s) {
      db::Transaction tx(destination);
      s = tx.beginStatus();
      // All definitions and the copied rows go in one transaction: all of them or none.
      for (qsizetype i = 0; s && i < definitions.size(); ++i) {
        s = destination.exec(definitions[i]);
        // Rows are copied right after the table is created and before any index, so each index is
        // built once over the loaded rows.
        if (s && i == 0) s = destination.exec(QStringLiteral("INSERT INTO main.\"%1\" SELECT * FROM carrysource.\"%1\"").arg(table));
      }
      if (s) s = tx.commit();
    }
  }
  // DETACH runs on every path once ATTACH succeeded; its result is not checked.
  destination.exec(QStringLiteral("DETACH DATABASE carrysource"));
  return s;
}

}  // namespace maintenance
