/*
 * Backs three dialogs. PasswordPromptLogic counts wrong entries across submit calls.
 * TextViewerLogic finds its file by mode; load decodes it as CP949 and lays out each line for
 * display. HistoryListLogic lists the result folder's *.log files and deletes dated ones more than
 * a year old. remove calls refresh again, so the list and current follow the folder.
 */
#include "library/config/dialogs/ViewerLogic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/Cp949.h"
#include "library/config/FileNames.h"

namespace tessel {

PasswordPromptLogic::Outcome PasswordPromptLogic::submit(const QString& entered) {
  // The entry is compared with the stored bytes after Latin-1 conversion, and its length must
  // match too.
  if (entered.toLatin1() == stored_ && entered.size() == stored_.size()) return Outcome::Accepted;
  // wrong_ persists across calls: entries one to three show the retry message, and the fourth
  // gives up.
  if (++wrong_ >= 4) {
    messages_.information(QStringLiteral("암호입력횟수를 초과하여 종료합니다."));
    return Outcome::GiveUp;
  }
  messages_.information(QStringLiteral("암호가 잘못되었습니다. 다시 입력하십시오"));
  return Outcome::TryAgain;
}

TextViewerLogic::TextViewerLogic(Mode mode, QString file) : mode_(mode) {
  switch (mode) {
    // For these modes `file` is a folder and the fixed name is joined by fileInFolder; a log
    // file's path is taken as given.
    case Mode::ErrorLog: path_ = fileInFolder(file, QStringLiteral("error.Log")); break;
    case Mode::Notice: path_ = fileInFolder(file, QStringLiteral("notice.inf")); break;
    case Mode::LogFile: path_ = file; break;
  }
}

QString TextViewerLogic::title(const QString& unchanged) const {
  switch (mode_) {
    case Mode::ErrorLog: return unchanged;
    case Mode::LogFile: return QStringLiteral("처리내역");
    case Mode::Notice: return QStringLiteral("공지사항");
  }
  return unchanged;
}

QString TextViewerLogic::heading() const {
  switch (mode_) {
    case Mode::ErrorLog: return QStringLiteral("오류 내역은 다음과 같습니다. !!");
    case Mode::LogFile: return QStringLiteral("처리 내역은 다음과 같습니다. !!");
    case Mode::Notice: return QStringLiteral("공지사항은 다음과 같습니다. !!");
  }
  return {};
}

QString TextViewerLogic::displayLine(const QString& line) {
  // Tab stops every eight columns; a Korean character takes two columns, as in the file's bytes.
  QString out;
  int column = 0;
  for (QChar c : line) {
    if (c == u'\r') continue;
    if (c == u'\t') {
      // The tab fills to the next multiple of eight: at column 3 it adds 5 spaces, and at column 8
      // it adds a full 8.
      const int spaces = 8 - column % 8;
      out += QString(spaces, u' ');
      column += spaces;
    } else {
      out += c;
      // Non-ASCII counts two columns; the low half of a surrogate pair adds nothing, so a pair
      // counts two in all.
      column += c.unicode() < 0x80 ? 1 : (c.isLowSurrogate() ? 0 : 2);
    }
  }
  return out;
}

bool TextViewerLogic::load(Messages& messages) {
  // Cleared first, so a failed load leaves no lines from an earlier file.
  lines_.clear();
  if (!QFileInfo(path_).isFile()) {
    messages.information(QStringLiteral("내역이 없습니다."));
    return false;
  }
  QFile f(path_);
  if (!f.open(QIODevice::ReadOnly)) {
    messages.information(QStringLiteral("내역 파일을 열수 없습니다."));
    return false;
  }
  // Text files of any size are shown; one of several megabytes is read whole, as the viewer shows it whole.
  const QString text = cp949::decodeLossy(f.readAll());
  QStringList raw = text.split(u'\n');
  // A file ending in '\n' splits into an empty last item; dropping it avoids a blank line at the
  // end. The '\r' of CRLF lines is removed later by displayLine.
  if (!raw.isEmpty() && raw.back().isEmpty()) raw.removeLast();
  for (const QString& l : raw) lines_ << displayLine(l);
  return true;
}

namespace {

// Only the first eight characters must be digits; refresh compares them with the cutoff as year,
// month and day.
bool isDatedLog(const QString& name) {
  if (name.size() < 8) return false;
  for (int i = 0; i < 8; ++i)
    if (!name.at(i).isDigit()) return false;
  return true;
}

}  // namespace

void HistoryListLogic::refresh(const QDate& today) {
  const QDate limit = today.addYears(-1);
  // Zero-padded eight-digit strings compare like the dates they spell, so a prefix below the
  // cutoff is older than one year before today; a log from the cutoff day itself stays.
  const QString cutoff = QStringLiteral("%1%2%3")
                             .arg(limit.year(), 4, 10, QLatin1Char('0'))
                             .arg(limit.month(), 2, 10, QLatin1Char('0'))
                             .arg(limit.day(), 2, 10, QLatin1Char('0'));
  QDir dir(folder_);
  files_.clear();
  const QStringList names = dir.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : names) {
    // Only the dated session logs age out; any other .log file is the user's and stays.
    if (isDatedLog(name) && name.left(8) < cutoff) {
      dir.remove(name);
      continue;
    }
    files_ << name;
  }
  // The selection lands on the last name in case-insensitive name order, or -1 when no log is
  // left.
  current = files_.isEmpty() ? -1 : static_cast<int>(files_.size()) - 1;
}

QString HistoryListLogic::viewPath(int row) {
  // A row outside the list shows the selection message instead of returning a path.
  if (row < 0 || row >= files_.size()) {
    messages_.information(QStringLiteral("조회할 내역을 선택하십시요!!"));
    return {};
  }
  return QDir(folder_).filePath(files_.at(row));
}

bool HistoryListLogic::remove(const QList<int>& rows, const QDate& today) {
  QList<int> valid;
  // Rows outside the list are dropped, and only an empty remainder refuses.
  for (int r : rows)
    if (r >= 0 && r < files_.size()) valid << r;
  if (valid.isEmpty()) {
    messages_.information(QStringLiteral("삭제할 내역을 선택하십시요!!"));
    return false;
  }
  QDir dir(folder_);
  // The rows index the list as it stood before deletion, so every file is removed before refresh
  // rebuilds files_.
  for (int r : valid) dir.remove(files_.at(r));
  refresh(today);
  return true;
}

}  // namespace tessel
