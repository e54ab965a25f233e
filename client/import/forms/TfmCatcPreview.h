#pragma once
// The import preview (caption "미리보기", resizable): the records cut into fields in a grid, the
// fixed notice panel, and 적용 / 취소. With the checks of the consent workbook import it also
// shows the message area: the boxes 오류 내용 and 계좌 재확인 필요, each with 파일로 저장, and
// the status line; 적용 is disabled while 오류 내용 is not empty.
//
// The grid reads the rows through a model, so a sheet of tens of thousands of rows opens at once.

#include <QDialog>
#include <functional>

#include "client/import/WorkbookGrid.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace imports {

class ConsentPreview;

class TfmCatcPreview : public QDialog {
  Q_OBJECT
 public:
  // `saveLines` serves the 파일로 저장 buttons (the lines of the box pressed).
  TfmCatcPreview(const ImportGrid& grid, const ConsentPreview* checks, std::function<void(const QStringList&)> saveLines,
                 QWidget* parent = nullptr);

  QTableView* grid() const { return grid_; }
  QPlainTextEdit* errorBox() const { return errors_; }
  QPlainTextEdit* accountBox() const { return accounts_; }
  QLabel* statusLine() const { return status_; }
  QPushButton* applyButton() const { return apply_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* saveErrorsButton() const { return saveErrors_; }
  QPushButton* saveAccountsButton() const { return saveAccounts_; }

 private:
  QTableView* grid_ = nullptr;
  QPlainTextEdit* errors_ = nullptr;
  QPlainTextEdit* accounts_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* apply_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* saveErrors_ = nullptr;
  QPushButton* saveAccounts_ = nullptr;
};

}  // namespace imports
