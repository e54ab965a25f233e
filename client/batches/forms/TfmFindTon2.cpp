#include "client/batches/forms/TfmFindTon2.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/batches/forms/TfmFindTon1.h"
#include "client/db/TDM1.h"

namespace batches {

TfmFindTon2::TfmFindTon2(DepositDetails& details, QWidget* parent) : QDialog(parent), details_(details) {
  setObjectName(QStringLiteral("TfmFindTon2"));
  setWindowTitle(QStringLiteral("검색"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  fund_ = new QComboBox(this);
  fund_->setObjectName(QStringLiteral("fund"));
  fund_->addItems(detailSearchFundNames(details.context().data.connection()));
  fund_->setMinimumWidth(200);
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("name"));
  name_->setMaxLength(20);
  account_ = new QLineEdit(this);
  account_->setObjectName(QStringLiteral("account"));
  account_->setMaxLength(20);
  grid->addWidget(new QLabel(QStringLiteral("자금구분"), this), 0, 0);
  grid->addWidget(fund_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("성  명"), this), 1, 0);
  grid->addWidget(name_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("계좌번호"), this), 2, 0);
  grid->addWidget(account_, 2, 1);
  layout->addLayout(grid);
  addSearchButtons(this, layout, [this](bool fromFirst) { search(fromFirst); });
}

void TfmFindTon2::search(bool fromFirst) {
  if (details_.find({fund_->currentText(), name_->text(), account_->text()}, fromFirst)) emit found();
}

}  // namespace batches
