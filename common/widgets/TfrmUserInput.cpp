/*
 * A small modal prompt with a label, one line edit and OK and Cancel buttons. OK goes through
 * tryAccept, which refuses an empty entry unless allowEmpty is set, and value() reads the edit's
 * text once exec() returns.
 */
#include "common/widgets/TfrmUserInput.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmUserInput::TfrmUserInput(const QString& caption, const QString& label, const QString& value, bool masked,
                             bool allowEmpty, QWidget* parent)
    : QDialog(parent), allowEmpty_(allowEmpty) {
  setObjectName(QStringLiteral("TfrmUserInput"));
  setWindowTitle(caption);
  auto* grid = new QGridLayout(this);
  // " :" is appended to the label, so a label "Name" shows as "Name :".
  label_ = new QLabel(label + QStringLiteral(" :"), this);
  edit_ = new QLineEdit(value, this);
  edit_->setObjectName(QStringLiteral("edit"));
  edit_->setMinimumWidth(200);
  if (masked) {
    edit_->setEchoMode(QLineEdit::Password);
    // Masked input also asks input methods to treat the text as hidden and not to predict it.
    edit_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText);
  }
  grid->addWidget(label_, 0, 0);
  grid->addWidget(edit_, 0, 1);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral(" 확 인"), this);
  ok->setObjectName(QStringLiteral("ok"));
  // OK is the default button, so Enter in the edit also goes through tryAccept.
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral(" 취 소"), this);
  cancel->setObjectName(QStringLiteral("cancel"));
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 1, 0, 1, 2);
  connect(ok, &QPushButton::clicked, this, &TfrmUserInput::tryAccept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The given value starts selected, so typing replaces it, as a new attempt needs.
  edit_->selectAll();
  edit_->setFocus();
}

QString TfrmUserInput::value() const { return edit_->text(); }

void TfrmUserInput::tryAccept() {
  // An empty entry keeps the dialog open with the focus back in the edit; no message is shown.
  if (!allowEmpty_ && edit_->text().isEmpty()) {
    edit_->setFocus();
    return;
  }
  accept();
}
