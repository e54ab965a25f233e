/*
 * Shows the EdiConsole logic as a modal dialog. The constructor builds the list grid, counter,
 * message line and three buttons. It then installs the logic's changed callback, so every change
 * redraws the whole screen from the logic's ConsoleView and list. The first showing queues
 * logic.start() once, and the view's busy flag disables the buttons and blocks closing.
 */
#include "client/console/forms/TfmEdi.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace console {

TfmEdi::TfmEdi(EdiConsole& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName(QStringLiteral("TfmEdi"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* layout = new QVBoxLayout(this);

  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("listTitle"));
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  layout->addWidget(title_);

  grid_ = new QTableWidget(0, 5, this);
  grid_->setObjectName(QStringLiteral("grid"));
  grid_->setHorizontalHeaderLabels(EdiList::titles());
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->verticalHeader()->setVisible(false);
  QHeaderView* header = grid_->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  const int widths[] = {190, 110, 90, 80, 150};
  for (int c = 0; c < 5; ++c) grid_->setColumnWidth(c, widths[c]);
  header->setStretchLastSection(true);
  layout->addWidget(grid_, 1);

  counter_ = new QLabel(this);
  counter_->setObjectName(QStringLiteral("counter"));
  counter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(counter_);

  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("message"));
  message_->setFrameShape(QFrame::StyledPanel);
  message_->setMinimumHeight(28);
  message_->setWordWrap(true);
  layout->addWidget(message_);

  auto* buttons = new QHBoxLayout;
  send_ = new QPushButton(this);
  cancel_ = new QPushButton(QStringLiteral(" 취 소"), this);
  close_ = new QPushButton(QStringLiteral(" 닫 기"), this);
  send_->setObjectName(QStringLiteral("send"));
  cancel_->setObjectName(QStringLiteral("cancel"));
  close_->setObjectName(QStringLiteral("close"));
  for (QPushButton* b : {send_, cancel_, close_}) {
    b->setAutoDefault(false);
    b->setMinimumWidth(96);
  }
  buttons->addStretch();
  buttons->addWidget(send_);
  buttons->addWidget(cancel_);
  buttons->addWidget(close_);
  layout->addLayout(buttons);

  connect(send_, &QPushButton::clicked, this, [this] { logic_.pressSend(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  connect(grid_, &QTableWidget::currentCellChanged, this, [this] { updateCounter(); });

  // Excluding user input keeps clicks and keys from re-entering the logic in the middle of a step.
  logic_.changed = [this] {
    refresh();
    // Let the screen repaint while a long step runs; the user's input waits until it ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  refresh();
  resize(680, 420);
}

void TfmEdi::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs start at most once per dialog. startQueued_ stops a second showing before the timer fires
  // from queueing it again.
  if (started_ || startQueued_) return;
  startQueued_ = true;
  // Deferred with a zero timer so the dialog is on screen and painted before the logic's first
  // step begins.
  QTimer::singleShot(0, this, [this] {
    started_ = true;
    logic_.start();
  });
}

void TfmEdi::closeEvent(QCloseEvent* event) {
  // Closing through the window frame is refused while a step runs.
  if (logic_.view().busy) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// reject is overridden too, because Escape and the cancel button reach it without a close event.
void TfmEdi::reject() {
  if (logic_.view().busy) return;
  QDialog::reject();
}

void TfmEdi::fillGrid() {
  const QList<TEdiInfo>& lines = logic_.list().lines();
  // The selection is remembered before the rows are rebuilt. It is restored if still in range;
  // otherwise the first row is selected.
  const int current = grid_->currentRow();
  grid_->setRowCount(static_cast<int>(lines.size()));
  for (int r = 0; r < lines.size(); ++r) {
    const QStringList cells = EdiList::cells(lines[r]);
    for (int c = 0; c < cells.size(); ++c) {
      // Every refresh replaces all items with new ones, and the table takes ownership of them.
      auto* item = new QTableWidgetItem(cells[c]);
      item->setTextAlignment(EdiList::rightAligned(c) ? (Qt::AlignRight | Qt::AlignVCenter) : Qt::AlignCenter);
      grid_->setItem(r, c, item);
    }
  }
  if (!lines.isEmpty()) grid_->setCurrentCell(current >= 0 && current < lines.size() ? current : 0, 0);
}

void TfmEdi::updateCounter() { counter_->setText(logic_.list().counterText(grid_->currentRow())); }

void TfmEdi::refresh() {
  const ConsoleView& v = logic_.view();
  setWindowTitle(v.caption);
  title_->setText(v.listTitle);
  fillGrid();
  updateCounter();
  message_->setText(v.message);
  message_->setStyleSheet(v.messageRed ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
  send_->setText(v.sendCaption);
  send_->setVisible(v.sendVisible);
  // Each button also needs !busy, so nothing can be pressed while a step runs, even if the view
  // marks the button enabled.
  send_->setEnabled(v.sendEnabled && !v.busy);
  cancel_->setVisible(v.cancelVisible);
  cancel_->setEnabled(v.cancelEnabled && !v.busy);
  close_->setVisible(v.closeVisible);
  close_->setEnabled(v.closeEnabled && !v.busy);
  // Focus and the default button move only when idle and only to a visible, enabled button;
  // otherwise they stay where they were.
  if (!v.busy) {
    if (v.focus == ConsoleView::Focus::Send && send_->isVisible() && send_->isEnabled()) {
      send_->setDefault(true);
      send_->setFocus();
    } else if (v.focus == ConsoleView::Focus::Close && close_->isVisible() && close_->isEnabled()) {
      close_->setDefault(true);
      close_->setFocus();
    }
  }
}

}  // namespace console
