#include "client/batches/forms/TfmTongMic2.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/batches/forms/BatchGrid.h"
#include "common/Texts.h"

namespace batches {

TfmTongMic2::TfmTongMic2(BatchDetails& details, QWidget* parent)
    : QDialog(parent), details_(details), rows_(details.failedRows()) {
  setObjectName(QStringLiteral("TfmTongMic2"));
  setWindowTitle(QStringLiteral("이체 불능 자료 내역"));
  setModal(true);
  resize(760, 420);
  auto* layout = new QVBoxLayout(this);
  auto* counts = new QHBoxLayout;
  requested_ = new QLabel(texts::money(details.rowCount()), this);
  requested_->setObjectName(QStringLiteral("requested"));
  failed_ = new QLabel(texts::money(rows_->count()), this);
  failed_->setObjectName(QStringLiteral("failed"));
  counts->addWidget(new QLabel(QStringLiteral("의뢰건수"), this));
  counts->addWidget(requested_);
  counts->addSpacing(24);
  counts->addWidget(new QLabel(QStringLiteral("불능건수"), this));
  counts->addWidget(failed_);
  counts->addStretch(1);
  layout->addLayout(counts);

  model_ = new BatchGridModel(
      failedRowsTitles(),
      {[this] { return rows_->count(); },
       [this](int r, int c) { return failedRowsCell(*rows_, r, c, details_.codes(), details_.context().accounts); },
       [](int c) { return c == 4; }},
      this);
  grid_ = new BatchGrid(model_, this);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  const int widths[] = {100, 150, 110, 130, 100};
  for (int c = 0; c < 5; ++c) grid_->setColumnWidth(c, widths[c]);
  layout->addWidget(grid_, 1);
  grid_->showCurrent(0);

  auto* ok = new QPushButton(QStringLiteral(" 확 인"), this);
  ok->setObjectName(QStringLiteral("ok"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(ok);
  layout->addLayout(row);
}

TfmTongMic2::~TfmTongMic2() = default;

}  // namespace batches
