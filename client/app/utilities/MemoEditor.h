#pragma once
// The memo editor of "메모 화일 편집", which is also the notice viewer of "공지 사항 보기": a plain
// text in CP949 with CR LF line ends on disk, the file it came from, whether it was changed since,
// and what may be done now. The form shows text() and tells the editor about every edit.

#include <QString>

class Choosers;
class Messages;

namespace utilities {

class MemoEditor {
 public:
  enum class Mode { Memo, Notice };
  MemoEditor(Mode mode, Messages& messages, Choosers& choosers, QString programFolder);

  // The notice viewer loads the notice file (program folder + Result/Notice.inf), or shows in
  // its place that there is none. The memo editor starts empty, without a file.
  void start();

  Mode mode() const { return mode_; }
  QString caption() const;  // "메모 파일 보기", with " - " and the path while a file is loaded
  const QString& text() const { return text_; }
  const QString& fileName() const { return fileName_; }
  bool modified() const { return modified_; }
  bool readOnly() const { return mode_ == Mode::Notice; }
  bool wordWrap() const { return mode_ == Mode::Notice; }
  bool canChooseFile() const { return mode_ == Mode::Memo; }
  bool canPrint() const { return !fileName_.isEmpty(); }
  bool canSave() const { return modified_; }

  // The user typed: the form passes the whole text.
  void edited(const QString& text);
  // "화일선택": asks before dropping changes, then loads the chosen file. True when one was loaded.
  bool chooseFile();
  // Loads `path`; a file that cannot be read leaves the editor empty, says so and returns false.
  bool load(const QString& path);
  // "저 장": under a name chosen in the save dialog. True when written.
  bool save();
  // Closing: true when nothing is unsaved or the user lets the changes go.
  bool mayClose();

  static QString noticeFile(const QString& programFolder);
  static inline const QString kNoNotice = QStringLiteral("공지사항 파일이 없습니다.");

 private:
  bool mayDropChanges();

  Mode mode_;
  Messages& messages_;
  Choosers& choosers_;
  QString program_;
  QString text_;
  QString fileName_;
  bool modified_ = false;
};

}  // namespace utilities
