/*
 * Holds the three fixed-width layout tables as LayoutKind descriptions and stores layouts in them.
 * Each description is built once on first use and lives for the rest of the program, which
 * LayoutStore relies on because it keeps its kind by reference. Every SQL text is assembled from a
 * kind's column lists: the name, the record length, then one start/length pair per grid row in row
 * order. layoutOf reads the pairs back by those same positions, and save writes them through
 * matching placeholders. typedPosition and storedPosition turn the editor's and the table's texts
 * into numbers.
 */
#include "client/import/ImportLayouts.h"

#include <limits>

#include "client/batches/BatchKind.h"
#include "client/import/ImportActions.h"

namespace imports {
namespace {

// Turns the UTF-8 literals of this file into QString.
QString s(const char* text) { return QString::fromUtf8(text); }

// The stored fields are small integers.
constexpr int kLargestPosition = std::numeric_limits<qint16>::max();

// Entries are description|pattern pairs joined by "|". The payroll entry goes between the .prn and
// .txt entries only when requested.
QString textFilter(bool payroll) {
  return s("모든 파일 (*.*)|*.*|공백으로 분리된 파일 (*.prn)|*.prn|") +
         (payroll ? s("공무원 급여 파일 (FJiro.dat)|FJiro.dat|") : QString()) + s("텍스트 파일 (*.txt)|*.txt");
}

// There are seven grid rows, paired with columns by position. Row 1 (납부자번호), for example, is
// stored in NameS/NameN, and row 2 (성명) in BankNoS/BankNoN.
LayoutKind makeTransfer() {
  LayoutKind k{LayoutTable::Transfer, s("TongConv"), s("Name"), s("Len")};
  k.startColumns = {s("BankCodeS"), s("NameS"), s("BankNoS"), s("IcheDateS"), s("IcheMoneyS"), s("NapbuNoS"), s("ChunDateS")};
  k.lengthColumns = {s("BankCodeN"), s("NameN"), s("BankNoN"), s("IcheDateN"), s("IcheMoneyN"), s("NapbuNoN"), s("ChunDateN")};
  // KitaS/KitaN get 0 when a layout is added and are never touched by an update.
  k.unusedColumns = {s("KitaS"), s("KitaN")};
  k.labels = {s("은행코드"), s("납부자번호"), s("성    명"), s("계좌번호"), s("이체금액"), s("자금구분"), s("비   고")};
  k.caption = s("통합이체 자료변환");
  k.formName = s("TfmCatcTong");
  k.fileFilter = textFilter(true);
  k.payrollFiles = k.salary = k.fundCodes = true;
  return k;
}

LayoutKind makeApartment() {
  // Nine rows by position: row 6 (납부자번호) goes to IcheDateS/IcheDateN and row 8 (자금구분) to
  // BankNameS/BankNameN. stepsOf in the conversion reads the same row numbers.
  LayoutKind k{LayoutTable::Apartment, s("AptConv"), s("Name"), s("Len")};
  k.startColumns = {s("DongS"),      s("HoS"),        s("NameS"),     s("BankCodeS"), s("BankNoS"),
                    s("IcheMoneyS"), s("IcheDateS"), s("NapbuNoS"), s("BankNameS")};
  k.lengthColumns = {s("DongN"),      s("HoN"),        s("NameN"),     s("BankCodeN"), s("BankNoN"),
                     s("IcheMoneyN"), s("IcheDateN"), s("NapbuNoN"), s("BankNameN")};
  k.unusedColumns = {s("GubunS"), s("GubunN")};
  k.labels = {s("동"),       s("호"),         s("입주자명"), s("은행코드"), s("계좌번호"),
              s("이체금액"), s("납부자번호"), s("예금주명"), s("자금구분")};
  k.caption = s("아파트뱅킹 자료변환");
  k.formName = s("TfmCatcApt");
  k.fileFilter = textFilter(false);
  return k;
}

LayoutKind makeConsent() {
  // The consent table uses upper-case name columns and FIELD1S/FIELD1N through FIELD10S/FIELD10N
  // for rows 0 to 9, with no unused columns.
  LayoutKind k{LayoutTable::Consent, s("TongRegisterConv"), s("NAME"), s("LEN")};
  for (int i = 1; i <= 10; ++i) {
    k.startColumns << QStringLiteral("FIELD%1S").arg(i);
    k.lengthColumns << QStringLiteral("FIELD%1N").arg(i);
  }
  k.labels = {s("이름"),         s("기관업체코드"), s("은행코드"), s("계좌번호"), s("납부자번호"),
              s("주민/사업번호"), s("고객신청일자"), s("자동납부일자"), s("지점코드"), s("주민번호검사")};
  k.caption = s("출금동의신청-일괄등록");
  k.formName = s("TfmCatcTongRegister");
  // Wider than the default of 80.
  k.sampleWidth = 100;
  // The consent workbook as the spreadsheet import reads it, and text files through a layout.
  k.fileFilter = consentWorkbookFilter() + s("|공백으로 분리된 파일 (*.prn)|*.prn|텍스트 파일 (*.txt)|*.txt|모든 파일 (*.*)|*.*");
  k.workbooks = true;
  return k;
}

// The order is name, length, start0, length0, start1 and so on; a transfer layout selects 2 + 2 ×
// 7 = 16 columns.
QString selectList(const LayoutKind& k) {
  QStringList columns{k.nameColumn, k.lengthColumn};
  for (int i = 0; i < k.rows(); ++i) columns << k.startColumns[i] << k.lengthColumns[i];
  return columns.join(QStringLiteral(", "));
}

Layout layoutOf(const LayoutKind& k, const db::Query& q) {
  Layout l;
  l.name = q.value(0).toString();
  l.recordLength = q.value(1).toInt();
  // Row i's start sits at column 2 + 2i and its length at 3 + 2i, the order selectList wrote. Row
  // 1, for example, is read from columns 4 and 5.
  for (int i = 0; i < k.rows(); ++i) l.fields.append({q.value(2 + 2 * i).toInt(), q.value(3 + 2 * i).toInt()});
  return l;
}

}  // namespace

const LayoutKind& LayoutKind::transfer() {
  // A function-local static is built on the first call only, and its reference stays valid for the
  // program's life.
  static const LayoutKind k = makeTransfer();
  return k;
}

const LayoutKind& LayoutKind::apartment() {
  static const LayoutKind k = makeApartment();
  return k;
}

const LayoutKind& LayoutKind::consent() {
  static const LayoutKind k = makeConsent();
  return k;
}

const LayoutKind& LayoutKind::forBatch(const batches::BatchKind& kind) {
  // Apartment kinds use the apartment table; every other batch kind uses the transfer table.
  return kind.isApartment ? apartment() : transfer();
}

// " 12 " gives 12, "" gives 0, "x" gives -1, and "-3" gives -3, because the range is not checked
// here.
int typedPosition(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0;
  bool ok = false;
  const int value = t.toInt(&ok);
  return ok ? value : -1;
}

int storedPosition(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  // Empty text fails toInt and gives 0, like a number out of the qint16 range.
  return ok && value >= -kLargestPosition && value <= kLargestPosition ? value : 0;
}

db::Status LayoutStore::load(QList<Layout>* layouts) {
  // The list is cleared first, so a failed query leaves it empty instead of stale.
  layouts->clear();
  // The table and column names come from the kind and are formatted into the text; only the name
  // value is bound.
  db::Query q(connection_, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(selectList(kind_), kind_.table, kind_.nameColumn));
  if (db::Status st = q.exec(); !st) return st;
  while (q.next()) layouts->append(layoutOf(kind_, q));
  return db::Status::success();
}

std::optional<Layout> LayoutStore::find(const QString& name, db::Status* status) {
  db::Query q(connection_, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :name").arg(selectList(kind_), kind_.table, kind_.nameColumn));
  q.bind(QStringLiteral(":name"), name);
  db::Status st = q.exec();
  // The status is written even on success. A missing name gives nothing with a successful status,
  // and only that status tells it apart from a failed query.
  if (status) *status = st;
  if (!st || !q.next()) return std::nullopt;
  return layoutOf(kind_, q);
}

LayoutStore::Saved LayoutStore::save(const Layout& layout, const QString& previous, db::Status* status) {
  db::Status st;
  auto failed = [&](const db::Status& s) {
    if (status) *status = s;
    return Saved::Failed;
  };
  try {
    const QVariant other = connection_.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :name").arg(kind_.table, kind_.nameColumn),
                                              {{QStringLiteral(":name"), layout.name}});
    // A row found under the new name counts as a duplicate unless it is the layout being replaced.
    // Keeping a layout's own name passes, while adding one with an existing name does not.
    if (other.isValid() && layout.name != previous) return Saved::Duplicate;
  } catch (const db::DbError& e) {
    return failed(db::Status::failure(e.message()));
  }
  // Columns and placeholders grow in step, so columns[i] and values[i] always belong together for
  // the UPDATE's SET list.
  db::Params params{{QStringLiteral(":name"), layout.name}, {QStringLiteral(":len"), layout.recordLength}};
  QStringList columns{kind_.nameColumn, kind_.lengthColumn};
  for (int i = 0; i < kind_.rows(); ++i) {
    columns << kind_.startColumns[i] << kind_.lengthColumns[i];
    // field(i) yields {0, 0} for rows past the end of layout.fields, so a short layout stores
    // zeros for the missing rows.
    params.push_back({QStringLiteral(":s%1").arg(i), layout.field(i).start});
    params.push_back({QStringLiteral(":n%1").arg(i), layout.field(i).length});
  }
  QStringList values{QStringLiteral(":name"), QStringLiteral(":len")};
  for (int i = 0; i < kind_.rows(); ++i) values << QStringLiteral(":s%1").arg(i) << QStringLiteral(":n%1").arg(i);
  QString sql;
  // An empty previous name means a new row; only then are the unused columns written, as the
  // literal 0.
  if (previous.isEmpty()) {
    for (const QString& unused : kind_.unusedColumns) {
      columns << unused;
      values << QStringLiteral("0");
    }
    sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(kind_.table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
  } else {
    QStringList sets;
    // The name column is part of the SET list, so a rename happens in the same statement, matched
    // on the old name.
    for (int i = 0; i < columns.size(); ++i) sets << columns[i] + QStringLiteral(" = ") + values[i];
    sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :previous").arg(kind_.table, sets.join(QStringLiteral(", ")), kind_.nameColumn);
    params.push_back({QStringLiteral(":previous"), previous});
  }
  st = connection_.exec(sql, params);
  // On success the status is reported as well, so the caller's status reflects this save.
  if (!st) return failed(st);
  if (status) *status = st;
  return Saved::Ok;
}

db::Status LayoutStore::remove(const QString& name) {
  return connection_.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :name").arg(kind_.table, kind_.nameColumn),
                          {{QStringLiteral(":name"), name}});
}

}  // namespace imports
