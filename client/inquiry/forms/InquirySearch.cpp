/*
 * Builds the two modal search dialogs: a date search for the list screen and a search of up to two
 * text fields for a detail screen. Both use the shared batch search buttons, with hints and a
 * Ctrl-X shortcut that closes the dialog. Each press goes to the screen logic's find, along with
 * whether to start from the first row. After a search, each dialog emits moved() on a match or
 * when the position changed, so that the owner can refresh its grid.
 */
#include "client/inquiry/forms/InquirySearch.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "client/batches/forms/DateField.h"
#include "client/batches/forms/TfmFindTon1.h"

namespace inquiry {
namespace {

// The buttons with their hints; Ctrl-X closes as well.
void addButtons(QDialog* dialog, QVBoxLayout* layout, const std::function<void(bool)>& search) {
  // Buttons are looked up afterwards by their object names; a name that addSearchButtons did not
  // create gets no hint.
  batches::addSearchButtons(dialog, layout, search);
  const std::pair<const char*, const char*> hints[] = {
      {"first", "처음부터 검색[Ctrl-F]"}, {"next", "계속검색[Ctrl-N]"}, {"close", "닫기[Ctrl-X]"}};
  for (const auto& [name, hint] : hints)
    if (auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(name))) b->setToolTip(QString::fromUtf8(hint));
  // The shortcut is parented to the dialog so that it goes away with it; it accepts the dialog
  // rather than rejecting it.
  QObject::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_X), dialog), &QShortcut::activated, dialog,
                   &QDialog::accept);
}

}  // namespace

TFmHyunser::TFmHyunser(ReceivedList& list, QWidget* parent) : QDialog(parent), list_(list) {
  setObjectName(QStringLiteral("TFmHyunser"));
  setWindowTitle(QStringLiteral("검색"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  date_ = new batches::DateField(this);
  date_->setObjectName(QStringLiteral("Trade_dt"));
  row->addWidget(new QLabel(QStringLiteral("거래일자"), this));
  row->addWidget(date_, 1);
  layout->addLayout(row);
  addButtons(this, layout, [this](bool fromFirst) { search(fromFirst); });
}

void TFmHyunser::search(bool fromFirst) {
  const int before = list_.currentRow();
  const bool found = list_.find(date_->text(), fromFirst);
  // A failed search still moves to the last row, so moved() fires whenever the row changed, not
  // only on a match.
  if (found || list_.currentRow() != before) emit moved();
  // Focus goes back to the date field after a failed search or a rejected date.
  if (!found) date_->setFocus();
}

TfmHyunSSer::TfmHyunSSer(ReceivedDetails& details, QWidget* parent) : QDialog(parent), details_(details) {
  setObjectName(QStringLiteral("TfmHyunSSer"));
  setWindowTitle(QStringLiteral("검색"));
  setModal(true);
  const FamilyDescription& d = details.describe();
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  first_ = new QLineEdit(this);
  first_->setObjectName(QStringLiteral("firstField"));
  second_ = new QLineEdit(this);
  second_->setObjectName(QStringLiteral("secondField"));
  int line = 0;
  if (!d.firstSearch.label.isEmpty()) {
    grid->addWidget(new QLabel(d.firstSearch.label, this), line, 0);
    grid->addWidget(first_, line++, 1);
  } else {
    first_->hide();  // the second field moves up and takes the focus
  }
  // The second field is always shown, even when its label is empty.
  grid->addWidget(new QLabel(d.secondSearch.label, this), line, 0);
  grid->addWidget(second_, line, 1);
  layout->addLayout(grid);
  addButtons(this, layout, [this](bool fromFirst) { search(fromFirst); });
  (d.firstSearch.label.isEmpty() ? second_ : first_)->setFocus();
}

void TfmHyunSSer::search(bool fromFirst) {
  const int before = details_.currentRow();
  // A hidden first field passes no text, so leftover input in it cannot narrow the search.
  const bool found =
      details_.find(first_->isHidden() ? QString() : first_->text(), second_->text(), fromFirst);
  if (found || details_.currentRow() != before) emit moved();
}

}  // namespace inquiry
