/*
 * Builds the register's search dialog. It has four length-limited line edits, and its buttons run
 * ConsentRegister::find from the first row or after the current one. The found signal fires only
 * when find reports a match, so the screen can then move to the logic's current row.
 */
#include "client/consent/forms/TfmFindRegister.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "client/batches/forms/TfmFindTon1.h"

namespace consent {

TfmFindRegister::TfmFindRegister(ConsentRegister& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName(QStringLiteral("TfmFindRegister"));
  setWindowTitle(QStringLiteral("검색"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  // Each field gets a label in column 0 and the edit in column 1 of the given grid row. The object
  // name given here is the one field() looks up.
  auto add = [this, grid](int row, const QString& caption, const QString& name, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setMinimumWidth(200);
    grid->addWidget(new QLabel(caption, this), row, 0);
    grid->addWidget(e, row, 1);
    return e;
  };
  name_ = add(0, QStringLiteral("이름"), QStringLiteral("name"), 20);
  resident_ = add(1, QStringLiteral("주민번호"), QStringLiteral("resident"), 13);
  account_ = add(2, QStringLiteral("계좌번호"), QStringLiteral("account"), 20);
  payer_ = add(3, QStringLiteral("납부자번호"), QStringLiteral("payer"), 20);
  layout->addLayout(grid);
  // The shared search buttons call search with true for a search from the first row and false for
  // one that continues from the current row.
  batches::addSearchButtons(this, layout, [this](bool fromFirst) { search(fromFirst); });
}

// Returns nullptr for any name other than the four given to add.
QLineEdit* TfmFindRegister::field(const QString& name) const {
  if (name == QLatin1String("name")) return name_;
  if (name == QLatin1String("resident")) return resident_;
  if (name == QLatin1String("account")) return account_;
  if (name == QLatin1String("payer")) return payer_;
  return nullptr;
}

void TfmFindRegister::search(bool fromFirst) {
  // The four texts go to find in a fixed order: name, resident, account, payer.
  if (logic_.find({name_->text(), resident_->text(), account_->text(), payer_->text()}, fromFirst)) emit found();
}

}  // namespace consent
