// .xlsx: a zip package of XML parts. The parts are streamed through QXmlStreamReader straight
// from the archive, so a large sheet is never held whole; every part is bounded in size before
// and while it is read.

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>
#include <memory>

#include "platform/spreadsheet/CellText.h"
#include "platform/spreadsheet/ReaderParts.h"

namespace sheet::detail {
namespace {

// No part of a sheet the format allows comes near this; a bigger one is a hostile file.
constexpr qint64 kMaxPartBytes = qint64(1) << 31;

// zip_discard closes the archive without writing anything back, which suits the read-only open.
struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

// One archive entry as a sequential device; reading stops with an error past the bound.
class PartDevice final : public QIODevice {
 public:
  // Opened in the constructor so QXmlStreamReader can read from it at once; the device owns the
  // zip_file_t and releases it only after the QIODevice is closed.
  explicit PartDevice(zip_file_t* file) : file_(file) { open(QIODevice::ReadOnly); }
  ~PartDevice() override {
    close();
    zip_fclose(file_);
  }
  bool isSequential() const override { return true; }
  bool failed() const { return failed_; }
  bool tooLarge() const { return tooLarge_; }

 protected:
  // Counts every byte actually delivered, so the bound holds even when the archive's declared size
  // is missing or false. A read error or passing kMaxPartBytes returns -1, which cuts the XML
  // stream short; finish() tells the two causes apart by the flags.
  qint64 readData(char* data, qint64 maxSize) override {
    const zip_int64_t n = zip_fread(file_, data, static_cast<zip_uint64_t>(maxSize));
    if (n < 0) {
      failed_ = true;
      return -1;
    }
    total_ += n;
    if (total_ > kMaxPartBytes) {
      tooLarge_ = true;
      return -1;
    }
    return n;
  }
  // Writing always fails; the device is only ever opened read-only.
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  zip_file_t* file_;
  qint64 total_ = 0;
  bool failed_ = false;
  bool tooLarge_ = false;
};

class Package {
 public:
  explicit Package(QString path) : path_(std::move(path)) {}

  // An empty ReadResult means success. ZIP_CHECKCONS has libzip check the archive's consistency on
  // open, so an inconsistent archive fails here as Damaged; only errors opening or reading the
  // file count as CannotOpen.
  ReadResult open() {
    int error = 0;
    zip_.reset(zip_open(QFile::encodeName(path_).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (zip_) return {};
    zip_error_t e;
    zip_error_init_with_code(&e, error);
    const QString detail = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    if (error == ZIP_ER_OPEN || error == ZIP_ER_READ) return failure(ReadFailure::CannotOpen, path_, detail);
    return failure(ReadFailure::Damaged, path_, detail);
  }

  // Part names are matched regardless of case, both here and in part().
  bool has(const QString& name) const { return zip_name_locate(zip_.get(), name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0; }

  // The part as a device, or nothing (with `result` set) when it cannot be read.
  std::unique_ptr<PartDevice> part(const QString& name, ReadResult* result) const {
    // Checks run in this order: a missing part is NotWorkbook, an unreadable entry Damaged, a
    // declared size over the bound TooLarge, and an encrypted entry Encrypted. Size and encryption
    // are judged only when libzip marks them valid.
    const zip_int64_t index = zip_name_locate(zip_.get(), name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0) {
      *result = failure(ReadFailure::NotWorkbook, path_);
      return nullptr;
    }
    zip_stat_t st;
    if (zip_stat_index(zip_.get(), static_cast<zip_uint64_t>(index), 0, &st) != 0) {
      *result = failure(ReadFailure::Damaged, path_);
      return nullptr;
    }
    if ((st.valid & ZIP_STAT_SIZE) && st.size > static_cast<zip_uint64_t>(kMaxPartBytes)) {
      *result = failure(ReadFailure::TooLarge, path_);
      return nullptr;
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
      *result = failure(ReadFailure::Encrypted, path_);
      return nullptr;
    }
    zip_file_t* file = zip_fopen_index(zip_.get(), static_cast<zip_uint64_t>(index), 0);
    if (!file) {
      *result = failure(ReadFailure::Damaged, path_, QString::fromLocal8Bit(zip_strerror(zip_.get())));
      return nullptr;
    }
    return std::make_unique<PartDevice>(file);
  }

  // The end of reading a part: a damaged stream or a malformed document fails the reading.
  ReadResult finish(const PartDevice& device, const QXmlStreamReader& xml) const {
    // The device flags are checked before the XML error, so the cause in the device is reported
    // rather than the parse error the cut stream produced.
    if (device.tooLarge()) return failure(ReadFailure::TooLarge, path_);
    if (device.failed()) return failure(ReadFailure::Damaged, path_, QString::fromLocal8Bit(zip_strerror(zip_.get())));
    if (xml.hasError()) return failure(ReadFailure::Damaged, path_, xml.errorString());
    return {};
  }

  const QString& path() const { return path_; }

 private:
  QString path_;
  ZipHandle zip_;
};

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"
QString relationsOf(const QString& part) {
  // With no slash, slash is -1 and the folder is empty: "workbook.xml" gives
  // "_rels/workbook.xml.rels".
  const int slash = part.lastIndexOf(u'/');
  return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// A relationship's target as a part name, relative to the folder of the part that names it.
QString resolve(const QString& fromPart, const QString& target) {
  // A leading slash names a part from the package root. Otherwise the target joins fromPart's
  // folder and cleanPath folds "..", e.g. from "xl/workbook.xml" the target "../docProps/x.xml"
  // gives "docProps/x.xml".
  if (target.startsWith(u'/')) return QDir::cleanPath(target.mid(1));
  const int slash = fromPart.lastIndexOf(u'/');
  return QDir::cleanPath(fromPart.left(slash + 1) + target);
}

struct Relation {
  QString type;  // the last segment of the relationship type ("worksheet", "sharedStrings")
  QString target;
};

ReadResult readRelations(const Package& package, const QString& part, QHash<QString, Relation>* out) {
  // A missing relationships part leaves `out` empty and still succeeds; the caller decides what
  // the absence means.
  if (!package.has(part)) return {};
  ReadResult r;
  auto device = package.part(part, &r);
  if (!device) return r;
  QXmlStreamReader xml(device.get());
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
      const auto a = xml.attributes();
      const QString type = a.value(QLatin1String("Type")).toString();
      // Keyed by relationship id; a repeated id keeps the last one read.
      out->insert(a.value(QLatin1String("Id")).toString(),
                  Relation{type.mid(type.lastIndexOf(u'/') + 1), a.value(QLatin1String("Target")).toString()});
    }
  }
  return package.finish(*device, xml);
}

// The text of a string item (<si> or <is>): its <t> elements, the runs' included, without the
// phonetic guides (<rPh>).
QString stringItem(QXmlStreamReader& xml) {
  QString text;
  // The item's own element name marks where it ends, so one loop serves both <si> and <is>; the
  // <t> texts of rich runs are joined in document order.
  const QString end = xml.name().toString();
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement() && xml.name() == end) break;
    if (!xml.isStartElement()) continue;
    if (xml.name() == QLatin1String("rPh")) xml.skipCurrentElement();
    else if (xml.name() == QLatin1String("t")) text += xml.readElementText();
  }
  // Escapes are decoded once, on the joined text.
  return decodeEscapes(text);
}

struct Styles {
  QList<int> cellFormats;      // number format id per cell style index
  QHash<int, QString> codes;   // the workbook's own number formats
};

ReadResult readStyles(const Package& package, const QString& part, Styles* styles) {
  if (part.isEmpty() || !package.has(part)) return {};
  ReadResult r;
  auto device = package.part(part, &r);
  if (!device) return r;
  QXmlStreamReader xml(device.get());
  bool inCellXfs = false;
  while (!xml.atEnd()) {
    xml.readNext();
    // Only <xf> inside <cellXfs> is collected, so position i in cellFormats matches a cell's style
    // index i.
    if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) inCellXfs = false;
    if (!xml.isStartElement()) continue;
    const auto a = xml.attributes();
    if (xml.name() == QLatin1String("numFmt")) {
      // A missing numFmtId reads as 0; a repeated id keeps the last code.
      styles->codes.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
    } else if (xml.name() == QLatin1String("cellXfs")) {
      inCellXfs = true;
    } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
      styles->cellFormats << a.value(QLatin1String("numFmtId")).toInt();
      // The <xf>'s children are skipped unread; parsing resumes after its end tag.
      xml.skipCurrentElement();
    }
  }
  return package.finish(*device, xml);
}

ReadResult readSharedStrings(const Package& package, const QString& part, QStringList* strings) {
  if (part.isEmpty() || !package.has(part)) return {};
  ReadResult r;
  auto device = package.part(part, &r);
  if (!device) return r;
  QXmlStreamReader xml(device.get());
  while (!xml.atEnd()) {
    xml.readNext();
    // Strings are appended in document order, so a cell's shared-string index is its position in
    // `strings`.
    if (xml.isStartElement() && xml.name() == QLatin1String("si")) *strings << stringItem(xml);
  }
  return package.finish(*device, xml);
}

struct Book {
  QString sheetPart;
  QString sharedStrings;
  QString styles;
  bool date1904 = false;
};

ReadResult readBook(const Package& package, Book* book) {
  // The package's relationships name the workbook part; a package without one is another kind
  // of document (a text document, a presentation, a zip of anything).
  QHash<QString, Relation> top;
  if (ReadResult r = readRelations(package, QStringLiteral("_rels/.rels"), &top); !r) return r;
  QString workbook;
  for (const Relation& rel : top)
    if (rel.type == QLatin1String("officeDocument")) workbook = resolve(QString(), rel.target);
  // Without an officeDocument relation, the usual part name is still tried before giving up.
  if (workbook.isEmpty()) workbook = QStringLiteral("xl/workbook.xml");
  if (!package.has(workbook)) return failure(ReadFailure::NotWorkbook, package.path());

  QHash<QString, Relation> rels;
  if (ReadResult r = readRelations(package, relationsOf(workbook), &rels); !r) return r;
  ReadResult r;
  auto device = package.part(workbook, &r);
  if (!device) return r;
  QXmlStreamReader xml(device.get());
  int activeTab = 0;
  QStringList sheets;  // relationship ids, in tab order
  bool isWorkbook = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const auto a = xml.attributes();
    // Guards against a part that exists but whose root is not <workbook>.
    if (xml.name() == QLatin1String("workbook")) {
      isWorkbook = true;
    } else if (xml.name() == QLatin1String("workbookPr")) {
      const QString v = a.value(QLatin1String("date1904")).toString();
      // Only "1" or "true" turn the flag on; an absent attribute leaves it false.
      book->date1904 = v == QLatin1String("1") || v == QLatin1String("true");
    } else if (xml.name() == QLatin1String("workbookView")) {
      // A missing activeTab reads as 0, the first tab.
      activeTab = a.value(QLatin1String("activeTab")).toInt();
    } else if (xml.name() == QLatin1String("sheet")) {
      // The id attribute is matched by its local name, whatever namespace prefix the file uses.
      for (const QXmlStreamAttribute& attribute : a)
        if (attribute.name() == QLatin1String("id")) sheets << attribute.value().toString();
    }
  }
  if (ReadResult f = package.finish(*device, xml); !f) return f;
  if (!isWorkbook) return failure(ReadFailure::NotWorkbook, package.path());

  for (const Relation& rel : rels) {
    if (rel.type == QLatin1String("sharedStrings")) book->sharedStrings = resolve(workbook, rel.target);
    if (rel.type == QLatin1String("styles")) book->styles = resolve(workbook, rel.target);
  }
  // The active tab when it is a worksheet, else the first worksheet.
  auto worksheetAt = [&](int tab) -> QString {
    // Out-of-range tabs, ids without a relationship and tabs of any other type yield an empty
    // name, which sends the caller to the next tab.
    if (tab < 0 || tab >= sheets.size()) return {};
    const auto it = rels.constFind(sheets[tab]);
    if (it == rels.constEnd() || it->type != QLatin1String("worksheet")) return {};
    return resolve(workbook, it->target);
  };
  book->sheetPart = worksheetAt(activeTab);
  // E.g. with activeTab 2 naming a chartsheet, tabs 0, 1, 2… are tried in turn, and the first
  // worksheet among them wins.
  for (int tab = 0; book->sheetPart.isEmpty() && tab < sheets.size(); ++tab) book->sheetPart = worksheetAt(tab);
  if (book->sheetPart.isEmpty() || !package.has(book->sheetPart)) return failure(ReadFailure::NotWorkbook, package.path());
  return {};
}

class SheetRows {
 public:
  // Holds references only: the book, strings, styles and sink must outlive read(), as they do on
  // readXlsx's stack.
  SheetRows(const Book& book, const QStringList& strings, const Styles& styles, int columns, const RowSink& sink)
      : book_(book), strings_(strings), styles_(styles), columns_(columns), sink_(sink) {}

  ReadResult read(const Package& package) {
    ReadResult r;
    auto device = package.part(book_.sheetPart, &r);
    if (!device) return r;
    QXmlStreamReader xml(device.get());
    // A row without r follows the previous one: rows r="5", none, none are numbered 5, 6, 7.
    int rowNumber = 0;
    while (!xml.atEnd()) {
      xml.readNext();
      if (!xml.isStartElement() || xml.name() != QLatin1String("row")) continue;
      const QStringView given = xml.attributes().value(QLatin1String("r"));
      rowNumber = given.isEmpty() ? rowNumber + 1 : given.toInt();
      if (rowNumber < 1) return failure(ReadFailure::Damaged, package.path(), QStringLiteral("행 번호 오류"));
      if (rowNumber > kMaxRows) return failure(ReadFailure::TooLarge, package.path());
      // Every row starts as `columns_` empty texts, so each delivered row has the same length
      // whichever cells the file holds.
      QStringList cells(columns_);
      bool any = false;
      if (!readRow(xml, &cells, &any)) return failure(ReadFailure::Damaged, package.path(), error_);
      if (!any) continue;
      // The maximum is kept so lastRow_ stays the highest row number even if explicit numbers do
      // not rise in the file.
      lastRow_ = std::max(lastRow_, rowNumber);
      if (!sink_(rowNumber, cells)) return {ReadFailure::Stopped, QString(), lastRow_};
    }
    if (ReadResult f = package.finish(*device, xml); !f) return f;
    return {ReadFailure::None, QString(), lastRow_};
  }

 private:
  bool readRow(QXmlStreamReader& xml, QStringList* cells, bool* any) {
    // A cell without r follows the previous cell, starting at column A; a parsed reference resets
    // the counter for the unnumbered cells after it. The reference's row part is parsed but not
    // compared with the row's number.
    int column = -1;
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isEndElement() && xml.name() == QLatin1String("row")) return true;
      if (!xml.isStartElement() || xml.name() != QLatin1String("c")) continue;
      const auto a = xml.attributes();
      const QString reference = a.value(QLatin1String("r")).toString();
      if (reference.isEmpty()) {
        ++column;
      } else {
        int row = 0;
        if (!parseCellReference(reference, &column, &row)) {
          error_ = QStringLiteral("셀 주소 오류: %1").arg(reference);
          return false;
        }
      }
      const QString type = a.value(QLatin1String("t")).toString();
      const int style = a.value(QLatin1String("s")).toInt();
      const QString text = cellText(xml, type, style);
      // Cells past the requested width are read through and dropped; an empty text never
      // overwrites a cell.
      if (column < columns_ && !text.isEmpty()) {
        (*cells)[column] = text;
        *any = true;
      }
    }
    // Reached only when the stream ends inside the row; finish() then judges the stream.
    return !xml.hasError();
  }

  // Reads one <c> to its end.
  QString cellText(QXmlStreamReader& xml, const QString& type, int style) {
    QString value;
    QString inlineText;
    bool hasInline = false;
    while (!xml.atEnd()) {
      xml.readNext();
      // Stopping at </c> lets readRow's loop resume at the next cell.
      if (xml.isEndElement() && xml.name() == QLatin1String("c")) break;
      if (!xml.isStartElement()) continue;
      if (xml.name() == QLatin1String("v")) value = xml.readElementText();
      else if (xml.name() == QLatin1String("is")) {
        inlineText = stringItem(xml);
        hasInline = true;
      } else xml.skipCurrentElement();  // <f>: the formula; its last result is in <v>
    }
    // An inlineStr cell prefers its <is> text and falls back to <v> when there is none.
    if (type == QLatin1String("inlineStr")) return hasInline ? inlineText : decodeEscapes(value);
    if (type == QLatin1String("s")) {
      bool ok = false;
      const int index = value.toInt(&ok);
      // An index that is not a number or lies outside the shared strings gives an empty cell, not
      // a failure.
      return ok && index >= 0 && index < strings_.size() ? strings_[index] : QString();
    }
    if (type == QLatin1String("str")) return decodeEscapes(value);
    if (type == QLatin1String("b")) return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    // An error cell shows its stored code as text.
    if (type == QLatin1String("e")) return value;
    if (type == QLatin1String("d")) {
      // An ISO date and time; a date alone when the time is midnight.
      QString iso = value.trimmed();
      // A value with T between date and time becomes space-separated, and a midnight time of
      // 00:00:00 is cut, leaving the date alone.
      iso.replace(u'T', u' ');
      if (iso.endsWith(QLatin1String(" 00:00:00"))) iso.chop(9);
      return iso;
    }
    // Any other type is taken as a number: empty gives empty, text that does not parse passes
    // through trimmed, and a number is formatted by its style's number format.
    if (value.trimmed().isEmpty()) return QString();
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok) return value.trimmed();
    // A style index outside cellXfs falls back to format id 0; an id without a code of the
    // workbook's own passes an empty code to numberText.
    const int formatId = style >= 0 && style < styles_.cellFormats.size() ? styles_.cellFormats[style] : 0;
    return numberText(number, formatId, styles_.codes.value(formatId), book_.date1904);
  }

  const Book& book_;
  const QStringList& strings_;
  const Styles& styles_;
  int columns_;
  const RowSink& sink_;
  int lastRow_ = 0;
  QString error_;
};

}  // namespace

// The order matters: the book names the styles and shared-strings parts, and both are loaded whole
// before the sheet is streamed, because cells refer to them by index.
ReadResult readXlsx(const QString& path, int columns, const RowSink& sink) {
  Package package(path);
  if (ReadResult r = package.open(); !r) return r;
  Book book;
  if (ReadResult r = readBook(package, &book); !r) return r;
  Styles styles;
  if (ReadResult r = readStyles(package, book.styles, &styles); !r) return r;
  QStringList strings;
  if (ReadResult r = readSharedStrings(package, book.sharedStrings, &strings); !r) return r;
  return SheetRows(book, strings, styles, columns, sink).read(package);
}

}  // namespace sheet::detail
