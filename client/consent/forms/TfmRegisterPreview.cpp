/*
 * Shows a RegisterPreview's rows in a read-only four-column table. Below it come the preview's
 * count text and notes, then buttons to export, send or cancel. Send accepts the dialog and cancel
 * rejects it, so the caller's exec result decides whether the send goes ahead.
 */
#include "client/consent/forms/TfmRegisterPreview.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace consent {

// preview_ is kept as a reference, so the preview must outlive the dialog; the export button hands
// it on later.
TfmRegisterPreview::TfmRegisterPreview(const RegisterPreview& preview,
                                       std::function<void(const RegisterPreview&)> exportList, QWidget* parent)
    : QDialog(parent), preview_(preview), exportList_(std::move(exportList)) {
  setWindowTitle(RegisterPreview::caption());
  setObjectName(QStringLiteral("TfmRegisterPreview"));
  auto* layout = new QVBoxLayout(this);

  // The row count is fixed from the preview at construction; later changes to the preview do not
  // resize the table.
  grid_ = new QTableWidget(static_cast<int>(preview.rows().size()), 4, this);
  grid_->setObjectName(QStringLiteral("grid"));
  grid_->setHorizontalHeaderLabels(RegisterPreview::titles());
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->verticalHeader()->setVisible(false);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  int row = 0;
  for (const PreviewRow& r : preview.rows()) {
    // The cells follow this order in every row: institution, bank code, account, payer number.
    const QStringList cells{r.institution, r.bankCode, r.account, r.payerNumber};
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setTextAlignment(Qt::AlignCenter);
      grid_->setItem(row, c, item);
    }
    ++row;
  }
  layout->addWidget(grid_, 1);

  count_ = new QLabel(preview.countText(), this);
  count_->setObjectName(QStringLiteral("count"));
  QFont bold = count_->font();
  bold.setBold(true);
  count_->setFont(bold);
  layout->addWidget(count_);
  for (const QString& note : RegisterPreview::notes()) {
    auto* label = new QLabel(note, this);
    label->setStyleSheet(QStringLiteral("color: #b00000;"));
    layout->addWidget(label);
  }

  auto* buttons = new QHBoxLayout;
  export_ = new QPushButton(QStringLiteral("엑셀로 저장"), this);
  send_ = new QPushButton(QStringLiteral("송신"), this);
  cancel_ = new QPushButton(QStringLiteral("취소"), this);
  export_->setObjectName(QStringLiteral("export"));
  send_->setObjectName(QStringLiteral("send"));
  cancel_->setObjectName(QStringLiteral("cancel"));
  // With auto-default off on export and send, Enter falls to the default cancel button.
  export_->setAutoDefault(false);
  send_->setAutoDefault(false);
  // The list should be empty before anything is sent: Enter holds the send back.
  cancel_->setDefault(true);
  buttons->addWidget(export_);
  buttons->addStretch();
  buttons->addWidget(send_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  // Exporting an empty list is not offered.
  export_->setEnabled(!preview.rows().isEmpty());

  connect(export_, &QPushButton::clicked, this, [this] {
    // An empty exportList makes the button do nothing.
    if (exportList_) exportList_(preview_);
  });
  connect(send_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  resize(560, 460);
}

}  // namespace consent
