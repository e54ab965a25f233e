/*
 * Builds the bank-code dialog on top of CodeDialog: code and name edits, a message-version combo
 * box and a group of two checkboxes, each registered with the base under its editor key, plus
 * fixed widths for the base's table columns. Every user change to the combo box or a checkbox is
 * written straight into the BankCodeEditor as a string and followed by refreshExtra().
 * refreshExtra() then reads all three widgets and the group's visibility back from the editor, so
 * what they show always comes from the editor and not from the click itself. The constructor
 * finishes with refresh() and applyFocus(), after every widget exists.
 */
#include "client/codes/forms/TfmCode_Bank.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

using codes::BankCodeEditor;

// bank_ holds the same editor as the base, typed as BankCodeEditor, so the handlers can reach its
// bank-only keys and queries.
TfmCode_Bank::TfmCode_Bank(BankCodeEditor& logic, QWidget* parent) : CodeDialog(logic, parent), bank_(logic) {
  setObjectName(QStringLiteral("TfmCode_Bank"));
  auto* g = new QGridLayout;
  g->addWidget(new QLabel(QStringLiteral("코  드"), this), 0, 0);
  QLineEdit* code = addEdit(QStringLiteral("Id"));
  code->setMaximumWidth(60);
  g->addWidget(code, 0, 1, Qt::AlignLeft);
  g->addWidget(new QLabel(QStringLiteral("내  용"), this), 1, 0);
  g->addWidget(addEdit(QStringLiteral("Name")), 1, 1, 1, 2);

  g->addWidget(new QLabel(QStringLiteral("은행전문"), this), 2, 0);
  sendVersion_ = new QComboBox(this);
  sendVersion_->setObjectName(BankCodeEditor::kSendVersion);
  sendVersion_->addItems(BankCodeEditor::sendVersionItems());
  g->addWidget(sendVersion_, 2, 1);
  g->addWidget(new QLabel(QStringLiteral(":출금동의신청 송수신 여부"), this), 2, 2);
  registerField(BankCodeEditor::kSendVersion, sendVersion_);

  group_ = new QGroupBox(QStringLiteral("[전금법 후] 설정"), this);
  auto* gg = new QGridLayout(group_);
  moneyLaw_ = new QCheckBox(QStringLiteral("출금동의신청 검사"), group_);
  moneyLaw_->setObjectName(BankCodeEditor::kMoneyLaw);
  juminCheck_ = new QCheckBox(QStringLiteral("주민번호 검사"), group_);
  juminCheck_->setObjectName(BankCodeEditor::kJuminCheck);
  gg->addWidget(moneyLaw_, 0, 0);
  gg->addWidget(new QLabel(QStringLiteral(":이체시 출금동의 등록여부 검사"), group_), 0, 1);
  gg->addWidget(juminCheck_, 1, 0);
  gg->addWidget(new QLabel(QStringLiteral(":출금동의 등록시 주민번호 검사"), group_), 1, 1);
  gg->setColumnStretch(1, 1);
  g->addWidget(group_, 3, 0, 1, 3);
  // refreshExtra() hides the group when consentGroupVisible() is false; retaining its size keeps
  // that space reserved.
  QSizePolicy keepPlace = group_->sizePolicy();
  keepPlace.setRetainSizeWhenHidden(true);  // the grid does not jump as rows change
  group_->setSizePolicy(keepPlace);
  registerField(BankCodeEditor::kMoneyLaw, moneyLaw_);
  registerField(BankCodeEditor::kJuminCheck, juminCheck_);

  auto* note = new QLabel(BankCodeEditor::kRestoredNote, this);
  note->setObjectName(QStringLiteral("restoredNote"));
  g->addWidget(note, 4, 0, 1, 3);
  g->setColumnStretch(2, 1);
  panelLayout()->addLayout(g);

  // activated fires only on a user choice, not on setCurrentIndex, and the index is stored as
  // decimal text, e.g. the third item gives "2".
  connect(sendVersion_, &QComboBox::activated, this, [this](int index) {
    bank_.setValue(BankCodeEditor::kSendVersion, QString::number(index));
    refreshExtra();
  });
  // clicked fires only for the user, not for setChecked; the editor stores "1" for checked and "0"
  // for unchecked.
  connect(moneyLaw_, &QCheckBox::clicked, this, [this](bool on) {
    bank_.setValue(BankCodeEditor::kMoneyLaw, on ? QStringLiteral("1") : QStringLiteral("0"));
    refreshExtra();
  });
  connect(juminCheck_, &QCheckBox::clicked, this, [this](bool on) {
    bank_.setValue(BankCodeEditor::kJuminCheck, on ? QStringLiteral("1") : QStringLiteral("0"));
    refreshExtra();
  });

  // Widths for the first four columns of the base's table; any further columns keep the header's
  // default.
  QHeaderView* header = grid()->horizontalHeader();
  header->resizeSection(0, 60);
  header->resizeSection(1, 180);
  header->resizeSection(2, 80);
  header->resizeSection(3, 100);
  resize(560, 600);
  refresh();
  applyFocus();
}

void TfmCode_Bank::refreshExtra() {
  // Blocks every signal of the three widgets while they are set from the editor, so no connected
  // slot takes this sync for a user change.
  const QSignalBlocker b1(sendVersion_), b2(moneyLaw_), b3(juminCheck_);
  const bool editing = bank_.editing();
  sendVersion_->setCurrentIndex(bank_.sendVersionIndex());
  // A checkbox is checked only for exactly "1"; an empty or any other value shows it unchecked.
  moneyLaw_->setChecked(bank_.value(BankCodeEditor::kMoneyLaw) == QStringLiteral("1"));
  juminCheck_->setChecked(bank_.value(BankCodeEditor::kJuminCheck) == QStringLiteral("1"));
  // In browse mode the widgets still show the row's values but cannot be changed.
  sendVersion_->setEnabled(editing);
  moneyLaw_->setEnabled(editing);
  juminCheck_->setEnabled(editing);
  group_->setVisible(bank_.consentGroupVisible());
}
