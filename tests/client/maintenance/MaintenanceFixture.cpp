/*
 * Helpers behind the maintenance tests: a text dump of a SQLite database for before-and-after
 * comparisons, raw file reading and writing, a folder that imitates a removable medium with a
 * fixed capacity and a shelf of swapped-out media, and the MaintenanceTest base. The
 * MaintenanceTest constructor places folders, log and data module in the temporary home, and SetUp
 * must open and upgrade the database before a test calls db() or enterPayroll. FakeRemovable keeps
 * no state beyond its folder, its capacity and the shelf folder.
 */
#include "tests/client/maintenance/MaintenanceFixture.h"

#include <QFileInfo>

QString blankArchive() { return binFolder() + QStringLiteral("/BlankDB.bin"); }

// Each table yields a "== name (col,col)" line and then its rows. An open failure becomes a single
// "ERROR: ..." line, so a comparison fails with the reason instead of throwing.
QStringList contentOf(const QString& databaseFile) {
  db::Connection c(QStringLiteral("content"));
  if (const db::Status s = c.open(databaseFile); !s) return {QStringLiteral("ERROR: ") + s.text()};
  QStringList out;
  for (const QString& table :
       rows(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"))) {
    QStringList columns = rows(c, QStringLiteral("SELECT name FROM pragma_table_info(:t)"), {{QStringLiteral(":t"), table}});
    out << QStringLiteral("== %1 (%2)").arg(table, columns.join(u','));
    QStringList positions;
    // Ordering by every column position, e.g. "ORDER BY 1,2,3" for three columns, gives a stable
    // row order without using rowid.
    for (int i = 1; i <= columns.size(); ++i) positions << QString::number(i);
    out << rows(c, QStringLiteral("SELECT * FROM \"%1\" ORDER BY %2").arg(table, positions.join(u',')));
  }
  return out;
}

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  // An unreadable or missing file reads as an empty array, so a missing document compares as
  // empty.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  // Parent folders are made first, so a test can write into a folder nobody has created yet. A
  // failed open ends only this helper, through the gtest assertion.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

qint64 FakeRemovable::freeBytes(const QString& folder) const {
  // A path that is not a folder reports -1. Only top-level files count, and the result never goes
  // below zero: capacity 1000 with files of 600 and 500 gives 0, not -100.
  if (!QFileInfo(folder).isDir()) return -1;
  qint64 used = 0;
  for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files)) used += f.size();
  return std::max<qint64>(0, capacity_ - used);
}

void FakeRemovable::takeOut(int number) {
  // Names are joined straight onto folder_, so it must end with a slash. That places the shelf
  // inside it as a subfolder, which the Files-only listings here neither move nor count.
  const QString to = shelf() + QString::number(number) + u'/';
  QDir().mkpath(to);
  for (const QString& name : QDir(folder_).entryList(QDir::Files)) QFile::rename(folder_ + name, to + name);
}

void FakeRemovable::putIn(int number) {
  const QString from = shelf() + QString::number(number) + u'/';
  // QFile::rename does not overwrite, so a shelved file whose name is already in the folder stays
  // on the shelf.
  for (const QString& name : QDir(from).entryList(QDir::Files)) QFile::rename(from + name, folder_ + name);
}

QStringList FakeRemovable::filesOn(int number) const {
  return QDir(shelf() + QString::number(number)).entryList(QDir::Files, QDir::Name);
}

MaintenanceTest::MaintenanceTest()
    : folders_(Folders::initial(home_.program())),
      log_(home_.program(), clock_),
      module_(folders_.data, blankArchive()) {}

void MaintenanceTest::SetUp() {
  ASSERT_TRUE(module_.openAndUpgrade(folders_.data));
  ASSERT_TRUE(module_.openAllTables());
}

maintenance::MaintenanceContext MaintenanceTest::context(const maintenance::Drives* drives) {
  // Without drives the fixed drives are used, and the blank archive is the one from the bin
  // folder.
  return {folders_, messages_, choosers_, clock_, drives ? *drives : fixed_, &log_, true, blankArchive()};
}

void MaintenanceTest::enterPayroll(int batches, int details, int firstId) {
  // All batches go in under one transaction and are committed together at the end. Account numbers
  // are "3010" plus b*100000+d padded to nine digits, e.g. b=2, d=20 gives "3010000200020".
  db::Transaction tx(db());
  ASSERT_TRUE(tx.active());
  db::Query header(db(), QStringLiteral("INSERT INTO Tong1 (TongID, GiganID10, IcheDate, State, Comment, TotNo, TotMoney) "
                                        "VALUES (:id, '9000000001', '2004-12-24', 1, :c, :n, :m)"));
  db::Query detail(db(), QStringLiteral("INSERT INTO Tong2 (TongID, BankCode, BankNo, IcheDate, IcheMoney, NapbuNo, Bigo, State, DataNo) "
                                        "VALUES (:id, '11', :no, '2004-12-24', :m, :p, :b, 1, :d)"));
  for (int b = firstId; b < firstId + batches; ++b) {
    header.bind({{QStringLiteral(":id"), b}, {QStringLiteral(":c"), QStringLiteral("%1월 급여").arg(b)},
                 {QStringLiteral(":n"), details}, {QStringLiteral(":m"), qint64(details) * 1500000}});
    ASSERT_TRUE(header.exec());
    for (int d = 1; d <= details; ++d) {
      detail.bind({{QStringLiteral(":id"), b}, {QStringLiteral(":no"), QStringLiteral("3010%1").arg(b * 100000 + d, 9, 10, QLatin1Char('0'))},
                   {QStringLiteral(":m"), 1500000 + d}, {QStringLiteral(":p"), QStringLiteral("P%1").arg(d)},
                   {QStringLiteral(":b"), QStringLiteral("홍길동%1").arg(d)}, {QStringLiteral(":d"), d}});
      ASSERT_TRUE(detail.exec());
    }
  }
  ASSERT_TRUE(tx.commit());
}

QStringList MaintenanceTest::leftovers() const {
  // Hidden entries are included. An empty result means a step left nothing below the data folder
  // except Temp, BeforeRestore and FbTarn.db.
  QStringList out = QDir(folders_.data).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  out.removeAll(QStringLiteral("Temp"));
  out.removeAll(QStringLiteral("BeforeRestore"));
  for (const QString& f : QDir(folders_.data).entryList(QDir::Files | QDir::Hidden))
    if (f != QLatin1String("FbTarn.db")) out << f;
  return out;
}
