/*
 * Lets the user view and edit the automatic-upgrade cycle in an `AutoUpgradeSettings` object owned
 * by the caller. Every widget forwards its changes into that object at once. `refresh` then
 * enables or disables the controls by the settings' own rules. Save and "upgrade now" set
 * `outcome_` and accept; Close rejects and sets no outcome. The caller reads `outcome()` after
 * `exec` and writes the cycle only when it was saved.
 */
#include "client/maintenance/forms/TfmAutoUpgrade.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace maintenance {

using Option = AutoUpgradeSettings::Option;

TfmAutoUpgrade::TfmAutoUpgrade(AutoUpgradeSettings& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
  setObjectName(QStringLiteral("TfmAutoUpgrade"));
  setWindowTitle(QStringLiteral("자동 업그레이드 주기 설정"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("본 메뉴에서 설정한 주기에 따라 업그레이드 프로그램이"), this));
  layout->addWidget(new QLabel(QStringLiteral("자동으로 실행되어 최근 프로그램으로 갱신 합니다."), this));

  auto* currentFrame = new QGroupBox(QStringLiteral("현재 설정된 내용"), this);
  auto* currentLayout = new QHBoxLayout(currentFrame);
  current_ = new QLabel(currentFrame);
  current_->setObjectName(QStringLiteral("currentText"));
  currentLayout->addWidget(current_);
  layout->addWidget(currentFrame);

  auto* cycleFrame = new QGroupBox(QStringLiteral("주기설정"), this);
  auto* grid = new QGridLayout(cycleFrame);
  options_ = new QButtonGroup(this);
  const std::pair<Option, QString> captions[] = {{Option::EveryStart, QStringLiteral("매번 프로그램 실행시")},
                                                 {Option::Weekly, QStringLiteral("매주")},
                                                 {Option::Monthly, QStringLiteral("매월")}};
  int row = 0;
  for (const auto& [o, caption] : captions) {
    auto* radio = new QRadioButton(caption, cycleFrame);
    // The button's id is the option's enum value, which is how `option` and the initial check find
    // it again.
    options_->addButton(radio, static_cast<int>(o));
    grid->addWidget(radio, row++, 0);
  }
  weekdays_ = new QComboBox(cycleFrame);
  weekdays_->addItems(AutoUpgradeSettings::weekdays());
  days_ = new QComboBox(cycleFrame);
  days_->addItems(AutoUpgradeSettings::days());
  // Each list sits on the row of its radio button: weekdays beside "weekly" (row 1), days beside
  // "monthly" (row 2).
  grid->addWidget(weekdays_, 1, 1);
  grid->addWidget(days_, 2, 1);
  layout->addWidget(cycleFrame);

  auto* buttons = new QHBoxLayout;
  change_ = new QPushButton(QStringLiteral("설정"), this);
  save_ = new QPushButton(QStringLiteral("저 장"), this);
  close_ = new QPushButton(QStringLiteral("닫 기"), this);
  buttons->addStretch();
  buttons->addWidget(change_);
  buttons->addWidget(save_);
  buttons->addWidget(close_);
  layout->addLayout(buttons);

  auto* nowRow = new QHBoxLayout;
  nowRow->addWidget(new QLabel(QStringLiteral("지금 바로 통합Orin텔레콤 서버에 연결"), this));
  upgradeNow_ = new QPushButton(QStringLiteral("지금 업그레이드"), this);
  nowRow->addWidget(upgradeNow_);
  layout->addLayout(nowRow);

  // The stored cycle as it stands, the lists on their entries.
  options_->button(static_cast<int>(settings_.option()))->setChecked(true);
  // The initial state is set before any signal is connected, so it is not fed back into the
  // settings.
  weekdays_->setCurrentIndex(settings_.weekday());
  days_->setCurrentIndex(settings_.day());
  current_->setText(settings_.currentText());

  // `idClicked` fires only for user clicks, not for `setChecked`.
  connect(options_, &QButtonGroup::idClicked, this, [this](int id) {
    settings_.choose(static_cast<Option>(id));
    refresh();
  });
  // From here on any index change, programmatic ones included, is written into the settings.
  connect(weekdays_, &QComboBox::currentIndexChanged, this, [this](int i) { settings_.chooseWeekday(i); });
  connect(days_, &QComboBox::currentIndexChanged, this, [this](int i) { settings_.chooseDay(i); });
  connect(change_, &QPushButton::clicked, this, [this] {
    settings_.change();
    refresh();
  });
  // The settings were already changed in place; `MaintenanceDesk` stores them only for `Saved`.
  connect(save_, &QPushButton::clicked, this, [this] {
    outcome_ = Outcome::Saved;
    accept();
  });
  // Close sets no outcome, and the caller writes nothing for it.
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  connect(upgradeNow_, &QPushButton::clicked, this, [this] {
    outcome_ = Outcome::UpgradeNow;
    accept();
  });
  // Applies the initial enabled states.
  refresh();
}

// Null if the option's button is not a radio button.
QRadioButton* TfmAutoUpgrade::option(Option o) const { return qobject_cast<QRadioButton*>(options_->button(static_cast<int>(o))); }

void TfmAutoUpgrade::refresh() {
  // All option buttons share one enabled state.
  for (QAbstractButton* b : options_->buttons()) b->setEnabled(settings_.optionsEnabled());
  weekdays_->setEnabled(settings_.weekdaysEnabled());
  days_->setEnabled(settings_.daysEnabled());
  save_->setEnabled(settings_.saveEnabled());
}

}  // namespace maintenance
