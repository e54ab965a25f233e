/*
 * A dialog over a MemoEditor that it does not own. Tool actions call the editor and then
 * updateState() to refresh the title and the enabled state of Print and Save. Typed text flows
 * back to the editor through textChanged. showEditor() pushes the editor's text into the widget
 * under the showing_ guard. Closing, Escape and the close button all ask mayClose() first.
 */
#include "client/app/utilities/forms/TfmMemo.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontDialog>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

TfmMemo::TfmMemo(utilities::MemoEditor& editor, QWidget* parent) : QDialog(parent), logic_(editor) {
  setObjectName(QStringLiteral("TfmMemo"));
  resize(720, 540);
  auto* bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Each action is also kept in actions_, so that action() can find it again by its caption.
  auto add = [&](const QString& caption, auto slot) {
    QAction* a = bar->addAction(caption);
    connect(a, &QAction::triggered, this, slot);
    actions_ << a;
    return a;
  };
  QAction* choose = add(QStringLiteral("화일선택"), [this] {
    // The widget is refilled only when a file was loaded. The title and buttons are refreshed
    // either way.
    if (logic_.chooseFile()) showEditor();
    updateState();
  });
  // Hidden in Notice mode, where no file can be chosen.
  choose->setVisible(logic_.canChooseFile());
  add(QStringLiteral("글꼴설정"), [this] {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, text_->font(), this, QStringLiteral("글꼴설정"));
    // The font applies only to this widget and is not stored anywhere.
    if (ok) text_->setFont(font);
  });
  add(QStringLiteral("인쇄설정"), [this] {
    // Page setup edits the same printer_ that print() later uses, so its settings carry over to
    // printing.
    QPageSetupDialog dialog(printer_.get(), this);
    dialog.exec();
  });
  add(QStringLiteral("출 력"), [this] { print(); });
  add(QStringLiteral("저 장"), [this] {
    logic_.save();
    updateState();
  });
  add(QStringLiteral("닫 기"), [this] { close(); });

  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(logic_.readOnly());
  text_->setLineWrapMode(logic_.wordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  connect(text_, &QPlainTextEdit::textChanged, this, [this] {
    // Changes caused by showEditor() are not user edits and must not mark the memo as modified.
    if (showing_) return;
    logic_.edited(text_->toPlainText());
    updateState();
  });
  // The printer is created after the actions that use it, but their lambdas run only once the
  // dialog is shown.
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(text_);
  showEditor();
  updateState();
}

TfmMemo::~TfmMemo() = default;

// A linear search by caption; returns nullptr when no action has that text.
QAction* TfmMemo::action(const QString& caption) const {
  for (QAction* a : actions_)
    if (a->text() == caption) return a;
  return nullptr;
}

void TfmMemo::showEditor() {
  // setPlainText() emits textChanged, and the flag makes that handler return early.
  showing_ = true;
  text_->setPlainText(logic_.text());
  showing_ = false;
}

void TfmMemo::updateState() {
  setWindowTitle(logic_.caption());
  // Printing needs a loaded file. Saving needs unsaved changes.
  action(QStringLiteral("출 력"))->setEnabled(logic_.canPrint());
  action(QStringLiteral("저 장"))->setEnabled(logic_.canSave());
}

void TfmMemo::print() {
  if (!logic_.canPrint()) return;
  QPrintDialog dialog(printer_.get(), this);
  dialog.setWindowTitle(QStringLiteral("출 력"));
  // A cancelled print dialog prints nothing.
  if (dialog.exec() != QDialog::Accepted) return;
  text_->print(printer_.get());
}

void TfmMemo::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open with its text unchanged.
  if (logic_.mayClose())
    event->accept();
  else
    event->ignore();
}

void TfmMemo::reject() {
  // Escape and the window's close button ask as 닫 기 does.
  if (logic_.mayClose()) QDialog::reject();
}
