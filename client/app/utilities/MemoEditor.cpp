/*
 * Holds the state behind the memo editor and notice viewer: the text, the file it came from and
 * whether it has changed since. start() fills a Notice-mode editor from the notice file. The form
 * reports each edit through edited(), and chooseFile() and mayClose() ask through Messages before
 * unsaved changes are lost. The text is kept with LF line ends in memory and is converted from and
 * to CR LF and CP949 when it is loaded and saved.
 */
#include "client/app/utilities/MemoEditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "common/Choosers.h"
#include "common/Cp949.h"
#include "common/Messages.h"

namespace utilities {

MemoEditor::MemoEditor(Mode mode, Messages& messages, Choosers& choosers, QString programFolder)
    : mode_(mode), messages_(messages), choosers_(choosers), program_(std::move(programFolder)) {}

QString MemoEditor::noticeFile(const QString& programFolder) {
  return QDir(programFolder).filePath(QStringLiteral("Result/Notice.inf"));
}

void MemoEditor::start() {
  // A Memo-mode editor stays empty, with no file name, until a file is chosen.
  if (mode_ != Mode::Notice) return;
  const QString notice = noticeFile(program_);
  if (!QFileInfo(notice).isFile()) {
    // The placeholder is set as text with no file name, so canPrint() is false and caption() stays
    // plain.
    text_ = kNoNotice;
    return;
  }
  load(notice);
}

QString MemoEditor::caption() const {
  const QString plain = QStringLiteral("메모 파일 보기");
  return fileName_.isEmpty() ? plain : plain + QStringLiteral(" - ") + QDir::toNativeSeparators(fileName_);
}

void MemoEditor::edited(const QString& text) {
  // Notice mode never records edits. Text equal to what is held does not set modified_, so a form
  // that echoes the same text back does not mark the memo as changed.
  if (readOnly() || text == text_) return;
  text_ = text;
  modified_ = true;
}

bool MemoEditor::mayDropChanges() {
  return !modified_ ||
         messages_.confirm(QStringLiteral("입력 또는 수정한 내용이 저장되지 않았습니다.\r\r무시하고 진행하시겠습니까?"), false);
}

bool MemoEditor::chooseFile() {
  if (!canChooseFile() || !mayDropChanges()) return false;
  // Opens in the program folder. A cancelled dialog gives an empty path and nothing is loaded.
  const QString path = choosers_.openFile(QString(), program_, QStringLiteral("*.*"));
  if (path.isEmpty()) return false;
  return load(path);
}

bool MemoEditor::load(const QString& path) {
  // The state is cleared before the file is opened, so after a failed read there is no stale file
  // name that save() or printing could use.
  text_.clear();
  fileName_.clear();
  modified_ = false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    messages_.error(QStringLiteral("\"%1\" 파일을 읽을 수 없습니다.\r%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return false;
  }
  // Files of this installation are CP949; a file in another encoding is shown as best it can be
  // rather than refused (saving it again writes CP949).
  const QByteArray bytes = file.readAll();
  // decode yields no value for bytes that are not valid CP949; those bytes are then read as UTF-8.
  QString text = cp949::decode(bytes).value_or(QString::fromUtf8(bytes));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text_ = text;
  fileName_ = path;
  return true;
}

bool MemoEditor::save() {
  if (!canSave()) return false;
  // The dialog opens in the folder of the loaded file and proposes its name. Without a file, it
  // opens in the program folder with no name proposed.
  const QString start = fileName_.isEmpty() ? program_ : QFileInfo(fileName_).absolutePath();
  const QString path = choosers_.saveFile(QString(), start, QFileInfo(fileName_).fileName(), QStringLiteral("*.*"), QString());
  if (path.isEmpty()) return false;
  QString onDisk = text_;
  // Converts back to the disk form: "a\nb" becomes "a\r\nb", which reverses the replacement made
  // in load().
  onDisk.replace(u'\n', QStringLiteral("\r\n"));
  const std::optional<QByteArray> bytes = cp949::encode(onDisk);
  if (!bytes) {
    messages_.error(cp949::unencodableMessage(text_));
    return false;
  }
  // The file appears whole or not at all: a failed save never leaves half a memo behind.
  QSaveFile file(path);
  // A short write counts as a failure. commit() replaces the target only after every byte has been
  // written.
  if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
    messages_.error(QStringLiteral("\"%1\" 파일에 저장할 수 없습니다.\r%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return false;
  }
  fileName_ = path;
  modified_ = false;
  return true;
}

bool MemoEditor::mayClose() { return mayDropChanges(); }

}  // namespace utilities
