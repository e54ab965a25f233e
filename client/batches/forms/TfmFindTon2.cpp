/*
 * Builds the detail search dialog and passes its fields to BatchDetails::find as a DetailCriteria.
 * Which fields exist depends on the kind's exactDetailSearch. When it is set, the dialog shows a
 * name, a resident number and an account; otherwise it shows a fund combo, a name and an account.
 * Widgets a layout lacks stay null and are skipped when the criteria are gathered.
 */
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

TfmFindTon2::TfmFindTon2(BatchDetails& details, QWidget* parent) : QDialog(parent), details_(details) {
  const bool exact = details.kind().exactDetailSearch();
  setObjectName(exact ? QStringLiteral("TfmFindApt2") : QStringLiteral("TfmFindTon2"));
  setWindowTitle(QStringLiteral("검색"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("name"));
  name_->setMaxLength(20);
  account_ = new QLineEdit(this);
  account_->setObjectName(QStringLiteral("account"));
  account_->setMaxLength(20);
  if (exact) {
    resident_ = new QLineEdit(this);
    resident_->setObjectName(QStringLiteral("resident"));
    resident_->setMaxLength(24);
    grid->addWidget(new QLabel(QStringLiteral("입주자명"), this), 0, 0);
    grid->addWidget(name_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("주민번호"), this), 1, 0);
    grid->addWidget(resident_, 1, 1);
  } else {
    fund_ = new QComboBox(this);
    fund_->setObjectName(QStringLiteral("fund"));
    // Fund names for this kind come from the database; the criteria carry the chosen text, not an
    // index.
    fund_->addItems(detailSearchFundNames(details.context().data.connection(), details.kind()));
    fund_->setMinimumWidth(200);
    grid->addWidget(new QLabel(QStringLiteral("자금구분"), this), 0, 0);
    grid->addWidget(fund_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("성  명"), this), 1, 0);
    grid->addWidget(name_, 1, 1);
  }
  grid->addWidget(new QLabel(QStringLiteral("계좌번호"), this), 2, 0);
  grid->addWidget(account_, 2, 1);
  layout->addLayout(grid);
  addSearchButtons(this, layout, [this](bool fromFirst) { search(fromFirst); });
}

void TfmFindTon2::search(bool fromFirst) {
  DetailCriteria c;
  if (fund_) c.fundName = fund_->currentText();
  // Name and account exist in both layouts and are always passed, even when empty.
  c.name = name_->text();
  c.account = account_->text();
  if (resident_) c.resident = resident_->text();
  // When nothing matches, no signal is sent and the dialog stays as it is.
  if (details_.find(c, fromFirst)) emit found();
}

}  // namespace batches
