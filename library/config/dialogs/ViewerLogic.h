#pragma once
// The password prompt, the text viewer (error log, one log file, notice) and the
// processing-history list.

#include <QDate>
#include <QString>
#include <QStringList>

#include "common/Messages.h"

namespace tessel {

// "사용자 암호 입력": three wrong entries are forgiven, the fourth closes the prompt.
class PasswordPromptLogic {
 public:
  enum class Outcome { Accepted, TryAgain, GiveUp };
  PasswordPromptLogic(QByteArray stored, Messages& messages) : stored_(std::move(stored)), messages_(messages) {}

  static QString title() { return QStringLiteral("사용자 암호 입력"); }
  static QString prompt() { return QStringLiteral("사용하려면 설정된 암호를 입력하십시요."); }
  Outcome submit(const QString& entered);

 private:
  QByteArray stored_;
  Messages& messages_;
  int wrong_ = 0;
};

class TextViewerLogic {
 public:
  enum class Mode { ErrorLog, LogFile, Notice };

  // `file`: for the error log and the notice the result folder (the file name is fixed, matched
  // without regard to case); for a log file the file itself.
  TextViewerLogic(Mode mode, QString file);

  QString title(const QString& unchanged) const;  // the error-log mode keeps the window's title
  QString heading() const;
  QString path() const { return path_; }

  // Reads the file. False when it is missing ("내역이 없습니다." shown, the viewer closes) or
  // cannot be opened ("내역 파일을 열수 없습니다.").
  bool load(Messages& messages);
  const QStringList& lines() const { return lines_; }

  // A line as shown: CR removed, tabs expanded to spaces.
  static QString displayLine(const QString& line);

 private:
  Mode mode_;
  QString path_;
  QStringList lines_;
};

// "처리내역 목록": the session logs (*.log) of the result folder.
class HistoryListLogic {
 public:
  HistoryListLogic(QString resultFolder, Messages& messages) : folder_(std::move(resultFolder)), messages_(messages) {}

  static QString title() { return QStringLiteral("처리내역 목록"); }
  // Deletes the dated logs older than one year before `today`, then lists the rest by name; the
  // last one is selected.
  void refresh(const QDate& today);
  const QStringList& files() const { return files_; }
  QString folder() const { return folder_; }
  int current = -1;

  // 내역보기: the path to show, or empty after "조회할 내역을 선택하십시요!!".
  QString viewPath(int row);
  // 삭제: deletes the selected files and refreshes; false after "삭제할 내역을 선택하십시요!!".
  bool remove(const QList<int>& rows, const QDate& today);

 private:
  QString folder_;
  Messages& messages_;
  QStringList files_;
};

}  // namespace tessel
