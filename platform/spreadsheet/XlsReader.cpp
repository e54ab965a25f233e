// .xls: the compound file of the older workbook format, read through freexl. A compound file
// without a workbook stream may be an encrypted .xlsx (its package sealed in an
// "EncryptedPackage" stream) or another program's document.
//
// freexl trusts lengths inside a damaged file (a string length beyond its record reads past a
// buffer on its stack), so it runs in a child process: such a file then ends as a damaged one
// and never takes the program down. The child hands the rows over a pipe.

#include <freexl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <optional>
#include <fcntl.h>

#include "platform/spreadsheet/CellText.h"
#include "platform/spreadsheet/ReaderParts.h"

namespace sheet::detail {
namespace {

struct Handle {
  const void* h = nullptr;
  ~Handle() {
    if (h) freexl_close(h);
  }
};

// Whether the compound file holds a stream named "EncryptedPackage" (its directory entries
// carry their names in UTF-16).
bool holdsEncryptedPackage(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QString name = QStringLiteral("EncryptedPackage");
  const QByteArray needle(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
  constexpr qint64 kChunk = 1 << 20;
  constexpr qint64 kLimit = qint64(256) << 20;
  QByteArray carry;
  while (!file.atEnd() && file.pos() < kLimit) {
    const QByteArray block = carry + file.read(kChunk);
    if (block.contains(needle)) return true;
    carry = block.right(needle.size());
  }
  return false;
}

QString cellText(const FreeXL_CellValue& cell) {
  switch (cell.type) {
    case FREEXL_CELL_INT: return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE: return plainNumber(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_TIME: return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    case FREEXL_CELL_DATETIME: {
      QString text = cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
      if (text.endsWith(QLatin1String(" 00:00:00"))) text.chop(9);
      return text;
    }
    default: return QString();
  }
}

ReadResult readInProcess(const QString& path, int columns, const RowSink& sink) {
  Handle xls;
  const int opened = freexl_open(QFile::encodeName(path).constData(), &xls.h);
  if (opened != FREEXL_OK) {
    if (opened == FREEXL_FILE_NOT_FOUND) return failure(ReadFailure::CannotOpen, path);
    if (holdsEncryptedPackage(path)) return failure(ReadFailure::Encrypted, path);
    if (opened == FREEXL_INSUFFICIENT_MEMORY) return failure(ReadFailure::TooLarge, path);
    if (opened == FREEXL_BIFF_WORKBOOK_NOT_FOUND) return failure(ReadFailure::NotWorkbook, path);
    return failure(ReadFailure::Damaged, path, QStringLiteral("freexl %1").arg(opened));
  }
  unsigned int info = 0;
  if (freexl_get_info(xls.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
    return failure(ReadFailure::Encrypted, path);
  if (freexl_get_info(xls.h, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
    return failure(ReadFailure::NotWorkbook, path);
  if (freexl_select_active_worksheet(xls.h, 0) != FREEXL_OK) return failure(ReadFailure::Damaged, path);
  unsigned int rows = 0;
  unsigned short sheetColumns = 0;
  if (freexl_worksheet_dimensions(xls.h, &rows, &sheetColumns) != FREEXL_OK) return failure(ReadFailure::Damaged, path);
  if (rows > static_cast<unsigned int>(kMaxRows)) return failure(ReadFailure::TooLarge, path);
  const int width = std::min<int>(columns, sheetColumns);
  int lastRow = 0;
  for (unsigned int r = 0; r < rows; ++r) {
    QStringList cells(columns);
    bool any = false;
    for (int c = 0; c < width; ++c) {
      FreeXL_CellValue cell;
      const int got = freexl_get_cell_value(xls.h, r, static_cast<unsigned short>(c), &cell);
      if (got != FREEXL_OK) return failure(ReadFailure::Damaged, path, QStringLiteral("freexl %1").arg(got));
      cells[c] = cellText(cell);
      any = any || !cells[c].isEmpty();
    }
    if (!any) continue;
    lastRow = static_cast<int>(r) + 1;
    if (!sink(lastRow, cells)) return {ReadFailure::Stopped, QString(), lastRow};
  }
  return {ReadFailure::None, QString(), lastRow};
}

// The pipe between the child that reads and the program: messages of 32-bit numbers and
// length-prefixed UTF-8 texts. 'R' row number, cell count, cells; 'E' failure, last row, message.
class PipeWriter {
 public:
  explicit PipeWriter(int fd) : fd_(fd) {}
  void number(qint32 n) { bytes(reinterpret_cast<const char*>(&n), sizeof n); }
  void text(const QString& t) {
    const QByteArray u = t.toUtf8();
    number(static_cast<qint32>(u.size()));
    bytes(u.constData(), u.size());
  }
  void tag(char c) { bytes(&c, 1); }
  bool ok() const { return ok_; }

 private:
  void bytes(const char* p, qint64 n) {
    while (ok_ && n > 0) {
      const ssize_t w = ::write(fd_, p, static_cast<size_t>(n));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok_ = false;
        return;
      }
      p += w;
      n -= w;
    }
  }
  int fd_;
  bool ok_ = true;
};

class PipeReader {
 public:
  explicit PipeReader(int fd) : fd_(fd) {}
  bool bytes(char* p, qint64 n) {
    while (n > 0) {
      const ssize_t r = ::read(fd_, p, static_cast<size_t>(n));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      p += r;
      n -= r;
    }
    return true;
  }
  bool number(qint32* n) { return bytes(reinterpret_cast<char*>(n), sizeof *n); }
  bool text(QString* t) {
    qint32 size = 0;
    // No cell or message of a sheet comes near this; anything longer is not our child talking.
    if (!number(&size) || size < 0 || size > (64 << 20)) return false;
    QByteArray u(size, Qt::Uninitialized);
    if (!bytes(u.data(), size)) return false;
    *t = QString::fromUtf8(u);
    return true;
  }

 private:
  int fd_;
};

[[noreturn]] void childReads(int fd, const QString& path, int columns) {
  PipeWriter out(fd);
  const ReadResult r = readInProcess(path, columns, [&out](int row, const QStringList& cells) {
    out.tag('R');
    out.number(row);
    out.number(static_cast<qint32>(cells.size()));
    for (const QString& c : cells) out.text(c);
    return out.ok();
  });
  out.tag('E');
  out.number(static_cast<qint32>(r.failure));
  out.number(r.lastRow);
  out.text(r.message);
  ::_exit(out.ok() ? 0 : 1);
}

}  // namespace

ReadResult readXls(const QString& path, int columns, const RowSink& sink) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return failure(ReadFailure::CannotOpen, path, QStringLiteral("pipe"));
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return failure(ReadFailure::CannotOpen, path, QStringLiteral("fork"));
  }
  if (child == 0) {
    ::close(fds[0]);
    childReads(fds[1], path, columns);
  }
  ::close(fds[1]);
  PipeReader in(fds[0]);
  std::optional<ReadResult> result;
  int lastRow = 0;
  for (char tag = 0; !result && in.bytes(&tag, 1);) {
    if (tag == 'R') {
      qint32 row = 0, count = 0;
      if (!in.number(&row) || !in.number(&count) || count != columns || row <= lastRow) break;
      QStringList cells;
      QString cell;
      for (int c = 0; c < count && in.text(&cell); ++c) cells << cell;
      if (cells.size() != count) break;
      lastRow = row;
      if (!sink(row, cells)) result = ReadResult{ReadFailure::Stopped, QString(), row};
    } else if (tag == 'E') {
      qint32 kind = 0, last = 0;
      QString message;
      if (!in.number(&kind) || !in.number(&last) || !in.text(&message) || kind < 0 ||
          kind > static_cast<qint32>(ReadFailure::Stopped))
        break;
      result = ReadResult{static_cast<ReadFailure>(kind), message, last};
    } else {
      break;
    }
  }
  ::close(fds[0]);
  if (result && result->failure == ReadFailure::Stopped) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (result && (clean || result->failure == ReadFailure::Stopped)) return *result;
  // The reading died (or said nothing sound): the file is damaged.
  return failure(ReadFailure::Damaged, path,
                 WIFSIGNALED(status) ? QStringLiteral("freexl signal %1").arg(WTERMSIG(status)) : QStringLiteral("freexl"));
}

}  // namespace sheet::detail
