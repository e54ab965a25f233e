/*
 * Provides the modal consent register screen; ConsentRegister holds all state and decides what is
 * enabled. Toolbar actions, the popup menu, shortcuts and the status buttons all go through
 * runCommand. runCommand checks logic_.isEnabled, calls the logic, then calls refresh and
 * applyFocus. The grid model pulls row counts and cell texts straight from the logic, and the edit
 * panel copies values from logic_.value by field name through fields_. While the screen fills the
 * grid or selection itself, filling_ is set so that the grid's signals do not write a half-built
 * state back into the logic.
 */
#include "client/consent/forms/TfmTongRegister.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/batches/forms/BatchGrid.h"
#include "client/batches/forms/DateField.h"
#include "client/batches/forms/TfmTongMic2.h"
#include "client/consent/ConsentStatus.h"
#include "client/consent/forms/TfmFindRegister.h"
#include "common/widgets/FieldBinding.h"

namespace consent {
namespace {

// One toolbar or popup command: its caption, its tooltip, and an optional shortcut. An empty
// QKeySequence means the command has no key.
struct CommandText {
  RegisterCommand command;
  const char* caption;
  const char* hint;
  QKeySequence shortcut;
};

// Each entry becomes one QAction, keyed in actions_ by the command's integer value.
const QList<CommandText>& toolCommands() {
  static const QList<CommandText> texts{
      {RegisterCommand::Continuous, "개별입력", "개별입력 / 연속입력 전환", QKeySequence()},
      {RegisterCommand::Insert, "입 력", "신규 출금동의 자료 입력[Ctrl-I]", QKeySequence(Qt::CTRL | Qt::Key_I)},
      {RegisterCommand::Edit, "수 정", "출금동의 자료 수정[Ctrl-E]", QKeySequence(Qt::CTRL | Qt::Key_E)},
      {RegisterCommand::Delete, "삭 제", "선택한 자료 삭제[Ctrl-D]", QKeySequence(Qt::CTRL | Qt::Key_D)},
      {RegisterCommand::Import, "데이타 읽기", "엑셀 파일에서 출금동의 자료 읽기", QKeySequence()},
      {RegisterCommand::Export, "엑셀로 내보내기", "출금동의 자료를 엑셀로 내보내기", QKeySequence()},
      {RegisterCommand::Search, "검 색", "자료 검색[Ctrl-F]", QKeySequence(Qt::CTRL | Qt::Key_F)},
      {RegisterCommand::FailedRows, "불능자료", "은행이 처리하지 못한 자료 보기", QKeySequence()},
      {RegisterCommand::Save, "저 장", "입력 또는 수정한 내용 저장[Ctrl-S]", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {RegisterCommand::Cancel, "취 소", "입력 또는 수정한 내용 취소[Esc]", QKeySequence(Qt::Key_Escape)},
      {RegisterCommand::Close, "닫 기", "화면 닫기[Ctrl-F4]", QKeySequence(Qt::CTRL | Qt::Key_F4)},
  };
  return texts;
}

struct StatusButton {
  RegisterCommand command;
  const char* caption;
};
// These are laid out two per row in entry order: cancellation and registration on the first row,
// select-all and reset on the second.
const StatusButton kStatusButtons[] = {{RegisterCommand::RequestCancellation, "해지신청(해지대기)"},
                                       {RegisterCommand::RequestRegistration, "등록신청(등록대기)"},
                                       {RegisterCommand::SelectAll, "전체 선택/해제"},
                                       {RegisterCommand::ResetWaiting, "대기상태로 전환"}};

// Each entry's index is cast to RegisterOrder, so the order of this list must match that enum.
const char* const kSortCaptions[] = {"정렬 안함", "계좌번호 순으로 정렬", "상태+송신일"};

// Panel fields that refreshPanel treats as QLineEdit. Each must be created by edit or shown in
// buildPanel, or the static_cast there is invalid. BankName, Giganid and RequestDate are refreshed
// separately.
const char* const kLineFields[] = {"Bankcd", "Bankno", "NAME", "JuminNO", "NapbuNO", "Autoichedate",
                                   "Senddate", "cStatus", "cResultCD", "Receivedate"};

}  // namespace

TfmTongRegister::TfmTongRegister(ConsentRegister& logic, QWidget* parent) : TfmFB_Enter(parent), logic_(logic) {
  setObjectName(QStringLiteral("TfmTongRegister"));
  setWindowTitle(ConsentRegister::caption());
  setModal(true);
  resize(1080, 720);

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

  // The model has no data of its own: the row count and every cell are read from logic_ each time
  // the model is asked.
  model_ = new batches::BatchGridModel(ConsentRegister::columnTitles(),
                                       {[this] { return logic_.rowCount(); }, [this](int r, int c) { return logic_.cellText(r, c); },
                                        [](int) { return false; }},
                                       this);
  grid_ = new batches::BatchGrid(model_, this);
  // The widths apply to the first ten columns in this order.
  const int widths[] = {70, 90, 90, 100, 150, 110, 110, 85, 85, 160};
  for (int c = 0; c < 10; ++c) grid_->setColumnWidth(c, widths[c]);
  layout->addWidget(grid_, 1);
  selection_ = new QLabel(this);
  selection_->setObjectName(QStringLiteral("selection"));
  layout->addWidget(selection_);
  layout->addWidget(buildStatusArea());

  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->exec(grid_->viewport()->mapToGlobal(at)); });
  // The guard keeps rows that the screen shows itself, during refresh and search, from going back
  // into the logic as a user choice.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& index) {
    if (filling_ || !index.isValid()) return;
    logic_.setCurrentRow(index.row());
    refreshPanel();
    refreshCommands();
  });
  // The logic always receives the selection as the grid holds it, and the selection label is
  // rebuilt from the logic's text.
  connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (filling_) return;
    logic_.setSelectedRows(grid_->selectedRowNumbers());
    selection_->setText(logic_.selectionText());
  });

  refresh();
  grid_->setFocus();
}

TfmTongRegister::~TfmTongRegister() = default;

// Actions are created once. Their placement follows: toolbar and popup get the same QAction
// objects, so enabling one enables both.
void TfmTongRegister::buildActions() {
  for (const CommandText& t : toolCommands()) {
    QAction* a = makeAction(QString::fromUtf8(t.caption), QString::fromUtf8(t.hint), t.shortcut);
    const RegisterCommand c = t.command;
    connect(a, &QAction::triggered, this, [this, c] { runCommand(c); });
    actions_.insert(static_cast<int>(c), a);
  }
  convertMenu_ = new QMenu(QStringLiteral("자료변환"), this);
  convertMenu_->addAction(action(RegisterCommand::Import));
  convertMenu_->addAction(action(RegisterCommand::Export));
  sortMenu_ = new QMenu(QStringLiteral("정 렬"), this);
  auto* sortGroup = new QActionGroup(this);
  for (int i = 0; i < 3; ++i) {
    QAction* a = sortMenu_->addAction(QString::fromUtf8(kSortCaptions[i]));
    a->setCheckable(true);
    sortGroup->addAction(a);
    sortActions_ << a;
    // Picking an order sorts in the logic and then refills the whole screen.
    connect(a, &QAction::triggered, this, [this, i] {
      logic_.sort(static_cast<RegisterOrder>(i));
      refresh();
    });
  }
  auto add = [this](RegisterCommand c) {
    toolBar_->addAction(action(c));
    popup_->addAction(action(c));
  };
  add(RegisterCommand::Continuous);
  // Only the continuous-input toggle shows its icon next to the text; refreshCommands sets that
  // icon.
  if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(action(RegisterCommand::Continuous))))
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toolBar_->addSeparator();
  popup_->addSeparator();
  add(RegisterCommand::Insert);
  add(RegisterCommand::Edit);
  add(RegisterCommand::Delete);
  convertButton_ = addMenuButton(toolBar_, QStringLiteral("자료변환"), convertMenu_);
  popup_->addMenu(convertMenu_);
  // Ctrl-O drops the conversion menu down.
  QAction* convertKey = makeAction(QStringLiteral("자료변환"), QStringLiteral("자료변환[Ctrl-O]"), QKeySequence(Qt::CTRL | Qt::Key_O));
  // The key does nothing while import is disabled. The menu drops below the toolbar button, or at
  // the cursor when that button has no widget.
  connect(convertKey, &QAction::triggered, this, [this] {
    if (!logic_.isEnabled(RegisterCommand::Import)) return;
    QWidget* button = toolBar_->widgetForAction(convertButton_);
    convertMenu_->exec(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
  });
  toolBar_->addSeparator();
  popup_->addSeparator();
  add(RegisterCommand::Search);
  add(RegisterCommand::FailedRows);
  sortButton_ = addMenuButton(toolBar_, QStringLiteral("정 렬"), sortMenu_);
  popup_->addMenu(sortMenu_);
  toolBar_->addSeparator();
  popup_->addSeparator();
  add(RegisterCommand::Save);
  add(RegisterCommand::Cancel);
  add(RegisterCommand::Close);
}

void TfmTongRegister::buildPanel(QGroupBox* box) {
  auto* grid = new QGridLayout(box);
  auto label = [box](const QString& text) { return new QLabel(text, box); };
  // Fields given a pattern accept only what the validator allows, and input method composition is
  // switched off for them. Typed text is committed through logic_.setValue. After a bank code is
  // committed, the bank combo is moved to the logic's bank index.
  auto edit = [this, box](const QString& field, int maxLength, const QString& pattern) {
    auto* e = new QLineEdit(box);
    e->setObjectName(field);
    e->setMaxLength(maxLength);
    if (!pattern.isEmpty()) {
      e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
      e->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    fields_.insert(field, e);
    bindToLogic(e, [this, field](const QString& typed) { return logic_.setValue(field, typed); }, [this, field] {
      if (field == QLatin1String("Bankcd")) banks_->setCurrentIndex(logic_.bankIndex());
    });
    return e;
  };
  // Display-only fields: read-only, skipped by focus, and filled only by refreshPanel.
  auto shown = [this, box](const QString& field) {
    auto* e = new QLineEdit(box);
    e->setObjectName(field);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    fields_.insert(field, e);
    return e;
  };

  QLineEdit* bankCode = edit(QStringLiteral("Bankcd"), 2, QStringLiteral("[0-9]{0,2}"));
  bankCode->setFixedWidth(40);
  banks_ = new QComboBox(box);
  banks_->setObjectName(QStringLiteral("BankName"));
  banks_->setMaxVisibleItems(8);
  for (const BankNames::Bank& b : logic_.banks().banks()) banks_->addItem(b.name);
  // activated fires only on a user choice. refreshPanel then shows the bank code that the logic
  // derived from the chosen bank.
  connect(banks_, &QComboBox::activated, this, [this](int index) {
    logic_.chooseBank(index);
    refreshPanel();
  });
  fields_.insert(QStringLiteral("BankName"), banks_);
  auto* bankRow = new QHBoxLayout;
  bankRow->addWidget(bankCode);
  bankRow->addWidget(banks_, 1);

  QLineEdit* account = edit(QStringLiteral("Bankno"), 20, QStringLiteral("[0-9 -]{0,20}"));
  QLineEdit* name = edit(QStringLiteral("NAME"), 20, QString());
  institutions_ = new QComboBox(box);
  institutions_->setObjectName(QStringLiteral("Giganid"));
  // Each entry reads as the caption followed by the code in parentheses; the combo index is what
  // goes to chooseInstitution.
  for (const InstitutionEntry& e : logic_.institutions()) institutions_->addItem(e.caption + QStringLiteral("  (") + e.code + u')');
  connect(institutions_, &QComboBox::activated, this, [this](int index) { logic_.chooseInstitution(index); });
  fields_.insert(QStringLiteral("Giganid"), institutions_);
  auto* requested = new batches::DateField(box);
  requested->setObjectName(QStringLiteral("RequestDate"));
  connect(requested, &batches::DateField::edited, this,
          [this](const QString& text) { logic_.setValue(QStringLiteral("RequestDate"), text); });
  fields_.insert(QStringLiteral("RequestDate"), requested);
  QLineEdit* resident = edit(QStringLiteral("JuminNO"), 13, QStringLiteral("[0-9]{0,13}"));
  QLineEdit* payer = edit(QStringLiteral("NapbuNO"), 13, QStringLiteral("[A-Za-z0-9]{0,13}"));
  QLineEdit* day = shown(QStringLiteral("Autoichedate"));
  day->setEnabled(false);
  auto* payerNotes = new QVBoxLayout;
  for (const QString& note : {QStringLiteral("#최대 납부자번호 길이 제한"), QStringLiteral("대량출금: 13자리, 아파트 : 10자리")}) {
    auto* l = label(note);
    l->setStyleSheet(QStringLiteral("color: #b00000;"));
    payerNotes->addWidget(l);
  }

  grid->addWidget(label(QStringLiteral("은 행 명")), 0, 0);
  grid->addLayout(bankRow, 0, 1);
  grid->addWidget(label(QStringLiteral("계좌번호")), 0, 2);
  grid->addWidget(account, 0, 3);
  grid->addWidget(label(QStringLiteral("성  명")), 0, 4);
  grid->addWidget(name, 0, 5);
  grid->addWidget(label(QStringLiteral("기관업체코드")), 1, 0);
  grid->addWidget(institutions_, 1, 1);
  grid->addWidget(label(QStringLiteral("신청일자(고객)")), 1, 2);
  grid->addWidget(requested, 1, 3);
  grid->addWidget(label(QStringLiteral("주민번호")), 1, 4);
  grid->addWidget(resident, 1, 5);
  grid->addWidget(label(QStringLiteral("납부번호")), 2, 0);
  grid->addWidget(payer, 2, 1);
  grid->addLayout(payerNotes, 2, 2, 1, 2);
  grid->addWidget(label(QStringLiteral("자동납부일자")), 2, 4);
  grid->addWidget(day, 2, 5);
  grid->addWidget(label(QStringLiteral("송신일자")), 3, 0);
  grid->addWidget(shown(QStringLiteral("Senddate")), 3, 1);
  grid->addWidget(label(QStringLiteral("진행상태")), 3, 2);
  grid->addWidget(shown(QStringLiteral("cStatus")), 3, 3);
  grid->addWidget(label(QStringLiteral("수신일자")), 3, 4);
  grid->addWidget(shown(QStringLiteral("Receivedate")), 3, 5);
  grid->addWidget(label(QStringLiteral("처리결과")), 4, 0);
  grid->addWidget(shown(QStringLiteral("cResultCD")), 4, 1, 1, 5);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  grid->setColumnStretch(5, 1);
  // Enter and Tab go through the panel in reading order.
  QWidget* order[] = {bankCode, banks_, account, name, institutions_, requested->edit(), resident, payer};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

QWidget* TfmTongRegister::buildStatusArea() {
  auto* area = new QWidget(this);
  auto* row = new QHBoxLayout(area);
  row->setContentsMargins(0, 0, 0, 0);
  auto* actionsBox = new QGridLayout;
  int at = 0;
  for (const StatusButton& b : kStatusButtons) {
    auto* button = new QPushButton(QString::fromUtf8(b.caption), area);
    button->setObjectName(QString::fromUtf8(b.caption));
    button->setAutoDefault(false);
    const RegisterCommand c = b.command;
    connect(button, &QPushButton::clicked, this, [this, c] { runCommand(c); });
    buttons_.insert(static_cast<int>(c), button);
    actionsBox->addWidget(button, at / 2, at % 2);
    ++at;
  }
  row->addLayout(actionsBox);

  auto* filter = new QGroupBox(QStringLiteral("상태별 검색 ( [대기] >> [은행송신:등록,해지 중] >> [은행수신:완료,오류] )"), area);
  filter->setObjectName(QStringLiteral("statusFilter"));
  auto* radios = new QGridLayout(filter);
  statusGroup_ = new QButtonGroup(this);
  // Four radios per row, with each button's id being its status number. The all checkbox stands
  // for filter -1.
  for (int s = 0; s < kStatusCount; ++s) {
    auto* radio = new QRadioButton(statusName(s), filter);
    radio->setObjectName(QStringLiteral("status%1").arg(s));
    statusGroup_->addButton(radio, s);
    statusButtons_.insert(s, radio);
    radios->addWidget(radio, s / 4, s % 4);
  }
  connect(statusGroup_, &QButtonGroup::idClicked, this, [this](int status) { chooseFilter(status); });
  row->addWidget(filter, 1);
  all_ = new QCheckBox(area);
  all_->setObjectName(QStringLiteral("all"));
  connect(all_, &QCheckBox::clicked, this, [this] { chooseFilter(-1); });
  row->addWidget(all_);
  return area;
}

// When filtering is not allowed, refreshCounts puts the check marks back to the logic's current
// filter, which undoes the user's click.
void TfmTongRegister::chooseFilter(int status) {
  if (!logic_.isEnabled(RegisterCommand::Filter)) {
    refreshCounts();
    return;
  }
  logic_.setStatusFilter(status);
  refresh();
}

void TfmTongRegister::refreshCounts() {
  for (int s = 0; s < kStatusCount; ++s) statusButtons_.value(s)->setText(logic_.statusItemText(s));
  all_->setText(logic_.allItemText());
  const int filter = logic_.statusFilter();
  // Exclusivity is lifted while the checks are set, because an exclusive group will not let its
  // checked button be unchecked. Without this, filter -1, where no radio is checked, could not be
  // shown.
  statusGroup_->setExclusive(false);
  for (int s = 0; s < kStatusCount; ++s) statusButtons_.value(s)->setChecked(s == filter);
  statusGroup_->setExclusive(true);
  all_->setChecked(filter < 0);
}

void TfmTongRegister::refreshCommands() {
  for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
    it.value()->setEnabled(logic_.isEnabled(static_cast<RegisterCommand>(it.key())));
  for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it)
    it.value()->setEnabled(logic_.isEnabled(static_cast<RegisterCommand>(it.key())));
  QAction* toggle = action(RegisterCommand::Continuous);
  toggle->setText(logic_.continuousCaption());
  toggle->setIcon(style()->standardIcon(logic_.continuous() ? QStyle::SP_MediaSeekForward : QStyle::SP_MediaPlay));
  const bool sort = logic_.isEnabled(RegisterCommand::Sort);
  sortButton_->setEnabled(sort);
  sortMenu_->setEnabled(sort);
  convertButton_->setEnabled(logic_.isEnabled(RegisterCommand::Import));
  for (int i = 0; i < sortActions_.size(); ++i) sortActions_[i]->setChecked(static_cast<int>(logic_.order()) == i);
  // The status filter can only be changed while no row is being edited.
  const bool browse = !logic_.editing();
  for (QRadioButton* r : std::as_const(statusButtons_)) r->setEnabled(browse);
  all_->setEnabled(browse);
}

// filling_ covers the whole refill, so the signals from reload, showCurrent and selectRows are
// ignored. The grid's final selection is then handed back to the logic, so the two agree
// afterwards. A selection of one row is left to showCurrent.
void TfmTongRegister::refresh() {
  filling_ = true;
  model_->reload();
  grid_->showCurrent(logic_.currentRow());
  const QList<int>& selected = logic_.selectedRows();
  if (selected.size() > 1) grid_->selectRows(selected);
  logic_.setSelectedRows(grid_->selectedRowNumbers());
  selection_->setText(logic_.selectionText());
  refreshCommands();
  refreshCounts();
  grid_->setEnabled(!logic_.editing());
  // Grid and panel are enabled by opposite conditions: the grid only while browsing, the panel
  // only while editing.
  panel_->setEnabled(logic_.editing());
  refreshPanel();
  filling_ = false;
}

void TfmTongRegister::refreshPanel() {
  for (const char* f : kLineFields) {
    auto* e = static_cast<QLineEdit*>(fields_.value(QString::fromLatin1(f)));
    const QString v = logic_.value(QString::fromLatin1(f));
    // A field is rewritten only when its value differs, which leaves the cursor and selection of
    // an unchanged field alone.
    if (e->text() != v) e->setText(v);
  }
  auto* date = static_cast<batches::DateField*>(fields_.value(QStringLiteral("RequestDate")));
  const QString requested = logic_.value(QStringLiteral("RequestDate"));
  if (date->text() != requested) date->setText(requested);
  banks_->setCurrentIndex(logic_.bankIndex());
  institutions_->setCurrentIndex(logic_.institutionIndex());
}

void TfmTongRegister::applyFocus() {
  const QString target = logic_.focus();
  // An unknown field name gives a null widget and focus is left where it is.
  QWidget* w = target == kGridFocus ? static_cast<QWidget*>(grid_) : fields_.value(target);
  if (auto* date = qobject_cast<batches::DateField*>(w)) w = date->edit();
  if (!w || !w->isEnabled()) return;
  w->setFocus(Qt::OtherFocusReason);
  // Text in a focused line edit is selected so that typing replaces it.
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
}

// A command the logic has disabled is ignored here too, even when it arrives by shortcut.
void TfmTongRegister::runCommand(RegisterCommand command) {
  if (!logic_.isEnabled(command)) return;
  switch (command) {
    case RegisterCommand::Continuous: logic_.toggleContinuous(); break;
    case RegisterCommand::Insert: logic_.insert(); break;
    case RegisterCommand::Edit: logic_.edit(); break;
    case RegisterCommand::Delete: logic_.remove(); break;
    case RegisterCommand::Import: logic_.importWorkbook(); break;
    case RegisterCommand::Export: logic_.exportList(); break;
    case RegisterCommand::Search: openSearch(); return;
    case RegisterCommand::FailedRows: openFailedRows(); return;
    case RegisterCommand::RequestCancellation: logic_.requestCancellation(); break;
    case RegisterCommand::RequestRegistration: logic_.requestRegistration(); break;
    case RegisterCommand::ResetWaiting: logic_.resetToWaiting(); break;
    case RegisterCommand::SelectAll: {
      logic_.toggleSelectAll();
      // The grid's selection is set from the logic under filling_ so that the selectionChanged
      // handler does not write it straight back.
      filling_ = true;
      if (logic_.selectedRows().isEmpty())
        grid_->selectionModel()->clearSelection();
      else
        grid_->selectRows(logic_.selectedRows());
      selection_->setText(logic_.selectionText());
      filling_ = false;
      refreshCommands();
      return;
    }
    case RegisterCommand::Save:
      // This focus move has to come before save, so that the value still being typed reaches the
      // logic first.
      focusNextPrevChild(true);  // what is being typed is taken first
      logic_.save();
      break;
    case RegisterCommand::Cancel: logic_.cancel(); break;
    // Closing goes through done, which tells the logic once.
    case RegisterCommand::Close: accept(); return;
    case RegisterCommand::Sort:
    case RegisterCommand::Filter: return;  // their menus and buttons run them
  }
  refresh();
  applyFocus();
}

// The dialog is destroyed at the end of the inner block, before the selection is cleared and the
// screen refilled.
void TfmTongRegister::openSearch() {
  {
    TfmFindRegister dialog(logic_, this);
    connect(&dialog, &TfmFindRegister::found, this, [this] {
      filling_ = true;
      grid_->showCurrent(logic_.currentRow());
      refreshPanel();
      filling_ = false;
    });
    // beforeModal, when set, receives each dialog just before it runs.
    if (beforeModal) beforeModal(dialog);
    dialog.exec();
  }
  logic_.clearSelection();
  refresh();
  grid_->setFocus();
}

void TfmTongRegister::openFailedRows() {
  {
    batches::FailedRowsView view;
    // requested is filled from the count of all register rows.
    view.requested = logic_.counts().all;
    view.titles = ConsentRegister::failedRowsTitles();
    view.rows = logic_.failedRows();
    // Cells are formatted by the logic over the row set that the view holds.
    view.cell = [this](batches::RowSet& rows, int r, int c) { return logic_.failedRowsCell(rows, r, c); };
    view.widths = {70, 100, 150, 100, 110};
    batches::TfmTongMic2 dialog(std::move(view), this);
    dialog.setWindowTitle(QStringLiteral("출금동의 불능 자료 내역"));
    if (beforeModal) beforeModal(dialog);
    dialog.exec();
  }
  refresh();
}

// closed_ makes sure logic_.closing() runs once, however many times done is reached.
void TfmTongRegister::done(int result) {
  if (!closed_) {
    closed_ = true;
    logic_.closing();
  }
  TfmFB_Enter::done(result);
}

}  // namespace consent
