/*
 * Implements the data module. All shared Tables read through one main connection; a second update
 * connection is used only while creating, checking and upgrading a database file. openAndUpgrade
 * closes both connections and either builds a database from the blank archive in a temporary
 * folder or checks and upgrades the existing file. It then reopens the main connection; the shared
 * tables are opened afterwards and separately by openAllTables. moveAllRows copies one table from
 * another database file by attaching that file to the destination connection.
 */
#include "client/db/TDM1.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "client/db/Schema.h"
#include "client/db/Upgrade.h"
#include "platform/ziparchive/ZipArchive.h"

namespace db {
namespace {

// Table and field names are pasted into SQL text rather than bound, so only plain ASCII
// identifiers are let through.
bool isIdentifier(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return re.match(name).hasMatch();
}

}  // namespace

const QString TDM1::kOpenError = QStringLiteral(
    "자료를 사용할수가 없습니다.\r\rPC를 재시작한 후 자료관리 프로그램으로 자료재정리를 수행하여 주십시오.\r\r"
    "자료재정리 후에도 프로그램이 정상적으로 실행되지 않으면 통합Orin텔레콤으로 연락하여 주십시오.\r");

TDM1::TDM1(QString dataFolder, QString blankDatabase)
    : dataFolder_(std::move(dataFolder)),
      blank_(std::move(blankDatabase)),
      main_(QStringLiteral("FbTarnDB")),
      update_(QStringLiteral("FbTarnDB_Update")) {
  // Each Table keeps a reference to main_, which is declared before tables_ and so is built before
  // and destroyed after them.
  for (const QString& name : sharedTableNames()) tables_.push_back(std::make_unique<Table>(main_, name));
}

TDM1::~TDM1() {
  tables_.clear();
  main_.close();
  update_.close();
}

QString TDM1::defaultBlankDatabase() {
  return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("BlankDB.bin"));
}

QString TDM1::databaseFile(const QString& folder) {
  return QDir(folder).absoluteFilePath(QString::fromLatin1(kDatabaseFileName));
}

const QStringList& TDM1::sharedTableNames() {
  static const QStringList names{QStringLiteral("BankCode"), QStringLiteral("CodeE"),    QStringLiteral("CodeF"),
                                 QStringLiteral("CodeG"),    QStringLiteral("CodeH"),    QStringLiteral("CodeI"),
                                 QStringLiteral("CodeJ"),    QStringLiteral("CodeK"),    QStringLiteral("UserCode"),
                                 QStringLiteral("CodeO"),    QStringLiteral("CodeP"),    QStringLiteral("CodeS"),
                                 QStringLiteral("CodeV"),    QStringLiteral("Apt2")};
  return names;
}

// Case-insensitive linear search over the fourteen shared tables.
Table& TDM1::table(const QString& name) {
  for (const auto& t : tables_)
    if (t->name().compare(name, Qt::CaseInsensitive) == 0) return *t;
  throw DbError(QStringLiteral("데이터 모듈에 없는 테이블입니다: %1").arg(name));
}

// A second call while open does nothing. A failure is rewrapped so the user sees kOpenError, with
// the original message and engine text kept as detail.
Status TDM1::openMain() {
  if (main_.isOpen()) return Status::success();
  const Status s = main_.open(databaseFile(dataFolder_));
  return s ? s : Status::failure(kOpenError, s.text());
}

Status TDM1::openAllTables() {
  if (Status s = openMain(); !s) return s;
  for (const auto& t : tables_) {
    if (t->isOpen()) continue;
    if (const Status s = t->open(); !s) return Status::failure(kOpenError, s.text());
  }
  return Status::success();
}

// Closed tables are skipped; the first failing reload stops the loop and its own Status is
// returned, not kOpenError.
Status TDM1::refreshAllTables() {
  for (const auto& t : tables_)
    if (t->isOpen())
      if (const Status s = t->refresh(); !s) return s;
  return Status::success();
}

void TDM1::closeConnection() {
  for (const auto& t : tables_) t->close();
  main_.close();
}

qint64 TDM1::nextIdentifier(const QString& table, const QString& field) {
  if (!isIdentifier(table) || !isIdentifier(field))
    throw DbError(QStringLiteral("테이블 또는 필드 이름이 올바르지 않습니다: %1.%2").arg(table, field));
  if (const Status s = openMain(); !s) throw DbError(s.text());
  // With TongID values 3 and 7 this returns 8; MAX over no rows is NULL, so an empty table gives
  // 1.
  const QVariant largest = main_.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(field, table));
  return largest.isNull() ? 1 : largest.toLongLong() + 1;
}

// Both connections are closed first, so the main connection holds no handle on a file that is
// about to be upgraded or created.
Status TDM1::openAndUpgrade(const QString& folder) {
  closeConnection();
  update_.close();
  // The result is unchecked; a folder that cannot be made shows up as a failure to open or create
  // the file.
  QDir().mkpath(folder);
  const QString file = databaseFile(folder);
  if (!QFileInfo::exists(file)) {
    if (Status s = createFromBlank(folder); !s) return s;
  } else {
    if (Status s = update_.open(file); !s) return Status::failure(kOpenError, s.text());
    if (Status s = checkIntact(update_); !s) {
      update_.close();
      return Status::failure(kOpenError, s.text());
    }
    Status s;
    // The update connection is closed before any exception travels on, so a DbError from the last
    // upgrade step does not leave the file open.
    try {
      s = upgradeDatabase(update_);
    } catch (...) {
      update_.close();
      throw;
    }
    update_.close();
    if (!s) return s;
  }
  return openMain();
}

// The new database is built aside, in a folder of its own below the data folder, and renamed
// into place only when it is complete: an interrupted first start leaves no half-made database.
Status TDM1::createFromBlank(const QString& folder) {
  if (!QFileInfo(blank_).isFile())
    return Status::failure(QStringLiteral("초기 자료 파일이 없습니다: %1").arg(QDir::toNativeSeparators(blank_)));
  // What an interrupted first start left behind goes first.
  QDir dir(folder);
  // Work folders matching the pattern, hidden ones included, are removed before a new one is made.
  for (const QString& stale : dir.entryList({QStringLiteral("FbTarn.new-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
    QDir(dir.absoluteFilePath(stale)).removeRecursively();
  // QTemporaryDir deletes the work folder and whatever remains in it when it goes out of scope,
  // including on every failure return.
  QTemporaryDir work(dir.absoluteFilePath(QStringLiteral("FbTarn.new-XXXXXX")));
  if (!work.isValid())
    return Status::failure(QStringLiteral("작업 폴더를 만들 수 없습니다: %1").arg(QDir::toNativeSeparators(folder)),
                           work.errorString());
  const ziparchive::Result extracted = ziparchive::extractAll(blank_, work.path());
  if (!extracted) return Status::failure(extracted.error);
  const QString built = QDir(work.path()).absoluteFilePath(QString::fromLatin1(kDatabaseFileName));
  if (!QFileInfo::exists(built))
    return Status::failure(QStringLiteral("초기 자료 파일에 %1이 없습니다: %2")
                               .arg(QString::fromLatin1(kDatabaseFileName), QDir::toNativeSeparators(blank_)));
  // Each step runs only if the previous one succeeded; the starter banks are seeded only here, so
  // an existing database never receives them.
  Status s = update_.open(built);
  if (s) s = checkIntact(update_);
  if (s) s = seedStarterBanks(update_);
  if (s) {
    try {
      s = upgradeDatabase(update_);
    } catch (...) {
      update_.close();
      throw;
    }
  }
  // Closed before the rename so no handle holds the built file while it moves.
  update_.close();
  if (!s) return s;
  // QFile::rename does not overwrite, so if a database file appeared meanwhile it is kept and this
  // reports failure.
  if (!QFile::rename(built, databaseFile(folder)))
    return Status::failure(QStringLiteral("자료 파일을 만들 수 없습니다: %1").arg(QDir::toNativeSeparators(databaseFile(folder))));
  return Status::success();
}

Status moveAllRows(Connection& destination, const QString& table, const QString& sourceFile, const QString& sourceTable) {
  if (!QFileInfo(sourceFile).isFile())
    return Status::failure(QStringLiteral("자료 파일이 없습니다: %1").arg(QDir::toNativeSeparators(sourceFile)));
  if (!isIdentifier(table) || !isIdentifier(sourceTable))
    return Status::failure(QStringLiteral("테이블 이름이 올바르지 않습니다: %1, %2").arg(table, sourceTable));
  const QStringList fields = destination.fieldNames(table);
  if (fields.isEmpty()) return Status::failure(QStringLiteral("테이블이 없습니다: %1").arg(table));
  // From here every path reaches the DETACH at the end, so the attachment never outlives the call.
  if (Status s = destination.exec(QStringLiteral("ATTACH DATABASE :file AS movesource"),
                                  {{QStringLiteral(":file"), QFileInfo(sourceFile).absoluteFilePath()}});
      !s)
    return s;
  Status result;
  {
    QStringList sourceFields;
    Query q(destination, QStringLiteral("SELECT name FROM pragma_table_info(:t, 'movesource') ORDER BY cid"));
    q.bind(QStringLiteral(":t"), sourceTable);
    result = q.exec();
    while (result && q.next()) sourceFields << q.value(0).toString();
    q.finish();
    if (result && sourceFields.isEmpty())
      result = Status::failure(QStringLiteral("테이블이 없습니다: %1 (%2)").arg(sourceTable, QDir::toNativeSeparators(sourceFile)));
    if (result) {
      // Field sets are compared ignoring case and order: (ID, Name) matches (name, id). The copy
      // then lists the destination's fields on both sides, so columns pair by name.
      QStringList a, b;
      for (const QString& f : fields) a << f.toLower();
      for (const QString& f : sourceFields) b << f.toLower();
      a.sort();
      b.sort();
      if (a != b)
        result = Status::failure(QStringLiteral("두 테이블의 구조가 다릅니다: %1, %2").arg(table, sourceTable),
                                 fields.join(u',') + u'\n' + sourceFields.join(u','));
    }
    if (result) {
      // The transaction's scope closes before DETACH, so the copy is committed or rolled back
      // first.
      Transaction tx(destination);
      result = tx.beginStatus();
      if (result) {
        const QString list = fields.join(QStringLiteral(", "));
        // OR REPLACE lets a source row that clashes on any unique key replace the destination row;
        // ORDER BY rowid inserts rows in the source's stored order.
        result = destination.exec(QStringLiteral("INSERT OR REPLACE INTO main.%1 (%2) SELECT %2 FROM movesource.%3 ORDER BY rowid")
                                      .arg(table, list, sourceTable));
      }
      if (result) result = tx.commit();
    }
  }
  // The DETACH result is ignored; the copy's own Status is what the caller gets.
  destination.exec(QStringLiteral("DETACH DATABASE movesource"));
  return result;
}

}  // namespace db
