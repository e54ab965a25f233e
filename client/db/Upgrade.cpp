/*
 * Builds a new database file in the blank schema, checks an open file before use, seeds starter
 * banks, and brings an existing database through numbered upgrade steps inside one transaction.
 * Each step works through a Step, which runs its statements in order and skips the rest after the
 * first failure, keeping that failure with the step's name. upgradeDatabase runs steps 2 to 6 as
 * functions that return a Status, then step 7, which reports failure by throwing DbError, then the
 * starter codes. It commits only when every one of them succeeds.
 */
#include "client/db/Upgrade.h"

#include <QFileInfo>

#include "client/db/Schema.h"
#include "client/db/Seeds.h"

namespace db {
namespace {

// Shared headline of every upgrade failure; the step's name and the engine's message go into the
// detail.
const QString kUpgradeFailed = QStringLiteral("데이터베이스를 새 형식으로 바꿀 수 없습니다.");

// Shorthands for the FieldDefs of added columns; only text carries a size, the others take
// FieldDef's default.
FieldDef text(const char* name, int size) { return {QString::fromLatin1(name), FieldType::Text, size}; }
FieldDef logical(const char* name) { return {QString::fromLatin1(name), FieldType::Logical}; }
FieldDef integer(const char* name) { return {QString::fromLatin1(name), FieldType::Integer}; }

// One step's statements; the first failure is kept with the step's name.
class Step {
 public:
  Step(Connection& c, QString name) : c_(c), name_(std::move(name)) {}

  // Once a statement has failed, every later run() is skipped and returns false, so result()
  // always reports the first failure.
  bool run(const QString& sql, const Params& params = {}) {
    if (!status_) return false;
    status_ = c_.exec(sql, params);
    return status_.ok;
  }
  // Used after missing() with &&, so the UPDATE that fills a new column runs only when this call
  // added it, and a repeated upgrade leaves filled values alone.
  bool addColumn(const QString& table, const FieldDef& field) {
    return run(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, columnSql(field)));
  }
  bool missing(const QString& table, const QString& field) const { return !c_.hasField(table, field); }
  // Example: step "BankCode" failing on an ALTER gives kUpgradeFailed with the detail "BankCode:
  // <message>", then a newline and the engine's detail.
  Status result() const {
    if (status_) return status_;
    return Status::failure(kUpgradeFailed, name_ + QStringLiteral(": ") + status_.message + u'\n' + status_.detail);
  }
  // The last step has no handler of its own.
  void orThrow() const {
    // Throws the same text that result() would return.
    if (!status_) throw DbError(result().text());
  }

 private:
  Connection& c_;
  QString name_;
  Status status_;
};

// Creates the table and then only its own indexes from allIndexes(); an index that fails after a
// successful create still fails the step.
Status createTable(Connection& c, const TableDef& table) {
  Step step(c, table.name);
  step.run(createTableSql(table));
  for (const IndexDef& index : allIndexes())
    if (index.table == table.name) step.run(createIndexSql(index));
  return step.result();
}

// 2. The consent register.
Status createTongRegister(Connection& c) {
  // The table's presence is the only test, so an existing TongRegister keeps the columns it has;
  // step 6 adds DisplayBankno.
  if (c.hasTable(QStringLiteral("TongRegister"))) return Status::success();
  return createTable(c, tongRegisterTable());
}

// 3. The consent import layouts, with the layout of the bank's own workbook.
Status createTongRegisterConv(Connection& c) {
  if (c.hasTable(QStringLiteral("TongRegisterConv"))) return Status::success();
  // The seed row goes in only when the table was created here, so the layouts of an existing table
  // are never rewritten.
  if (Status s = createTable(c, tongRegisterConvTable()); !s) return s;
  Step step(c, QStringLiteral("TongRegisterConv"));
  step.run(QString::fromUtf8(kTongRegisterConvSeed));
  return step.result();
}

// 4. The consent settings of the banks; the partner bank's own codes always exchange consent
// applications.
Status upgradeBankCode(Connection& c) {
  Step step(c, QStringLiteral("BankCode"));
  const QString t = QStringLiteral("BankCode");
  // Each new logical column is set to 0 for every existing row right after it is added.
  if (step.missing(t, QStringLiteral("MoneyLaw")) && step.addColumn(t, logical("MoneyLaw")))
    step.run(QStringLiteral("UPDATE BankCode SET MoneyLaw = 0"));
  if (step.missing(t, QStringLiteral("JuminCheck")) && step.addColumn(t, logical("JuminCheck")))
    step.run(QStringLiteral("UPDATE BankCode SET JuminCheck = 0"));
  if (step.missing(t, QStringLiteral("SENDVERSION")) && step.addColumn(t, text("SENDVERSION", 1)))
    step.run(QStringLiteral("UPDATE BankCode SET SENDVERSION = '0'"));
  // These three updates run on every upgrade, not only when the columns are new, so the listed
  // banks end with all three values set whatever they held before.
  const QString partner = QStringLiteral(" WHERE Id IN ('10','11','12','13','14','15')");
  step.run(QStringLiteral("UPDATE BankCode SET SENDVERSION = '1'") + partner);
  step.run(QStringLiteral("UPDATE BankCode SET MoneyLaw = 1") + partner);
  step.run(QStringLiteral("UPDATE BankCode SET JuminCheck = 1") + partner);
  return step.result();
}

// 5. The names of the consent documents.
Status upgradeUserCodeConsent(Connection& c) {
  Step step(c, QStringLiteral("UserCode"));
  const QString t = QStringLiteral("UserCode");
  for (const char* field : {"TRegisterIN", "TRegisterOUT"}) {
    const QString f = QString::fromLatin1(field);
    // Both document-name columns start as 'NA150' for existing rows, only when the column is
    // added.
    if (step.missing(t, f) && step.addColumn(t, text(field, 5)))
      step.run(QStringLiteral("UPDATE UserCode SET %1 = 'NA150'").arg(f));
  }
  return step.result();
}

// 6. The display form of the consent accounts. A row that cannot be stored ends the filling;
// the rows stored before it keep their value.
Status upgradeDisplayBankno(Connection& c) {
  Step step(c, QStringLiteral("TongRegister"));
  const QString t = QStringLiteral("TongRegister");
  if (step.missing(t, QStringLiteral("DisplayBankno")) && step.addColumn(t, text("DisplayBankno", 16)))
    step.run(QStringLiteral("UPDATE TongRegister SET DisplayBankno = ''"));
  // The column must exist before the fill; a failure here returns like the other steps.
  if (Status s = step.result(); !s) return s;

  // All rows are read and the query closed at the end of the block before any update runs against
  // the same table.
  std::vector<std::pair<qint64, QString>> rows;
  {
    // COALESCE selects both null and empty values, so rows filled by an earlier run are skipped.
    Query q(c, QStringLiteral("SELECT rowid, Bankno FROM TongRegister WHERE COALESCE(DisplayBankno, '') = ''"));
    if (Status s = q.exec(); !s) return Status::failure(kUpgradeFailed, QStringLiteral("TongRegister: ") + s.text());
    while (q.next()) rows.emplace_back(q.value(0).toLongLong(), q.value(1).toString());
  }
  Query update(c, QStringLiteral("UPDATE TongRegister SET DisplayBankno = :display WHERE rowid = :row"));
  for (const auto& [row, bankNo] : rows) {
    update.bind(QStringLiteral(":display"), displayBankno(bankNo)).bind(QStringLiteral(":row"), row);
    if (!update.exec()) break;
  }
  return Status::success();
}

// 7. Ten-character institution codes, four-character result codes, the code seeds.
void upgradeCodesAndSeeds(Connection& c) {
  Step step(c, QStringLiteral("UserCode"));
  const QString user = QStringLiteral("UserCode");
  // Each new ten-character code copies its shorter predecessor, e.g. TOID10 takes TOID's value,
  // only when the column is new.
  for (const auto& [added, old] : {std::pair{"TOID10", "TOID"}, {"TOID210", "TOID2"}, {"APID10", "APID"}})
    if (step.missing(user, QString::fromLatin1(added)) && step.addColumn(user, text(added, 10)))
      step.run(QStringLiteral("UPDATE UserCode SET %1 = %2").arg(QString::fromLatin1(added), QString::fromLatin1(old)));
  // Unlike steps 2 to 6, each table here is checked before the next one, and a failure throws.
  step.orThrow();

  auto gigan10 = [&](const QString& table) {
    Step s(c, table);
    if (s.missing(table, QStringLiteral("GiganID10")) && s.addColumn(table, text("GiganID10", 10)))
      s.run(QStringLiteral("UPDATE %1 SET GiganID10 = GiganID").arg(table));
    s.orThrow();
  };
  // The template salary kinds of the old form are dropped: the column is made anew.
  auto rebuildTemplate = [&](const QString& table, bool codeBeforeSalary) {
    Step s(c, table);
    // A missing GiganID10 marks the old form: Salary is dropped and added again empty, so GroupTo1
    // ends with GiganID10 before Salary and GroupTo3 with the reverse.
    if (s.missing(table, QStringLiteral("GiganID10"))) {
      s.run(QStringLiteral("ALTER TABLE %1 DROP COLUMN Salary").arg(table));
      if (codeBeforeSalary) {
        s.addColumn(table, text("GiganID10", 10));
        s.addColumn(table, integer("Salary"));
      } else {
        s.addColumn(table, integer("Salary"));
        s.addColumn(table, text("GiganID10", 10));
      }
      s.run(QStringLiteral("UPDATE %1 SET GiganID10 = GiganID").arg(table));
    }
    s.orThrow();
  };
  gigan10(QStringLiteral("Apt1"));
  gigan10(QStringLiteral("GroupAp1"));
  gigan10(QStringLiteral("Tong1"));
  rebuildTemplate(QStringLiteral("GroupTo1"), true);
  gigan10(QStringLiteral("Tong21"));
  rebuildTemplate(QStringLiteral("GroupTo3"), false);

  {
    Step s(c, QStringLiteral("CodeP"));
    // The presence of row '0000' decides; without it every CodeP row is replaced by
    // resultCodeRows().
    if (c.scalar(QStringLiteral("SELECT count(Id) FROM CodeP WHERE Id = '0000'")).toLongLong() == 0) {
      s.run(QStringLiteral("DELETE FROM CodeP"));
      Query insert(c, QStringLiteral("INSERT INTO CodeP (Id, Name) VALUES (:id, :name)"));
      for (const CodeRow& row : resultCodeRows()) {
        insert.bind(QStringLiteral(":id"), QString::fromLatin1(row.id)).bind(QStringLiteral(":name"), QString::fromUtf8(row.name));
        // The inserts bypass s, which records only the DELETE.
        insert.execOrThrow();
      }
    }
    s.orThrow();
  }
  // CodeS gets its 'N' row only when it lacks one, so repeated upgrades add nothing.
  if (c.scalar(QStringLiteral("SELECT count(Id) FROM CodeS WHERE Id = 'N'")).toLongLong() == 0)
    c.execOrThrow(QStringLiteral("INSERT INTO CodeS (Id, Name) VALUES ('N', :name)"),
                  {{QStringLiteral(":name"), QStringLiteral("불능")}});

  for (const char* table : {"Apt2", "GroupAp2", "Tong2", "GroupTo2", "Tong22", "GroupTo4"}) {
    const QString t = QString::fromLatin1(table);
    Step s(c, t);
    // Each detail table gets ResultID4 filled from ResultID when the column is new.
    if (s.missing(t, QStringLiteral("ResultID4")) && s.addColumn(t, text("ResultID4", 4)))
      s.run(QStringLiteral("UPDATE %1 SET ResultID4 = ResultID").arg(t));
    s.orThrow();
  }

  // Every index of the current schema, including those on the columns added above.
  Step indexes(c, QStringLiteral("indexes"));
  // Runs after every added column exists, because some indexes are on those columns;
  // createBlankDatabase skips exactly those.
  for (const IndexDef& index : allIndexes()) indexes.run(createIndexSql(index));
  indexes.orThrow();
}

// 8. The starter codes of a new installation (and of one that started without them).
Status seedStarterCodes(Connection& c) {
  for (const StarterTable& starter : starterCodeTables()) {
    const QString table = QString::fromLatin1(starter.table);
    // A table counts as held when it has any row whose Id differs from its own seed, and is then
    // skipped.
    const qint64 held = c.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE Id <> :own").arg(table),
                                 {{QStringLiteral(":own"), QString::fromLatin1(starter.ownSeed ? starter.ownSeed : "")}})
                            .toLongLong();
    if (held > 0) continue;
    // OR IGNORE skips rows the table refuses instead of failing the step.
    Query insert(c, QStringLiteral("INSERT OR IGNORE INTO %1 (Id, Name) VALUES (:id, :name)").arg(table));
    for (const CodeRow& row : starter.rows) {
      insert.bind(QStringLiteral(":id"), QString::fromLatin1(row.id)).bind(QStringLiteral(":name"), QString::fromUtf8(row.name));
      if (Status s = insert.exec(); !s) return Status::failure(kUpgradeFailed, table + QStringLiteral(": ") + s.text());
    }
  }
  return Status::success();
}

}  // namespace

// Example: "123-456-78" becomes "12345678", then padded to "00000012345678"; a 16-digit number
// keeps its first 14 digits.
QString displayBankno(const QString& bankNo) {
  QString digits = bankNo;
  digits.remove(u'-');
  return digits.size() >= 14 ? digits.left(14) : digits.rightJustified(14, u'0');
}

Status createBlankDatabase(const QString& file) {
  // Uses a connection of its own; the first failed statement returns before the commit.
  Connection c(QStringLiteral("BlankDB"));
  if (Status s = c.create(file); !s) return s;
  Transaction tx(c);
  if (!tx.active()) return tx.beginStatus();
  for (const TableDef& table : blankTables()) {
    if (Status s = c.exec(createTableSql(table)); !s) return s;
    for (const IndexDef& index : allIndexes()) {
      if (index.table != table.name) continue;
      bool present = true;
      // The index is created only when the blank table has all of its fields.
      for (const QString& f : index.fields) present = present && table.field(f);
      if (!present) continue;  // on a column an upgrade adds
      if (Status s = c.exec(createIndexSql(index)); !s) return s;
    }
  }
  return tx.commit();
}

Status checkIntact(Connection& c) {
  {
    // quick_check yields the single row "ok" when it finds nothing; anything else counts as
    // damage, and at most five lines go into the detail.
    Query q(c, QStringLiteral("PRAGMA quick_check"));
    if (Status s = q.exec(); !s) return s;
    QStringList problems;
    while (q.next()) problems << q.value(0).toString();
    if (problems != QStringList{QStringLiteral("ok")})
      return Status::failure(QStringLiteral("자료 파일이 손상되었습니다."), problems.mid(0, 5).join(u'\n'));
  }
  QStringList missing;
  // Only the blank set is required, so a database from before any upgrade passes.
  for (const TableDef& table : blankTables())
    if (!c.hasTable(table.name)) missing << table.name;
  if (!missing.isEmpty())
    return Status::failure(QStringLiteral("자료 파일에 테이블이 없습니다."), missing.join(QStringLiteral(", ")));
  return Status::success();
}

Status seedStarterBanks(Connection& c) {
  Transaction tx(c);
  if (!tx.active()) return tx.beginStatus();
  // OR IGNORE skips rows the table refuses, so seeding twice adds nothing.
  Query insert(c, QStringLiteral("INSERT OR IGNORE INTO BankCode (Id, Name) VALUES (:id, :name)"));
  for (const CodeRow& row : starterBankRows()) {
    insert.bind(QStringLiteral(":id"), QString::fromLatin1(row.id)).bind(QStringLiteral(":name"), QString::fromUtf8(row.name));
    if (Status s = insert.exec(); !s) return s;
  }
  return tx.commit();
}

Status upgradeDatabase(Connection& c) {
  Transaction tx(c);
  if (!tx.active()) return Status::failure(kUpgradeFailed, tx.beginStatus().text());
  // Steps run in order, and the first failed Status is returned without a commit.
  for (Status (*step)(Connection&) :
       {createTongRegister, createTongRegisterConv, upgradeBankCode, upgradeUserCodeConsent, upgradeDisplayBankno})
    if (Status s = step(c); !s) return s;
  upgradeCodesAndSeeds(c);  // throws; the transaction then rolls back
  // Runs last, inside the same transaction, so the starter codes are committed together with the
  // upgrade.
  if (Status s = seedStarterCodes(c); !s) return s;
  // A failed commit is reported under the same headline as a failed step.
  if (Status s = tx.commit(); !s) return Status::failure(kUpgradeFailed, s.text());
  return Status::success();
}

}  // namespace db
