#pragma once
// Fixed-width import layouts (자료변환 설정) as data: one description per layout table, with the
// rows of its layout grid, and the layouts themselves as values read from and written to that
// table.
//
// A layout names the start position (from 1, in bytes) and the length of every field of a
// record; a start of 0 means the field is not in the file. A record length of 0 means one record
// per line; a positive one fixed-size records of that many bytes, line breaks included. The
// pairs belong to the grid rows by position, in column order, whatever the column names say.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "client/db/Sql.h"

namespace batches {
struct BatchKind;
}

namespace imports {

enum class LayoutTable { Transfer, Apartment, Consent };

struct LayoutKind {
  LayoutTable id;
  QString table;                     // "TongConv", "AptConv", "TongRegisterConv"
  QString nameColumn, lengthColumn;  // "Name", "Len" (the consent table: "NAME", "LEN")
  // The pairs of the grid rows, in order; pairs the grid does not use follow in `unusedColumns`
  // (written as 0 for a new layout, never changed otherwise).
  QStringList startColumns = {}, lengthColumns = {};
  QStringList unusedColumns = {};
  QStringList labels = {};  // the grid rows' contents ("은행코드", ...)
  QString caption = {};     // "통합이체 자료변환"
  QString formName = {};    // "TfmCatcTong"
  int sampleWidth = 80;     // the sample pane shows every record at least this wide
  QString fileFilter = {};
  bool payrollFiles = false;  // a chosen FJIRO.DAT is converted by the payroll conversion first
  bool salary = false;        // the salary-kind choice (급여, 비급여, 정부지원)
  bool fundCodes = false;     // 자금코드: the deposit fund kinds for viewing
  bool workbooks = false;     // the consent workbook can be chosen too

  int rows() const { return static_cast<int>(labels.size()); }

  static const LayoutKind& transfer();   // TfmCatcTong over TongConv
  static const LayoutKind& apartment();  // TfmCatcApt over AptConv
  static const LayoutKind& consent();    // TfmCatcTongRegister over TongRegisterConv
  // The layouts the detail screens of a batch kind (batches and templates) convert with.
  static const LayoutKind& forBatch(const batches::BatchKind& kind);
};

struct FieldPos {
  int start = 0;   // from 1; 0: not in the file
  int length = 0;
  bool operator==(const FieldPos&) const = default;
};

struct Layout {
  QString name;
  int recordLength = 0;
  QList<FieldPos> fields;  // one per grid row
  bool operator==(const Layout&) const = default;

  FieldPos field(int row) const { return fields.value(row); }
  // A field is taken from the file when its start is set.
  bool hasField(int row) const { return field(row).start > 0; }
};

// The layouts of one table. Every call reports a failure as a db::Status (nothing thrown).
class LayoutStore {
 public:
  LayoutStore(db::Connection& connection, const LayoutKind& kind) : connection_(connection), kind_(kind) {}

  // Every layout, ordered by name.
  db::Status load(QList<Layout>* layouts);
  std::optional<Layout> find(const QString& name, db::Status* status = nullptr);

  enum class Saved { Ok, Duplicate, Failed };
  // Adds `layout` (previous empty) or replaces the layout named `previous` (it may be renamed).
  // A name another layout has gives Duplicate.
  Saved save(const Layout& layout, const QString& previous, db::Status* status = nullptr);
  db::Status remove(const QString& name);

 private:
  db::Connection& connection_;
  const LayoutKind& kind_;
};

// A start or length as typed: empty counts as 0, a text that is not a number as -1.
int typedPosition(const QString& text);
// A start or length as stored: a text that is not a number (of a stored field's range) is 0.
int storedPosition(const QString& text);

}  // namespace imports
