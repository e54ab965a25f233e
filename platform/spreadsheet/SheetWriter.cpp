/*
 * Writes a one-sheet .xlsx workbook with libxlsxwriter in constant-memory mode. The constructor
 * reserves a hidden work file beside the target and makes the workbook there. The cell calls must
 * then come in non-decreasing row order. save() closes the workbook and publishes the work file
 * under the target name: by rename when replacing, otherwise by a hard link that never overwrites.
 * The first failure stays in error_, and every later write does nothing. The destructor removes
 * any work file that is left. A style is the index of its cached lxw_format.
 */
#include "platform/spreadsheet/SheetWriter.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/spreadsheet/Palette.h"

namespace sheet {

// Holds the library handles; tmpdir lives here because options.tmpdir points into its bytes while
// the workbook exists.
struct SheetWriter::Workbook {
  lxw_workbook* book = nullptr;
  lxw_worksheet* sheet = nullptr;
  std::vector<std::pair<CellStyle, lxw_format*>> formats;
  QByteArray tmpdir;

  ~Workbook() {
    // A workbook that was never saved: libxlsxwriter frees it only through close, which would
    // write it; the half-made file is removed by the owner.
    if (book) workbook_close(book);
  }

  // Equal styles share one format: a linear search returns the cached one, and only a new style
  // adds a format to the workbook.
  lxw_format* format(const CellStyle& s) {
    for (const auto& [style, f] : formats)
      if (style == s) return f;
    lxw_format* f = workbook_add_format(book);
    if (s.bold) format_set_bold(f);
    if (s.fontSize > 0) format_set_font_size(f, s.fontSize);
    // An index of 0 or less leaves the library default; paletteColour maps 1 to 56 to RGB.
    if (s.fontColour > 0) format_set_font_color(f, paletteColour(s.fontColour));
    if (s.interiorColour > 0) {
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, paletteColour(s.interiorColour));
    }
    if (!s.numberFormat.isEmpty()) format_set_num_format(f, s.numberFormat.toUtf8().constData());
    if (s.wrap) format_set_text_wrap(f);
    if (s.top) format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
    formats.emplace_back(s, f);
    return f;
  }
};

namespace {

// The work files of writers that never finished (the program was killed, the power failed) are
// removed by the next writer in the folder once they are an hour old: younger ones may belong
// to a writer that is still at work.
void removeStaleWorkFiles(const QDir& folder) {
  const QDateTime stale = QDateTime::currentDateTime().addSecs(-3600);
  // The pattern matches the dot-named work files made by the constructor; QDir::Hidden is needed
  // because those names start with a dot.
  for (const QFileInfo& f : folder.entryInfoList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden))
    if (f.lastModified() < stale) QFile::remove(f.absoluteFilePath());
}

QString writeFailure(const QString& path, const QString& detail) {
  // The path in native separators, then the reason after a carriage return.
  return QStringLiteral("파일 \"%1\"에 기록할 수 없습니다.\r%2").arg(QDir::toNativeSeparators(path), detail);
}

}  // namespace

// Each failed step returns early with error_ set and the book or sheet null, which every later
// call checks.
SheetWriter::SheetWriter(QString path, const QString& sheetName) : path_(std::move(path)), book_(std::make_unique<Workbook>()) {
  const QFileInfo target(path_);
  if (!target.absoluteDir().exists()) {
    fail(QStringLiteral("폴더가 없습니다."));
    return;
  }
  removeStaleWorkFiles(target.absoluteDir());
  // Assembled under a name of its own beside the target, so that a run cut short never leaves
  // a half-written workbook under the name the user opens.
  QTemporaryFile reserve(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(target.fileName())));
  // The file must outlive `reserve`, because the workbook is written under its name; save or the
  // destructor removes it.
  reserve.setAutoRemove(false);
  if (!reserve.open()) {
    fail(reserve.errorString());
    return;
  }
  workPath_ = reserve.fileName();
  // A workbook is a document like any other the user saves, not a private temporary file.
  reserve.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  reserve.close();
  book_->tmpdir = QFile::encodeName(target.absolutePath());
  lxw_workbook_options options{};
  // Constant memory flushes each finished row, which is why rowAllowed refuses to go back to an
  // earlier row.
  options.constant_memory = LXW_TRUE;
  options.tmpdir = book_->tmpdir.data();
  options.use_zip64 = LXW_FALSE;
  book_->book = workbook_new_opt(QFile::encodeName(workPath_).constData(), &options);
  if (!book_->book) {
    fail(QStringLiteral("통합 문서를 만들 수 없습니다."));
    return;
  }
  book_->sheet = workbook_add_worksheet(book_->book, sheetName.toUtf8().constData());
  if (!book_->sheet) fail(QStringLiteral("시트를 만들 수 없습니다."));
}

SheetWriter::~SheetWriter() {
  // The unsaved workbook is closed first, because closing writes the work file, and only then is
  // that file removed.
  book_.reset();
  if (!workPath_.isEmpty()) QFile::remove(workPath_);
}

void SheetWriter::fail(const QString& what) {
  // Only the first failure is kept; later ones follow from it.
  if (error_.isEmpty()) error_ = writeFailure(path_, what);
}

bool SheetWriter::rowAllowed(int row) {
  if (!error_.isEmpty() || !book_->sheet) return false;
  // The same row again is allowed; after row 5 (index 5), index 4 fails with the message for row
  // 5, because the text shows row+1.
  if (row < currentRow_ || row >= LXW_ROW_MAX) {
    fail(QStringLiteral("%1행은 기록할 수 없습니다.").arg(row + 1));
    return false;
  }
  currentRow_ = row;
  return true;
}

// The index stays valid because formats only grows; -1 when there is no workbook.
int SheetWriter::style(const CellStyle& s) {
  if (!book_->book) return -1;
  book_->format(s);
  for (std::size_t i = 0; i < book_->formats.size(); ++i)
    if (book_->formats[i].first == s) return static_cast<int>(i);
  return -1;
}

namespace {

lxw_format* formatOf(const std::vector<std::pair<CellStyle, lxw_format*>>& formats, int style) {
  // An out-of-range index such as -1 gives a null format, which means default formatting.
  return style >= 0 && style < static_cast<int>(formats.size()) ? formats[static_cast<std::size_t>(style)].second : nullptr;
}

}  // namespace

void SheetWriter::text(int row, int column, const QString& value, int style) {
  if (!rowAllowed(row)) return;
  const lxw_error e = worksheet_write_string(book_->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                             value.toUtf8().constData(), formatOf(book_->formats, style));
  if (e != LXW_NO_ERROR) fail(QString::fromUtf8(lxw_strerror(e)));
}

void SheetWriter::number(int row, int column, double value, int style) {
  if (!rowAllowed(row)) return;
  const lxw_error e = worksheet_write_number(book_->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                             value, formatOf(book_->formats, style));
  if (e != LXW_NO_ERROR) fail(QString::fromUtf8(lxw_strerror(e)));
}

void SheetWriter::richText(int row, int column, const QString& value, const QList<ColouredRun>& runs, const CellStyle& base) {
  if (!rowAllowed(row)) return;
  // The text cut into fragments where the colour changes; every fragment carries the cell's
  // font, so that uncoloured parts keep its weight and size.
  std::vector<QByteArray> pieces;
  std::vector<lxw_format*> fonts;
  int colourAt = -1;
  QString piece;
  auto flush = [&](int colour) {
    if (piece.isEmpty()) return;
    CellStyle font;
    font.bold = base.bold;
    font.fontSize = base.fontSize;
    // Colour 0 means the fragment keeps the base font colour.
    font.fontColour = colour > 0 ? colour : base.fontColour;
    pieces.push_back(piece.toUtf8());
    fonts.push_back(book_->format(font));
    piece.clear();
  };
  for (int i = 0; i < value.size(); ++i) {
    int colour = 0;
    for (const ColouredRun& r : runs)
      if (i + 1 >= r.first && i + 1 <= r.last) colour = r.fontColour;
    // colourAt starts at -1, so the first character always opens a fragment; the flush of the
    // still empty piece does nothing.
    if (colour != colourAt) {
      flush(colourAt);
      colourAt = colour;
    }
    piece += value[i];
  }
  flush(colourAt);
  // The tuples point into `pieces` and `fonts`, which live until the write; the list ends with the
  // null entry the library expects.
  std::vector<lxw_rich_string_tuple> tuples(pieces.size());
  std::vector<lxw_rich_string_tuple*> list;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    tuples[i].format = fonts[i];
    tuples[i].string = pieces[i].data();
    list.push_back(&tuples[i]);
  }
  list.push_back(nullptr);
  lxw_format* cell = book_->format(base);
  lxw_error e = LXW_NO_ERROR;
  if (pieces.size() < 2)  // a rich text needs two fragments; one is a plain text
    e = worksheet_write_string(book_->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                               value.toUtf8().constData(), cell);
  else
    e = worksheet_write_rich_string(book_->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), list.data(),
                                    cell);
  if (e != LXW_NO_ERROR) fail(QString::fromUtf8(lxw_strerror(e)));
}

void SheetWriter::merge(int row, int firstColumn, int lastColumn, int style) {
  if (!rowAllowed(row)) return;
  const lxw_error e = worksheet_merge_range(book_->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(firstColumn),
                                            static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(lastColumn), "",
                                            formatOf(book_->formats, style));
  if (e != LXW_NO_ERROR) fail(QString::fromUtf8(lxw_strerror(e)));
}

void SheetWriter::rowHeight(int row, double points) {
  if (!rowAllowed(row)) return;
  const lxw_error e = worksheet_set_row(book_->sheet, static_cast<lxw_row_t>(row), points, nullptr);
  if (e != LXW_NO_ERROR) fail(QString::fromUtf8(lxw_strerror(e)));
}

void SheetWriter::columns(int first, int last, double width, int style) {
  // Column widths and the selection do not go through rowAllowed, so they never move the current
  // row.
  if (!error_.isEmpty() || !book_->sheet) return;
  const lxw_error e = worksheet_set_column(book_->sheet, static_cast<lxw_col_t>(first), static_cast<lxw_col_t>(last), width,
                                           formatOf(book_->formats, style));
  if (e != LXW_NO_ERROR) fail(QString::fromUtf8(lxw_strerror(e)));
}

void SheetWriter::select(int row, int column) {
  if (!error_.isEmpty() || !book_->sheet) return;
  worksheet_set_selection(book_->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                          static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column));
}

bool SheetWriter::save(bool replace) {
  if (!book_->book) return false;
  lxw_workbook* book = book_->book;
  // The pointers are cleared before the close, so ~Workbook never closes the workbook a second
  // time.
  book_->book = nullptr;
  book_->sheet = nullptr;
  const lxw_error e = workbook_close(book);
  if (e != LXW_NO_ERROR) fail(QString::fromUtf8(lxw_strerror(e)));
  // On any failure the work file is removed and workPath_ is cleared, leaving nothing for the
  // destructor.
  if (error_.isEmpty() && publish(replace)) return true;
  QFile::remove(workPath_);
  workPath_.clear();
  return false;
}

bool SheetWriter::publish(bool replace) {
  const QByteArray from = QFile::encodeName(workPath_);
  if (replace) {
    // rename replaces an existing target in a single step.
    if (::rename(from.constData(), QFile::encodeName(path_).constData()) != 0) {
      fail(QString::fromLocal8Bit(std::strerror(errno)));
      return false;
    }
    workPath_.clear();
    return true;
  }
  // A second name for the finished file, refused when the name is taken: a workbook the user
  // may still have open is never overwritten; the name then gets a number ("_2", "_3", ...).
  const QFileInfo target(path_);
  const QString stem = target.absoluteDir().filePath(target.completeBaseName());
  const QString suffix = target.suffix().isEmpty() ? QString() : u'.' + target.suffix();
  for (int attempt = 1;; ++attempt) {
    const QString name = attempt == 1 ? path_ : QStringLiteral("%1_%2%3").arg(stem).arg(attempt).arg(suffix);
    // link fails with EEXIST on a taken name instead of overwriting it; with "report.xlsx" taken,
    // the file becomes "report_2.xlsx", and path_ records the name used.
    if (::link(from.constData(), QFile::encodeName(name).constData()) == 0) {
      path_ = name;
      break;
    }
    // Gives up on any other error or after 999 names.
    if (errno != EEXIST || attempt >= 999) {
      fail(errno == EEXIST ? QStringLiteral("같은 이름의 파일이 있습니다.") : QString::fromLocal8Bit(std::strerror(errno)));
      return false;
    }
  }
  ::unlink(from.constData());
  workPath_.clear();
  return true;
}

}  // namespace sheet
