/*
 * Builds the result dialog as a read-only, fixed-size table with two columns. There is one row per
 * ResultValue, headed by its label, with its count and amount right-aligned. The table and the
 * dialog are sized to fit exactly, with no scroll bars.
 */
#include "client/inquiry/forms/TfmReceivedResult.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace inquiry {

TfmReceivedResult::TfmReceivedResult(const FamilyDescription& family, const QList<ResultValue>& values, QWidget* parent)
    : QDialog(parent) {
  setObjectName(family.resultForm);
  setWindowTitle(family.resultCaption);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  table_ = new QTableWidget(static_cast<int>(values.size()), 2, this);
  table_->setObjectName(QStringLiteral("totals"));
  table_->setHorizontalHeaderLabels({family.resultCountTitle, family.resultAmountTitle});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setFocusPolicy(Qt::NoFocus);
  QStringList labels;
  for (int r = 0; r < values.size(); ++r) {
    labels << values[r].label;
    const QString cells[] = {values[r].count, values[r].amount};
    for (int c = 0; c < 2; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // An empty count or amount is painted in the window colour, so it reads as no cell rather
      // than as a blank value.
      if (cells[c].isEmpty()) item->setBackground(palette().window());  // this line has no such value
      table_->setItem(r, c, item);
    }
  }
  table_->setVerticalHeaderLabels(labels);
  table_->setColumnWidth(0, 100);
  table_->setColumnWidth(1, 160);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Width is the row header plus the two fixed columns (100 + 160 = 260) plus the frame on both
  // sides. Height is the column header plus the height of all rows plus the frame, so every row
  // shows without scrolling.
  table_->setFixedSize(table_->verticalHeader()->sizeHint().width() + 260 + 2 * table_->frameWidth(),
                       table_->horizontalHeader()->sizeHint().height() + table_->verticalHeader()->length() +
                           2 * table_->frameWidth());
  layout->addWidget(table_);
  auto* ok = new QPushButton(QStringLiteral(" 확 인"), this);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(ok);
  row->addStretch(1);
  layout->addLayout(row);
  // With a fixed-size constraint the dialog takes its layout's size hint and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace inquiry
