/*
 * Builds the import preview dialog: a read-only table view over the parsed grid through a small
 * model, the fixed notice lines and, only when consent checks are given, two read-only message
 * boxes with save buttons. The checks decide which grid is shown, the status text and whether 적용
 * is enabled. Without checks, the plain grid and its note are shown and 적용 is always enabled. Each
 * save button passes its box's lines to the caller's saveLines callback, and 적용 and 취소 close the
 * dialog with accept or reject.
 */
#include "client/import/forms/TfmCatcPreview.h"

#include <QAbstractTableModel>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "client/import/ConsentPreview.h"

namespace imports {
namespace {

// Exposes an ImportGrid to the view without copying its cells. It keeps only a reference, so the
// grid it is given must stay alive as long as the model does.
class GridModel final : public QAbstractTableModel {
 public:
  GridModel(const ImportGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : static_cast<int>(grid_.rows.size()); }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(grid_.titles.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    // A row shorter than the title list, or an index out of range, yields an empty QVariant,
    // because value() returns a default for a missing position.
    return grid_.rows.value(index.row()).value(index.column());
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return grid_.titles.value(section);
    // Row headers show the sheet's own row number when one is known, and otherwise the 1-based
    // position: section 4 with no sheet number shows 5.
    return grid_.sheetRows.value(section, section + 1);
  }

 private:
  const ImportGrid& grid_;
};

// Makes a read-only, unwrapped plain-text box with a monospace font request, so the message lines
// keep their column alignment.
QPlainTextEdit* box(const QString& name, QWidget* parent) {
  auto* edit = new QPlainTextEdit(parent);
  edit->setObjectName(name);
  edit->setReadOnly(true);
  edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont mono(QStringLiteral("NanumGothicCoding"));
  mono.setStyleHint(QFont::Monospace);
  edit->setFont(mono);
  return edit;
}

}  // namespace

TfmCatcPreview::TfmCatcPreview(const ImportGrid& grid, const ConsentPreview* checks,
                               std::function<void(const QStringList&)> saveLines, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("TfmCatcPreview"));
  setWindowTitle(ConsentPreview::caption());
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);

  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("grid"));
  // With checks, the model shows the checks' grid instead of the grid argument. The model is
  // parented to the view, so it is destroyed with the view.
  grid_->setModel(new GridModel(checks ? checks->grid() : grid, grid_));
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grid_->horizontalHeader()->setDefaultSectionSize(96);
  grid_->verticalHeader()->setDefaultSectionSize(22);
  grid_->resizeColumnsToContents();  // looks at the first thousand rows only
  layout->addWidget(grid_, 3);

  auto* lower = new QHBoxLayout;
  auto* notice = new QFrame(this);
  notice->setObjectName(QStringLiteral("notice"));
  notice->setFrameShape(QFrame::StyledPanel);
  auto* noticeLayout = new QVBoxLayout(notice);
  for (const QString& line : ConsentPreview::notice()) {
    auto* label = new QLabel(line, notice);
    // Notice lines starting with ★ or (주의!) are drawn in red.
    if (line.startsWith(u'★') || line.startsWith(QStringLiteral("(주의!)"))) label->setStyleSheet(QStringLiteral("color: #b00000;"));
    noticeLayout->addWidget(label);
  }
  noticeLayout->addStretch();
  lower->addWidget(notice, 2);

  // Without checks this area is never built, so errors_, accounts_ and both save pointers stay
  // null and their accessors return null.
  if (checks) {
    auto* area = new QVBoxLayout;
    auto addBox = [&](const QString& title, QPlainTextEdit*& edit, QPushButton*& save, const QStringList& lines,
                      const QString& name) {
      auto* group = new QGroupBox(title, this);
      auto* v = new QVBoxLayout(group);
      edit = box(name, group);
      edit->setPlainText(lines.join(u'\n'));
      v->addWidget(edit);
      save = new QPushButton(QStringLiteral("파일로 저장"), group);
      save->setObjectName(name + QStringLiteral("Save"));
      // Turning auto-default off keeps a focused save button from taking Enter away from the
      // dialog's default button.
      save->setAutoDefault(false);
      save->setEnabled(!lines.isEmpty());
      // The lambda captures the callback and this box's lines by value, so a click still works
      // after the constructor has returned.
      connect(save, &QPushButton::clicked, this, [saveLines, lines] { saveLines(lines); });
      auto* row = new QHBoxLayout;
      row->addStretch();
      row->addWidget(save);
      v->addLayout(row);
      area->addWidget(group);
    };
    addBox(QStringLiteral("오류 내용"), errors_, saveErrors_, checks->errors(), QStringLiteral("errors"));
    addBox(QStringLiteral("계좌 재확인 필요"), accounts_, saveAccounts_, checks->accountNotes(), QStringLiteral("accounts"));
    lower->addLayout(area, 3);
  }
  layout->addLayout(lower, 2);

  auto* buttons = new QHBoxLayout;
  status_ = new QLabel(checks ? checks->statusText() : grid.note, this);
  status_->setObjectName(QStringLiteral("status"));
  buttons->addWidget(status_, 1);
  apply_ = new QPushButton(QStringLiteral("적용"), this);
  apply_->setObjectName(QStringLiteral("apply"));
  cancel_ = new QPushButton(QStringLiteral("취소"), this);
  cancel_->setObjectName(QStringLiteral("cancel"));
  // 적용 is disabled only when checks exist and refuse applying. It is made the default button only
  // while enabled, so Enter never targets a disabled button.
  apply_->setEnabled(!checks || checks->canApply());
  apply_->setDefault(apply_->isEnabled());
  buttons->addWidget(apply_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  connect(apply_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  resize(900, 640);
}

}  // namespace imports
