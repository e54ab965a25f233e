#pragma once
// The memo editor and notice viewer over MemoEditor: a plain-text editor with the tool buttons
// 화일선택, 글꼴설정, 인쇄설정, 출 력, 저 장 and 닫 기.

#include <QDialog>
#include <memory>

#include "client/app/utilities/MemoEditor.h"

class QAction;
class QPlainTextEdit;
class QPrinter;

class TfmMemo : public QDialog {
  Q_OBJECT
 public:
  TfmMemo(utilities::MemoEditor& editor, QWidget* parent = nullptr);
  ~TfmMemo() override;

  QPlainTextEdit* editor() const { return text_; }
  QAction* action(const QString& caption) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void showEditor();
  void updateState();
  void print();

  utilities::MemoEditor& logic_;
  QPlainTextEdit* text_ = nullptr;
  QList<QAction*> actions_;
  std::unique_ptr<QPrinter> printer_;
  bool showing_ = false;
};
