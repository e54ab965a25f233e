/*
 * Shows the given entries in a combo box with the first one preselected, and reports the chosen
 * position through chosenIndex or the static choose helper, which runs the dialog modally.
 */
#include "client/import/forms/TfmSelectGubun.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace imports {

TfmSelectGubun::TfmSelectGubun(const QStringList& entries, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfmSelectGubun"));
  setWindowTitle(QStringLiteral("적용할 자금구분 선택"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("대량입금 자금구분"), this));
  list_ = new QComboBox(this);
  list_->setObjectName(QStringLiteral("list"));
  list_->addItems(entries);
  // An empty list leaves no selection, with index -1, which choose treats like a cancel.
  list_->setCurrentIndex(entries.isEmpty() ? -1 : 0);
  list_->setMinimumWidth(240);
  layout->addWidget(list_);
  auto* buttons = new QHBoxLayout;
  ok_ = new QPushButton(QStringLiteral(" 확 인"), this);
  ok_->setObjectName(QStringLiteral("ok"));
  ok_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral(" 취 소"), this);
  cancel_->setObjectName(QStringLiteral("cancel"));
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

int TfmSelectGubun::chosenIndex() const { return list_->currentIndex(); }

std::optional<int> TfmSelectGubun::choose(const QStringList& entries, QWidget* parent) {
  TfmSelectGubun dialog(entries, parent);
  // Returns nothing when the dialog is rejected or nothing is selected, and otherwise the combo's
  // index, which is a position in entries.
  if (dialog.exec() != QDialog::Accepted || dialog.chosenIndex() < 0) return std::nullopt;
  return dialog.chosenIndex();
}

}  // namespace imports
