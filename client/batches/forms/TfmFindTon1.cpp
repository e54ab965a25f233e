/*
 * Builds the header search dialog, and the button row it shares with the detail search dialog. The
 * dialog gathers its fields into a HeaderCriteria and asks BatchHeaders::find to move the current
 * row. On a match it emits found so the owner can redraw; when the logic rejects a date, it puts
 * focus on the date field the logic names. The dialog stays open between searches, so " 계속검색" goes
 * on from the row the last search reached.
 */
#include "client/batches/forms/TfmFindTon1.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "client/batches/forms/DateField.h"
#include "client/db/TDM1.h"

namespace batches {

QPushButton* addSearchButtons(QDialog* dialog, QVBoxLayout* layout, const std::function<void(bool)>& search) {
  auto* first = new QPushButton(QStringLiteral(" 처음부터"), dialog);
  first->setObjectName(QStringLiteral("first"));
  auto* next = new QPushButton(QStringLiteral(" 계속검색"), dialog);
  next->setObjectName(QStringLiteral("next"));
  auto* close = new QPushButton(QStringLiteral(" 닫  기"), dialog);
  close->setObjectName(QStringLiteral("close"));
  // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a field would
  // otherwise press one of them.
  first->setAutoDefault(false);
  next->setAutoDefault(false);
  close->setAutoDefault(false);
  QObject::connect(first, &QPushButton::clicked, dialog, [search] { search(true); });
  QObject::connect(next, &QPushButton::clicked, dialog, [search] { search(false); });
  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
  // Ctrl-F and Ctrl-N work from any field of the dialog and match the first two buttons.
  QObject::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), dialog), &QShortcut::activated, dialog,
                   [search] { search(true); });
  QObject::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), dialog), &QShortcut::activated, dialog,
                   [search] { search(false); });
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(first);
  row->addWidget(next);
  row->addWidget(close);
  layout->addLayout(row);
  return first;
}

TfmFindTon1::TfmFindTon1(BatchHeaders& headers, QWidget* parent) : QDialog(parent), headers_(headers) {
  const bool templates = headers.kind().isTemplate;
  setObjectName(templates ? QStringLiteral("TfmFindGroupTon1") : QStringLiteral("TfmFindTon1"));
  setWindowTitle(QStringLiteral("검색"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  institution_ = new QComboBox(this);
  institution_->setObjectName(QStringLiteral("institution"));
  // The combo is filled in list order, so a combo index is also an index into institutions_.
  institutions_ = headerSearchInstitutions(headers.context().data.connection(), headers.kind());
  for (const CodeItem& i : institutions_) institution_->addItem(i.name);
  institution_->setMinimumWidth(220);
  // Templates are searched by group name and institution; batches by institution and a date range.
  // The widgets of the other layout stay null.
  if (templates) {
    groupName_ = new QLineEdit(this);
    groupName_->setObjectName(QStringLiteral("groupName"));
    groupName_->setMaxLength(20);
    grid->addWidget(new QLabel(QStringLiteral("그 룹 명"), this), 0, 0);
    grid->addWidget(groupName_, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("기 관 명"), this), 1, 0);
    grid->addWidget(institution_, 1, 1, 1, 3);
  } else {
    from_ = new DateField(this);
    from_->setObjectName(QStringLiteral("from"));
    to_ = new DateField(this);
    to_->setObjectName(QStringLiteral("to"));
    grid->addWidget(new QLabel(QStringLiteral("기 관 명"), this), 0, 0);
    grid->addWidget(institution_, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("이체일자"), this), 1, 0);
    grid->addWidget(from_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("~"), this), 1, 2);
    grid->addWidget(to_, 1, 3);
  }
  layout->addLayout(grid);
  addSearchButtons(this, layout, [this](bool fromFirst) { search(fromFirst); });
}

void TfmFindTon1::search(bool fromFirst) {
  HeaderCriteria c;
  const int index = institution_->currentIndex();
  // Entry 0 adds no institution condition. Any other index within the list passes that entry's id;
  // for example, index 3 of a four-item list passes institutions_[3].id.
  if (index > 0 && index < institutions_.size()) c.institution = institutions_[index].id;
  if (from_) c.from = from_->text();
  if (to_) c.to = to_->text();
  if (groupName_) c.groupName = groupName_->text();
  QString focus;
  // find reports failure through its return value and may name a field in focus. "from" or "to"
  // moves the cursor to that date field; any other name is ignored.
  if (headers_.find(c, fromFirst, &focus)) {
    // The dialog does not close on a match; found lets the owning screen redraw.
    emit found();
    return;
  }
  if (focus == QLatin1String("from") && from_) from_->setFocus();
  if (focus == QLatin1String("to") && to_) to_->setFocus();
}

}  // namespace batches
