/*
 * Edits a TFBPrintOption held by reference. The constructor loads the destination, preview flag
 * and file name from the record. accept() writes every choice back before closing, while cancel
 * leaves the record untouched. The printer and file radios form an exclusive group. On each
 * printer toggle, updateEnabled enables either the printer options or the file name. The "..."
 * button asks the shared Choosers for a path to save to.
 */
#include "client/batches/forms/TfmPrintOption.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Choosers.h"

namespace batches {

TfmPrintOption::TfmPrintOption(TFBPrintOption& option, bool printerAvailable, Choosers& choosers, QWidget* parent)
    : QDialog(parent), option_(option), choosers_(choosers) {
  setObjectName(QStringLiteral("TfmPrintOption"));
  setWindowTitle(QStringLiteral("프린터 출력 설정"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  auto* where = new QGroupBox(QStringLiteral("출력 방법"), this);
  auto* whereLayout = new QGridLayout(where);
  printer_ = new QRadioButton(QStringLiteral("프린터로 출력"), where);
  printer_->setObjectName(QStringLiteral("printer"));
  file_ = new QRadioButton(QStringLiteral("파일로 출력"), where);
  file_->setObjectName(QStringLiteral("file"));
  // The group makes the two radios exclusive, so checking either one changes the printer radio and
  // fires its toggled signal.
  auto* group = new QButtonGroup(this);
  group->addButton(printer_);
  group->addButton(file_);
  preview_ = new QCheckBox(QStringLiteral("인쇄 내용 미리 보기"), where);
  preview_->setObjectName(QStringLiteral("preview"));
  fileName_ = new QLineEdit(where);
  fileName_->setObjectName(QStringLiteral("fileName"));
  fileName_->setMinimumWidth(320);
  auto* browse = new QToolButton(where);
  browse->setObjectName(QStringLiteral("browse"));
  browse->setText(QStringLiteral("..."));
  connect(browse, &QToolButton::clicked, this, &TfmPrintOption::chooseFile);
  whereLayout->addWidget(printer_, 0, 0);
  whereLayout->addWidget(preview_, 0, 1, 1, 2);
  whereLayout->addWidget(file_, 1, 0);
  whereLayout->addWidget(fileName_, 1, 1);
  whereLayout->addWidget(browse, 1, 2);
  layout->addWidget(where);

  auto* what = new QGridLayout;
  style_ = new QComboBox(this);
  style_->setObjectName(QStringLiteral("style"));
  style_->addItems({QStringLiteral("전체출력 - 요약 내역과 목록 출력"), QStringLiteral("요약출력 - 요약 내역만 출력")});
  // The optional third style exists only when offersListStyle is set, and then has index 2.
  if (option.offersListStyle) style_->addItem(QStringLiteral("목록출력 - 주요 항목만 목록으로 출력"));
  data_ = new QComboBox(this);
  data_->setObjectName(QStringLiteral("data"));
  data_->addItems({QStringLiteral("전체자료 - 모든 자료를 출력"), QStringLiteral("정상자료 - 처리 결과가 정상인 자료만 출력"),
                   QStringLiteral("불능자료 - 처리 결과가 불능인 자료만 출력")});
  what->addWidget(new QLabel(QStringLiteral("출력 형식"), this), 0, 0);
  what->addWidget(style_, 0, 1);
  auto* dataLabel = new QLabel(QStringLiteral("출력 자료"), this);
  what->addWidget(dataLabel, 1, 0);
  what->addWidget(data_, 1, 1);
  // Without offersData the data choice is hidden, and accept() stores AllRows whatever the combo
  // holds.
  dataLabel->setVisible(option.offersData);
  data_->setVisible(option.offersData);
  layout->addLayout(what);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral(" 확 인"), this);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral(" 취 소"), this);
  cancel->setObjectName(QStringLiteral("cancel"));
  connect(ok, &QPushButton::clicked, this, &TfmPrintOption::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  // The record's choices; both lists start at their first entry.
  printer_->setEnabled(printerAvailable);
  (printerAvailable && !option.toFile ? printer_ : file_)->setChecked(true);
  preview_->setChecked(option.preview);
  fileName_->setText(option.fileName);
  style_->setCurrentIndex(0);
  data_->setCurrentIndex(0);
  connect(printer_, &QRadioButton::toggled, this, &TfmPrintOption::updateEnabled);
  // Run once by hand, because toggled fires only on later changes.
  updateEnabled();
}

void TfmPrintOption::updateEnabled() {
  const bool printer = printer_->isChecked();
  style_->setEnabled(printer);
  preview_->setEnabled(printer);
  // The data combo stays enabled in both modes; only style, preview and file name follow the
  // destination.
  fileName_->setEnabled(!printer);
}

void TfmPrintOption::chooseFile() {
  // The chooser starts in the folder of the current name; for an empty name QFileInfo gives ".".
  // The call also passes a default file name, a pipe-separated filter list and a default suffix.
  const QString chosen = choosers_.saveFile(QStringLiteral("출력 내용을 저장할 파일 선택"), QFileInfo(fileName_->text()).path(),
                                            QStringLiteral("ZARoz.txt"),
                                            QStringLiteral("텍스트 파일 (*.txt)|*.txt|모든 파일 (*.*)|*.*"), QStringLiteral(".txt"));
  // An empty result leaves the typed name as it was.
  if (!chosen.isEmpty()) fileName_->setText(chosen);
}

void TfmPrintOption::accept() {
  option_.toFile = file_->isChecked();
  option_.preview = preview_->isChecked();
  // Surrounding spaces are trimmed off before the name is stored.
  option_.fileName = fileName_->text().trimmed();
  // Style is stored as the combo index: 0 for full, 1 for summary, and 2 for list when that entry
  // is offered.
  option_.style = style_->currentIndex();
  option_.data = option_.offersData ? data_->currentIndex() : TFBPrintOption::AllRows;
  QDialog::accept();
}

}  // namespace batches
