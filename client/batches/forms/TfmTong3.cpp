/*
 * Builds the modal result dialog from a ResultSummary: one table row per summary line, with the
 * line's title as the row header and its count and amount in two read-only, right-aligned columns.
 * Below the table sits a centred default button that accepts. The table is sized exactly to its
 * contents, so it never needs a scroll bar.
 */
#include "client/batches/forms/TfmTong3.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/Texts.h"

namespace batches {

TfmTong3::TfmTong3(const ResultSummary& summary, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfmTong3"));
  setWindowTitle(QStringLiteral("결과보기"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  // The row count is fixed from the summary up front, so setItem below can fill rows 0 to n-1
  // directly. An empty summary leaves only the column header.
  table_ = new QTableWidget(static_cast<int>(summary.lines.size()), 2, this);
  table_->setObjectName(QStringLiteral("summary"));
  table_->setHorizontalHeaderLabels({QStringLiteral("건   수"), QStringLiteral("금    액")});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setFocusPolicy(Qt::NoFocus);
  QStringList titles;
  for (int r = 0; r < summary.lines.size(); ++r) {
    const ResultSummary::Line& line = summary.lines[r];
    titles << line.title;
    // Counts go through the same texts::money formatting as the amounts, so both columns look
    // alike.
    auto* count = new QTableWidgetItem(texts::money(line.count));
    auto* amount = new QTableWidgetItem(texts::money(line.amount));
    count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table_->setItem(r, 0, count);
    table_->setItem(r, 1, amount);
  }
  table_->setVerticalHeaderLabels(titles);
  table_->setColumnWidth(0, 90);
  table_->setColumnWidth(1, 150);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The width is the row-title header plus the two fixed columns (90 + 150 = 240) plus the frame
  // on both sides. The height is the column header plus the total height of all rows plus both
  // frames. If the column widths above change, 240 must change with them: the scroll bars are off
  // and the columns cannot resize, so anything wider would be clipped.
  table_->setFixedSize(table_->verticalHeader()->sizeHint().width() + 240 + 2 * table_->frameWidth(),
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
}

}  // namespace batches
