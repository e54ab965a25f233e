#pragma once
// The password prompt, the text viewer, the processing-history list, the folder picker and the
// result views: forms over the logic of library/config/dialogs and library/mailbox.

#include <QDialog>
#include <functional>

#include "library/api/dialogs/DialogContext.h"
#include "library/config/dialogs/FolderPickerLogic.h"
#include "library/config/dialogs/ViewerLogic.h"
#include "library/mailbox/ResultList.h"

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTableWidget;
class QTreeView;

namespace tessel::api {

// "Password Input", titled "사용자 암호 입력".
class TdlgPassword : public QDialog {
  Q_OBJECT
 public:
  TdlgPassword(DialogContext& context, const QString& userId, const QByteArray& stored, QWidget* parent = nullptr);

 private:
  void accept() override;
  PasswordPromptLogic logic_;
  QLineEdit* password_;
};

// The error log, one log file or the notice.
class TdlgTextViewer : public QDialog {
  Q_OBJECT
 public:
  TdlgTextViewer(DialogContext& context, TextViewerLogic::Mode mode, const QString& file, QWidget* parent = nullptr);
  // Loads the file; false (after the message) when there is nothing to show.
  bool load();
  // load(), then exec() when there was something to show.
  int run();

 private:
  DialogContext& context_;
  TextViewerLogic logic_;
  QLabel* heading_;
  QPlainTextEdit* text_;
};

// The error-history viewer that send preparation opens on ERROR.LOG of the result folder.
void showErrorLog(DialogContext& context, const QString& resultFolder, QWidget* parent = nullptr);

// "처리내역 목록" (LogDisplay).
class TdlgHistoryList : public QDialog {
  Q_OBJECT
 public:
  TdlgHistoryList(DialogContext& context, const QString& resultFolder, QWidget* parent = nullptr);

 private:
  void refresh();
  DialogContext& context_;
  HistoryListLogic logic_;
  QListWidget* list_;
};

// "Directory 설정".
class TdlgFolderPicker : public QDialog {
  Q_OBJECT
 public:
  TdlgFolderPicker(DialogContext& context, const QString& current, QWidget* parent = nullptr);
  QString path() const;

 private:
  void showFolder(const QString& path);
  DialogContext& context_;
  FolderPickerLogic logic_;
  QLineEdit* current_;
  QTreeView* tree_;
  QFileSystemModel* model_;
  QComboBox* drives_;
};

// The delivery-result and receive-result views. `receive` runs a result session (selected: with
// conditions) when the buttons are shown; the view reloads afterwards.
class TdlgResultView : public QDialog {
  Q_OBJECT
 public:
  using Receive = std::function<void(mailbox::ResultKind kind, bool selected)>;
  TdlgResultView(DialogContext& context, mailbox::ResultKind kind, const QString& resultFolder, Receive receive,
                 QWidget* parent = nullptr);
  void reload();

 private:
  DialogContext& context_;
  mailbox::ResultKind kind_;
  QString folder_;
  QTableWidget* table_;
  QLabel* summary_;
  QLabel* stamp_;
};

}  // namespace tessel::api
