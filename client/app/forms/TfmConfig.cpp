/*
 * Environment-settings dialog over EnvironmentSettings, with three tab pages: the software
 * password, the screen and other settings. Only the page named by logic_.page() is visible. Notice
 * colours are written to logic_ as soon as one is picked. The passwords, the picture choice and
 * the account check are copied in only when OK is pressed. logic_.accept() then decides whether
 * the dialog closes; if it refuses, the password field named by logic_.focus() gets focus with its
 * text selected.
 */
#include "client/app/forms/TfmConfig.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Stored colours keep red in the low byte, then green, then blue. For example, 0x123456 gives red
// 0x56, green 0x34 and blue 0x12, and any bits above the third byte are ignored.
QColor colorFromStored(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
// This is the inverse of colorFromStored; alpha is dropped.
int storedFromColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

namespace {

QLineEdit* maskedField(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setEchoMode(QLineEdit::Password);
  return e;
}

QFrame* colorSample(QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setFrameShape(QFrame::Box);
  f->setFixedSize(80, 22);
  // Without automatic background filling, the Window colour that showColors sets in the palette
  // would not be painted.
  f->setAutoFillBackground(true);
  return f;
}

}  // namespace

TfmConfig::TfmConfig(EnvironmentSettings& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName(QStringLiteral("TfmConfig"));
  setWindowTitle(QStringLiteral("사용 환경 설정"));
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  layout->addWidget(tabs_);

  auto* passwordPage = new QWidget;
  auto* pf = new QFormLayout(passwordPage);
  current_ = maskedField(passwordPage, "currentPassword");
  new_ = maskedField(passwordPage, "newPassword");
  confirm_ = maskedField(passwordPage, "confirmPassword");
  pf->addRow(QStringLiteral("기존 비밀번호"), current_);
  pf->addRow(QStringLiteral("새 비밀번호"), new_);
  pf->addRow(QStringLiteral("새 비밀번호 확인"), confirm_);
  tabs_->addTab(passwordPage, QStringLiteral("S/W 비밀번호"));

  auto* screenPage = new QWidget;
  auto* sf = new QFormLayout(screenPage);
  picture_ = new QComboBox(screenPage);
  picture_->setObjectName(QStringLiteral("picture"));
  picture_->addItems(logic_.pictures());
  picture_->setCurrentIndex(logic_.selectedPicture());
  sf->addRow(QStringLiteral("초기화면 그림"), picture_);
  // The out-reference fills textSample_ or backSample_. The button captures only `text`, so one
  // pickColor serves both rows. The lambda captures locals by reference and is used only inside
  // this constructor.
  auto colorRow = [&](const QString& label, QFrame*& sample, bool text) {
    auto* row = new QHBoxLayout;
    sample = colorSample(screenPage);
    auto* button = new QToolButton(screenPage);
    button->setText(QStringLiteral("..."));
    connect(button, &QToolButton::clicked, this, [this, text] { pickColor(text); });
    row->addWidget(sample);
    row->addWidget(button);
    row->addStretch();
    sf->addRow(label, row);
  };
  colorRow(QStringLiteral("공지사항 글자색"), textSample_, true);
  colorRow(QStringLiteral("공지사항 바탕색"), backSample_, false);
  tabs_->addTab(screenPage, QStringLiteral("화 면 설 정"));

  auto* otherPage = new QWidget;
  auto* of = new QVBoxLayout(otherPage);
  accountCheck_ = new QCheckBox(QStringLiteral("자료입력시 계좌번호 검사 여부"), otherPage);
  accountCheck_->setObjectName(QStringLiteral("accountCheck"));
  accountCheck_->setChecked(logic_.accountCheck());
  of->addWidget(accountCheck_);
  of->addStretch();
  tabs_->addTab(otherPage, QStringLiteral("기 타 설 정"));

  // page() is used directly as a tab index, so its values must follow the tab order: password
  // page, screen page, other page. Every other tab is hidden.
  const int shown = static_cast<int>(logic_.page());
  for (int i = 0; i < tabs_->count(); ++i) tabs_->setTabVisible(i, i == shown);
  tabs_->setCurrentIndex(shown);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral(" 확 인"), this);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral(" 취 소"), this);
  cancel->setObjectName(QStringLiteral("cancel"));
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &TfmConfig::onOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // This call must come after colorRow has created both sample frames, since showColors paints
  // them.
  showColors();
}

void TfmConfig::showColors() {
  auto paint = [](QFrame* f, int bgr) {
    QPalette p = f->palette();
    p.setColor(QPalette::Window, colorFromStored(bgr));
    f->setPalette(p);
  };
  paint(textSample_, logic_.textColor());
  paint(backSample_, logic_.backColor());
}

void TfmConfig::pickColor(bool text) {
  const QColor start = colorFromStored(text ? logic_.textColor() : logic_.backColor());
  const QColor chosen = QColorDialog::getColor(start, this);
  // When the colour dialog is cancelled, it returns an invalid colour and nothing is changed.
  if (!chosen.isValid()) return;
  if (text) logic_.setTextColor(storedFromColor(chosen));
  else logic_.setBackColor(storedFromColor(chosen));
  showColors();
}

void TfmConfig::onOk() {
  // Every field is handed over, including those on hidden pages, and logic_.accept() judges them
  // all.
  logic_.setCurrentPassword(current_->text());
  logic_.setNewPassword(new_->text());
  logic_.setConfirmPassword(confirm_->text());
  logic_.selectPicture(picture_->currentIndex());
  logic_.setAccountCheck(accountCheck_->isChecked());
  if (logic_.accept()) {
    accept();
    return;
  }
  // Only the three password fields can take the focus; any other Field value leaves the focus
  // where it is.
  QLineEdit* target = nullptr;
  switch (logic_.focus()) {
    case EnvironmentSettings::Field::CurrentPassword: target = current_; break;
    case EnvironmentSettings::Field::NewPassword: target = new_; break;
    case EnvironmentSettings::Field::ConfirmPassword: target = confirm_; break;
    default: break;
  }
  if (target) {
    target->setFocus();
    target->selectAll();
  }
}
