/*
 * Shows the usage lines as a right-aligned form of selectable, framed labels. A 100 ms timer
 * rewrites the last label with the clock's current time, so the caller must put the time line
 * last.
 */
#include "client/app/utilities/forms/TfmUsageInfo.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/Clock.h"

TfmUsageInfo::TfmUsageInfo(const QList<utilities::UsageLine>& lines, const Clock& clock, QWidget* parent)
    : QDialog(parent), clock_(clock) {
  setObjectName(QStringLiteral("TfmUsageInfo"));
  setWindowTitle(QStringLiteral("사용 환경 정보"));
  auto* form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignRight);
  form->setHorizontalSpacing(16);
  for (const utilities::UsageLine& line : lines) {
    auto* value = new QLabel(line.value);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setFrameShape(QFrame::StyledPanel);
    // A minimum width keeps long paths readable.
    value->setMinimumWidth(320);
    form->addRow(line.label, value);
    time_ = value;  // the current time is the last line
  }
  auto* ok = new QPushButton(QStringLiteral("  확 인"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  auto* timer = new QTimer(this);
  timer->setInterval(100);
  // Each tick formats clock_.now() through usageTime(), the same formatting used when the lines
  // were built.
  connect(timer, &QTimer::timeout, this, [this] { time_->setText(utilities::usageTime(clock_.now())); });
  timer->start();
}
