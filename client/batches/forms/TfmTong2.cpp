#include "client/batches/forms/TfmTong2.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/batches/forms/BatchGrid.h"
#include "client/batches/forms/TfmFindTon2.h"
#include "client/batches/forms/TfmTongMic2.h"

namespace batches {
namespace {

struct CommandText {
  DetailCommand command;
  const char* caption;
  const char* hint;
  QKeySequence shortcut;
};

const QList<CommandText>& commandTexts() {
  static const QList<CommandText> texts{
      {DetailCommand::Continuous, "개별입력", "개별입력 / 연속입력 전환", QKeySequence()},
      {DetailCommand::Insert, "입 력", "신규 이체자료 입력[Ctrl-I]", QKeySequence(Qt::CTRL | Qt::Key_I)},
      {DetailCommand::Edit, "수 정", "이체자료 수정[Ctrl-E]", QKeySequence(Qt::CTRL | Qt::Key_E)},
      {DetailCommand::Delete, "삭 제", "선택한 이체자료 삭제[Ctrl-D]", QKeySequence(Qt::CTRL | Qt::Key_D)},
      {DetailCommand::Copy, "복 사", "현재 이체자료 복사[Ctrl-Y]", QKeySequence(Qt::CTRL | Qt::Key_Y)},
      {DetailCommand::Convert, "자료변환", "화일에서 이체자료 가져오기[Ctrl-O]", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {DetailCommand::Search, "검 색", "자료 검색[Ctrl-F]", QKeySequence(Qt::CTRL | Qt::Key_F)},
      {DetailCommand::FailedRows, "불능자료", "이체 불능 자료 보기", QKeySequence()},
      {DetailCommand::SelectAll, "전체선택", "모든 자료 선택[Ctrl-A]", QKeySequence(Qt::CTRL | Qt::Key_A)},
      {DetailCommand::BadAccount, "오류 계좌 검색", "은행코드와 계좌번호 오류 검색[Ctrl-B]", QKeySequence(Qt::CTRL | Qt::Key_B)},
      {DetailCommand::ChangeAmount, "선택자료 이체금액 수정", "선택한 자료의 이체금액 수정", QKeySequence()},
      {DetailCommand::Save, "저 장", "입력 또는 수정한 내용 저장[Ctrl-S]", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {DetailCommand::Cancel, "취 소", "입력 또는 수정한 내용 취소[Esc]", QKeySequence(Qt::Key_Escape)},
      {DetailCommand::Close, "닫 기", "화면 닫기[Ctrl-F4]", QKeySequence(Qt::CTRL | Qt::Key_F4)},
  };
  return texts;
}

const char* const kSortCaptions[] = {"정렬 안함", "계좌번호 순으로 정렬", "자금구분 순으로 정렬"};

}  // namespace

TfmTong2::TfmTong2(DepositDetails& logic, QWidget* parent) : TfmFB_Enter(parent), logic_(logic) {
  setObjectName(QStringLiteral("TfmTong2"));
  setWindowTitle(logic.caption());
  setModal(true);
  resize(1040, 660);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName(QStringLiteral("toolBar"));
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  popup_ = new QMenu(this);
  buildActions();
  layout->addWidget(toolBar_);

  panel_ = new QGroupBox(this);
  panel_->setObjectName(QStringLiteral("panel"));
  buildPanel(panel_);
  layout->addWidget(panel_);

  model_ = new BatchGridModel(DepositDetails::columnTitles(),
                              {[this] { return logic_.rowCount(); }, [this](int r, int c) { return logic_.cellText(r, c); },
                               [this](int c) { return logic_.cellRightAligned(c); }},
                              this);
  model_->setHighlightedColumn(2);
  grid_ = new BatchGrid(model_, this);
  const int widths[] = {70, 100, 130, 110, 150, 100, 130, 80};
  for (int c = 0; c < 8; ++c) grid_->setColumnWidth(c, widths[c]);
  layout->addWidget(grid_, 1);
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->exec(grid_->viewport()->mapToGlobal(at)); });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& index) {
    if (filling_ || !index.isValid()) return;
    logic_.setCurrentRow(index.row());
    refreshPanel();
    refreshCommands();
  });
  connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!filling_) logic_.setSelectedRows(grid_->selectedRowNumbers());
  });
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { popup_->exec(mapToGlobal(at)); });

  refresh();
  grid_->setFocus();
}

TfmTong2::~TfmTong2() = default;

void TfmTong2::buildActions() {
  for (const CommandText& t : commandTexts()) {
    QAction* a = makeAction(QString::fromUtf8(t.caption), QString::fromUtf8(t.hint), t.shortcut);
    const DetailCommand c = t.command;
    connect(a, &QAction::triggered, this, [this, c] { runCommand(c); });
    actions_.insert(static_cast<int>(c), a);
  }
  sortMenu_ = new QMenu(QStringLiteral("정 렬"), this);
  auto* sortGroup = new QActionGroup(this);
  for (int i = 0; i < 3; ++i) {
    QAction* a = sortMenu_->addAction(QString::fromUtf8(kSortCaptions[i]));
    a->setCheckable(true);
    sortGroup->addAction(a);
    sortActions_ << a;
    connect(a, &QAction::triggered, this, [this, i] {
      logic_.sort(static_cast<DetailOrder>(i));
      refresh();
    });
  }
  auto add = [this](DetailCommand c) {
    toolBar_->addAction(action(c));
    popup_->addAction(action(c));
  };
  add(DetailCommand::Continuous);
  // The toggle shows its state by its caption and its picture.
  if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(action(DetailCommand::Continuous))))
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toolBar_->addSeparator();
  popup_->addSeparator();
  add(DetailCommand::Insert);
  add(DetailCommand::Edit);
  add(DetailCommand::Delete);
  add(DetailCommand::Copy);
  add(DetailCommand::Convert);
  toolBar_->addSeparator();
  popup_->addSeparator();
  add(DetailCommand::Search);
  add(DetailCommand::FailedRows);
  sortButton_ = addMenuButton(toolBar_, QStringLiteral("정 렬"), sortMenu_);
  popup_->addMenu(sortMenu_);
  add(DetailCommand::SelectAll);
  add(DetailCommand::BadAccount);
  add(DetailCommand::ChangeAmount);
  toolBar_->addSeparator();
  popup_->addSeparator();
  add(DetailCommand::Save);
  add(DetailCommand::Cancel);
  add(DetailCommand::Close);
}

void TfmTong2::buildPanel(QGroupBox* box) {
  auto* grid = new QGridLayout(box);
  auto label = [box](const QString& text) { return new QLabel(text, box); };
  auto edit = [this, box](const QString& field, int maxLength) {
    auto* e = new QLineEdit(box);
    e->setObjectName(field);
    if (maxLength > 0) e->setMaxLength(maxLength);
    fields_.insert(field, e);
    connect(e, &QLineEdit::textEdited, this, [this, e, field](const QString& typed) {
      const QString kept = logic_.setValue(field, typed);
      if (kept != typed) {
        const int cursor = e->cursorPosition() - static_cast<int>(typed.size() - kept.size());
        e->setText(kept);
        e->setCursorPosition(std::max(0, cursor));
      }
      if (field == QLatin1String("BankCode") || field == QLatin1String("Gubun")) refreshPanel();
    });
    return e;
  };
  auto readOnly = [this, box](const QString& field) {
    auto* e = new QLineEdit(box);
    e->setObjectName(field);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    fields_.insert(field, e);
    return e;
  };

  QLineEdit* bankCode = edit(QStringLiteral("BankCode"), 2);
  bankCode->setFixedWidth(40);
  banks_ = new QComboBox(box);
  banks_->setObjectName(QStringLiteral("BankName"));
  banks_->setMaxVisibleItems(8);
  for (const CodeItem& b : logic_.codes().banks()) banks_->addItem(b.name);
  connect(banks_, &QComboBox::activated, this, [this](int index) {
    logic_.chooseBank(index);
    refreshPanel();
  });
  auto* bankRow = new QHBoxLayout;
  bankRow->addWidget(bankCode);
  bankRow->addWidget(banks_, 1);

  QLineEdit* fundCode = edit(QStringLiteral("Gubun"), 2);
  fundCode->setFixedWidth(40);
  funds_ = new QComboBox(box);
  funds_->setObjectName(QStringLiteral("GubunName"));
  for (const CodeItem& f : logic_.codes().funds()) funds_->addItem(f.name);
  connect(funds_, &QComboBox::activated, this, [this](int index) {
    logic_.chooseFund(index);
    refreshPanel();
  });
  auto* fundRow = new QHBoxLayout;
  fundRow->addWidget(fundCode);
  fundRow->addWidget(funds_, 1);

  salary_ = new QComboBox(box);
  salary_->setObjectName(QStringLiteral("Salary"));
  salary_->addItems({QStringLiteral("급여"), QStringLiteral("비급여"), QStringLiteral("정부지원")});
  connect(salary_, &QComboBox::activated, this, [this](int index) { logic_.chooseSalary(index); });
  fields_.insert(QStringLiteral("Salary"), salary_);
  fields_.insert(QStringLiteral("BankName"), banks_);
  fields_.insert(QStringLiteral("GubunName"), funds_);

  QLineEdit* account = edit(QStringLiteral("BankNo"), 20);
  account->setAttribute(Qt::WA_InputMethodEnabled, false);
  QLineEdit* amount = edit(QStringLiteral("IcheMoney"), 20);
  amount->setAlignment(Qt::AlignRight);
  amount->setAttribute(Qt::WA_InputMethodEnabled, false);
  QLineEdit* name = edit(QStringLiteral("Bigo"), 20);
  QLineEdit* payer = edit(QStringLiteral("NapbuNo"), 24);
  QLineEdit* remark = edit(QStringLiteral("Kita"), 12);

  dateLabel_ = new QLabel(QStringLiteral("입금일자"), box);
  dateLabel_->setObjectName(QStringLiteral("dateLabel"));

  grid->addWidget(label(QStringLiteral("은 행 명")), 0, 0);
  grid->addLayout(bankRow, 0, 1);
  grid->addWidget(label(QStringLiteral("계좌번호")), 0, 2);
  grid->addWidget(account, 0, 3);
  grid->addWidget(label(QStringLiteral("이체금액")), 0, 4);
  grid->addWidget(amount, 0, 5);
  grid->addWidget(label(QStringLiteral("성  명")), 1, 0);
  grid->addWidget(name, 1, 1);
  grid->addWidget(label(QStringLiteral("납부자번호")), 1, 2);
  grid->addWidget(payer, 1, 3);
  grid->addWidget(label(QStringLiteral("자금구분")), 1, 4);
  grid->addLayout(fundRow, 1, 5);
  grid->addWidget(label(QStringLiteral("비  고")), 2, 0);
  grid->addWidget(remark, 2, 1);
  grid->addWidget(label(QStringLiteral("급여구분")), 2, 2);
  grid->addWidget(salary_, 2, 3);
  grid->addWidget(label(QStringLiteral("이체여부")), 3, 0);
  grid->addWidget(readOnly(QStringLiteral("YebuName")), 3, 1);
  grid->addWidget(dateLabel_, 3, 2);
  grid->addWidget(readOnly(QStringLiteral("IcheDate")), 3, 3);
  grid->addWidget(label(QStringLiteral("처리결과")), 3, 4);
  grid->addWidget(readOnly(QStringLiteral("ResultName")), 3, 5);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  grid->setColumnStretch(5, 1);
  // Enter and Tab go through the panel in reading order.
  QWidget* order[] = {bankCode, banks_, account, amount, name, payer, fundCode, funds_, remark, salary_};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TfmTong2::refreshCommands() {
  for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
    it.value()->setEnabled(logic_.isEnabled(static_cast<DetailCommand>(it.key())));
  QAction* toggle = action(DetailCommand::Continuous);
  toggle->setText(logic_.continuousCaption());
  toggle->setIcon(style()->standardIcon(logic_.continuous() ? QStyle::SP_MediaSeekForward : QStyle::SP_MediaPlay));
  const bool sort = logic_.isEnabled(DetailCommand::Sort);
  sortButton_->setEnabled(sort);
  sortMenu_->setEnabled(sort);
  for (int i = 0; i < sortActions_.size(); ++i) sortActions_[i]->setChecked(static_cast<int>(logic_.order()) == i);
}

void TfmTong2::refresh() {
  filling_ = true;
  model_->reload();
  grid_->showCurrent(logic_.currentRow());
  const QList<int>& selected = logic_.selectedRows();
  if (selected.size() > 1) grid_->selectRows(selected);
  refreshCommands();
  grid_->setEnabled(!logic_.editing());
  panel_->setEnabled(logic_.editing());
  refreshPanel();
  filling_ = false;
}

void TfmTong2::refreshPanel() {
  for (const char* f : {"BankCode", "BankNo", "IcheMoney", "Bigo", "NapbuNo", "Gubun", "Kita", "YebuName", "IcheDate", "ResultName"}) {
    auto* e = static_cast<QLineEdit*>(fields_.value(QString::fromLatin1(f)));
    const QString v = logic_.value(QString::fromLatin1(f));
    if (e->text() != v) e->setText(v);
  }
  banks_->setCurrentIndex(logic_.bankIndex());
  funds_->setCurrentIndex(logic_.fundIndex());
  salary_->setCurrentIndex(logic_.salaryIndex());
  dateLabel_->setText(logic_.dateCaption());
}

void TfmTong2::applyFocus() {
  const QString target = logic_.focus();
  QWidget* w = target == kGridFocus ? static_cast<QWidget*>(grid_) : fields_.value(target);
  if (!w || !w->isEnabled()) return;
  w->setFocus(Qt::OtherFocusReason);
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
}

void TfmTong2::runCommand(DetailCommand command) {
  if (!logic_.isEnabled(command)) return;
  switch (command) {
    case DetailCommand::Continuous: logic_.toggleContinuous(); break;
    case DetailCommand::Insert: logic_.insert(); break;
    case DetailCommand::Edit: logic_.edit(); break;
    case DetailCommand::Delete:
      logic_.setSelectedRows(grid_->selectedRowNumbers());
      logic_.remove();
      break;
    case DetailCommand::Copy: logic_.copy(); break;
    case DetailCommand::Convert: logic_.convert(); break;
    case DetailCommand::Search: openSearch(); return;
    case DetailCommand::FailedRows: openFailedRows(); return;
    case DetailCommand::SelectAll:
      logic_.selectAll();
      filling_ = true;
      grid_->selectRows(logic_.selectedRows());
      filling_ = false;
      refreshCommands();
      return;
    case DetailCommand::BadAccount: logic_.findBadAccount(); break;
    case DetailCommand::ChangeAmount:
      logic_.setSelectedRows(grid_->selectedRowNumbers());
      logic_.changeAmount();
      break;
    case DetailCommand::Save:
      focusNextPrevChild(true);  // what is being typed is taken first
      logic_.save();
      break;
    case DetailCommand::Cancel: logic_.cancel(); break;
    case DetailCommand::Close: accept(); return;
    case DetailCommand::Sort: return;  // its menu runs it
  }
  refresh();
  applyFocus();
}

void TfmTong2::openSearch() {
  {
    TfmFindTon2 dialog(logic_, this);
    connect(&dialog, &TfmFindTon2::found, this, [this] {
      filling_ = true;
      grid_->showCurrent(logic_.currentRow());
      refreshPanel();
      filling_ = false;
    });
    if (beforeModal) beforeModal(dialog);
    dialog.exec();
  }
  logic_.clearSelection();
  refresh();
  grid_->setFocus();
}

void TfmTong2::openFailedRows() {
  {
    TfmTongMic2 dialog(logic_, this);
    if (beforeModal) beforeModal(dialog);
    dialog.exec();
  }
  // The view reads rows of its own: the screen is back on the row that was current.
  refresh();
}

void TfmTong2::done(int result) {
  if (!closed_) {
    closed_ = true;
    logic_.closing();
  }
  TfmFB_Enter::done(result);
}

}  // namespace batches
