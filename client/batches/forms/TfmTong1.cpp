#include "client/batches/forms/TfmTong1.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProxyStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/batches/forms/BatchGrid.h"
#include "client/batches/forms/DateField.h"
#include "client/batches/forms/TfmFindTon1.h"
#include "client/batches/forms/TfmPrintOption.h"
#include "client/batches/forms/TfmTong2.h"
#include "client/batches/forms/TfmTong3.h"
#include "common/Messages.h"

namespace batches {
namespace {

// Masked fields show "*" for every character, whatever the platform's style would draw.
class AsteriskStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return u'*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

struct CommandText {
  HeaderCommand command;
  const char* caption;
  const char* hint;
  QKeySequence shortcut;
};

const QList<CommandText>& commandTexts() {
  static const QList<CommandText> texts{
      {HeaderCommand::Insert, "입 력", "신규 이용기관정보 입력[Ctrl-I]", QKeySequence(Qt::CTRL | Qt::Key_I)},
      {HeaderCommand::Edit, "수 정", "이용기관정보 수정[Ctrl-E]", QKeySequence(Qt::CTRL | Qt::Key_E)},
      {HeaderCommand::Delete, "삭 제", "선택한 자료와 이체자료 삭제[Ctrl-D]", QKeySequence(Qt::CTRL | Qt::Key_D)},
      {HeaderCommand::CopyAll, "전 체 자 료", "이체자료 전체 복사[Ctrl-T]", QKeySequence(Qt::CTRL | Qt::Key_T)},
      {HeaderCommand::CopyFailed, "불 능 자 료", "이체 불능 자료만 복사[Ctrl-Y]", QKeySequence(Qt::CTRL | Qt::Key_Y)},
      {HeaderCommand::Details, "이체자료", "이체자료 입력 및 조회[Ctrl-Enter]", QKeySequence(Qt::CTRL | Qt::Key_Return)},
      {HeaderCommand::Search, "검 색", "자료 검색[Ctrl-F]", QKeySequence(Qt::CTRL | Qt::Key_F)},
      {HeaderCommand::Results, "결과보기", "처리 결과 보기", QKeySequence()},
      {HeaderCommand::Print, "출 력", "이체자료 출력[Ctrl-P]", QKeySequence(Qt::CTRL | Qt::Key_P)},
      {HeaderCommand::PrintList, "목록 출력", "이용기관정보 목록 출력", QKeySequence()},
      {HeaderCommand::Save, "저 장", "입력 또는 수정한 내용 저장[Ctrl-S]", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {HeaderCommand::Cancel, "취 소", "입력 또는 수정한 내용 취소[Esc]", QKeySequence(Qt::Key_Escape)},
      {HeaderCommand::Close, "닫 기", "화면 닫기[Ctrl-F4]", QKeySequence(Qt::CTRL | Qt::Key_F4)},
  };
  return texts;
}

const char* const kSortCaptions[] = {"정렬 안함", "기관코드 순으로 정렬", "이체일자 순으로 정렬", "송신일자 순으로 정렬",
                                     "자료상태 순으로 정렬"};

}  // namespace

TfmTong1::TfmTong1(std::unique_ptr<DepositHeaders> logic, DetailConversion conversion, QWidget* parent)
    : TfmFB_Enter(parent), logic_(std::move(logic)), conversion_(std::move(conversion)) {
  setObjectName(QStringLiteral("TfmTong1"));
  setWindowTitle(DepositHeaders::kCaption);
  setWindowFlags(Qt::Widget);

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

  model_ = new BatchGridModel(DepositHeaders::columnTitles(),
                              {[this] { return logic_->rowCount(); }, [this](int r, int c) { return logic_->cellText(r, c); },
                               [this](int c) { return logic_->cellRightAligned(c); }},
                              this);
  grid_ = new BatchGrid(model_, this);
  const int widths[] = {110, 80, 130, 100, 100, 100, 100};
  for (int c = 0; c < 7; ++c) grid_->setColumnWidth(c, widths[c]);
  layout->addWidget(grid_, 1);
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->exec(grid_->viewport()->mapToGlobal(at)); });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& index) {
    if (filling_ || !index.isValid()) return;
    logic_->setCurrentRow(index.row());
    refreshPanel();
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
      it.value()->setEnabled(logic_->isEnabled(static_cast<HeaderCommand>(it.key())));
  });
  connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!filling_) logic_->setSelectedRows(grid_->selectedRowNumbers());
  });
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { toggleRow(index.row()); });
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { popup_->exec(mapToGlobal(at)); });

  refresh();
  grid_->setFocus();
}

TfmTong1::~TfmTong1() = default;

void TfmTong1::buildActions() {
  for (const CommandText& t : commandTexts()) {
    QAction* a = makeAction(QString::fromUtf8(t.caption), QString::fromUtf8(t.hint), t.shortcut);
    const HeaderCommand c = t.command;
    connect(a, &QAction::triggered, this, [this, c] { runCommand(c); });
    actions_.insert(static_cast<int>(c), a);
  }
  // Inside the main window its menu entry "닫기" owns Ctrl+F4 and closes this screen the same
  // way; a second Ctrl+F4 here would make the key ambiguous and do nothing.
  action(HeaderCommand::Close)->setShortcut(QKeySequence());
  copyMenu_ = new QMenu(QStringLiteral("복 사"), this);
  copyMenu_->addAction(action(HeaderCommand::CopyAll));
  copyMenu_->addAction(action(HeaderCommand::CopyFailed));

  sortMenu_ = new QMenu(QStringLiteral("정 렬"), this);
  auto* sortGroup = new QActionGroup(this);
  for (int i = 0; i < 5; ++i) {
    QAction* a = sortMenu_->addAction(QString::fromUtf8(kSortCaptions[i]));
    a->setCheckable(true);
    sortGroup->addAction(a);
    sortActions_ << a;
    connect(a, &QAction::triggered, this, [this, i] {
      logic_->sort(static_cast<HeaderOrder>(i));
      refresh();
    });
  }

  groupMenu_ = new QMenu(QStringLiteral("그 룹"), this);
  buildGroupMenu();
  QAction* groupKey = makeAction(QStringLiteral("그 룹"), QString(), QKeySequence(Qt::CTRL | Qt::Key_G));
  connect(groupKey, &QAction::triggered, this, [this] {
    if (!logic_->isEnabled(HeaderCommand::Group)) return;
    QWidget* button = toolBar_->widgetForAction(groupButton_);
    groupMenu_->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
  });

  auto add = [this](HeaderCommand c) {
    toolBar_->addAction(action(c));
    popup_->addAction(action(c));
  };
  add(HeaderCommand::Insert);
  add(HeaderCommand::Edit);
  add(HeaderCommand::Delete);
  copyButton_ = addMenuButton(toolBar_, QStringLiteral("복 사"), copyMenu_);
  popup_->addMenu(copyMenu_);
  toolBar_->addSeparator();
  popup_->addSeparator();
  add(HeaderCommand::Details);
  add(HeaderCommand::Search);
  sortButton_ = addMenuButton(toolBar_, QStringLiteral("정 렬"), sortMenu_);
  popup_->addMenu(sortMenu_);
  add(HeaderCommand::Results);
  add(HeaderCommand::Print);
  groupButton_ = addMenuButton(toolBar_, QStringLiteral("그 룹"), groupMenu_);
  popup_->addMenu(groupMenu_);
  add(HeaderCommand::PrintList);
  toolBar_->addSeparator();
  popup_->addSeparator();
  add(HeaderCommand::Save);
  add(HeaderCommand::Cancel);
  toolBar_->addSeparator();
  popup_->addSeparator();
  add(HeaderCommand::Close);
}

void TfmTong1::buildGroupMenu() {
  groupMenu_->clear();
  if (logic_->templates().isEmpty()) {
    QAction* none = groupMenu_->addAction(QStringLiteral("없 음"));
    none->setEnabled(false);
    return;
  }
  for (const TemplateItem& t : logic_->templates()) {
    QString caption = t.caption;
    caption.replace(u'\b', u'\t');  // the menu shows what follows a tab at its right edge
    const qint64 id = t.id;
    connect(groupMenu_->addAction(caption), &QAction::triggered, this, [this, id] {
      withScreenDisabled([this, id] { logic_->copyTemplate(id); });
      refresh();
      applyFocus();
    });
  }
}

void TfmTong1::buildPanel(QGroupBox* box) {
  auto* grid = new QGridLayout(box);
  auto label = [box](const QString& text) { return new QLabel(text, box); };
  institution_ = new QComboBox(box);
  institution_->setObjectName(QStringLiteral("GiganID10"));
  institution_->setMaxVisibleItems(4);
  for (const Institution& i : logic_->institutions()) institution_->addItem(i.name);
  institution_->setMinimumWidth(220);
  connect(institution_, &QComboBox::activated, this, [this](int index) {
    logic_->chooseInstitution(index);
    refreshPanel();
  });
  fields_.insert(QStringLiteral("GiganID10"), institution_);

  auto* code = new QLineEdit(box);
  code->setObjectName(QStringLiteral("code"));
  code->setReadOnly(true);
  code->setFocusPolicy(Qt::NoFocus);
  fields_.insert(QStringLiteral("code"), code);

  auto* password = new QLineEdit(box);
  password->setObjectName(QStringLiteral("Pass"));
  password->setEchoMode(QLineEdit::Password);
  auto* style = new AsteriskStyle;
  style->setParent(password);
  password->setStyle(style);
  password->setMaxLength(8);
  password->setAttribute(Qt::WA_InputMethodEnabled, false);  // Latin input
  fields_.insert(QStringLiteral("Pass"), password);

  auto* account = new QLineEdit(box);
  account->setObjectName(QStringLiteral("MoBankNoTxt"));
  account->setReadOnly(true);
  account->setFocusPolicy(Qt::NoFocus);
  fields_.insert(QStringLiteral("MoBankNoTxt"), account);

  auto* date = new DateField(box);
  date->setObjectName(QStringLiteral("IcheDate"));
  fields_.insert(QStringLiteral("IcheDate"), date);
  connect(date, &DateField::edited, this, [this](const QString& text) { logic_->setValue(QStringLiteral("IcheDate"), text); });

  auto* comment = new QLineEdit(box);
  comment->setObjectName(QStringLiteral("Comment"));
  fields_.insert(QStringLiteral("Comment"), comment);

  for (QLineEdit* edit : {password, comment}) {
    const QString field = edit->objectName();
    connect(edit, &QLineEdit::textEdited, this, [this, edit, field](const QString& typed) {
      const QString kept = logic_->setValue(field, typed);
      if (kept != typed) {
        const int cursor = edit->cursorPosition() - static_cast<int>(typed.size() - kept.size());
        edit->setText(kept);
        edit->setCursorPosition(std::max(0, cursor));
      }
    });
  }

  grid->addWidget(label(QStringLiteral("기관업체명")), 0, 0);
  grid->addWidget(institution_, 0, 1);
  grid->addWidget(label(QStringLiteral("기관코드")), 0, 2);
  grid->addWidget(code, 0, 3);
  grid->addWidget(label(QStringLiteral("기관비밀번호")), 0, 4);
  grid->addWidget(password, 0, 5);
  grid->addWidget(label(QStringLiteral("모계좌번호")), 1, 0);
  grid->addWidget(account, 1, 1);
  grid->addWidget(label(QStringLiteral("이체일자")), 1, 2);
  grid->addWidget(date, 1, 3);
  grid->addWidget(label(QStringLiteral("비    고")), 1, 4);
  grid->addWidget(comment, 1, 5);
  grid->setColumnStretch(5, 1);
}

void TfmTong1::refresh() {
  filling_ = true;
  model_->reload();
  grid_->showCurrent(logic_->currentRow());
  for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
    it.value()->setEnabled(logic_->isEnabled(static_cast<HeaderCommand>(it.key())));
  const bool copy = logic_->isEnabled(HeaderCommand::CopyAll);
  copyButton_->setEnabled(copy);
  copyMenu_->setEnabled(copy);
  const bool sort = logic_->isEnabled(HeaderCommand::Sort);
  sortButton_->setEnabled(sort);
  sortMenu_->setEnabled(sort);
  for (int i = 0; i < sortActions_.size(); ++i) sortActions_[i]->setChecked(static_cast<int>(logic_->order()) == i);
  const bool group = logic_->isEnabled(HeaderCommand::Group);
  groupButton_->setEnabled(group);
  groupMenu_->setEnabled(group);
  grid_->setEnabled(!logic_->editing());
  panel_->setEnabled(logic_->editing());
  refreshPanel();
  filling_ = false;
}

void TfmTong1::refreshPanel() {
  const int index = logic_->institutionIndex();
  if (institution_->currentIndex() != index) institution_->setCurrentIndex(index);
  static_cast<QLineEdit*>(fields_.value(QStringLiteral("code")))->setText(logic_->value(QStringLiteral("GiganID10")));
  for (const char* f : {"Pass", "MoBankNoTxt", "Comment"}) {
    auto* edit = static_cast<QLineEdit*>(fields_.value(QString::fromLatin1(f)));
    const QString v = logic_->value(QString::fromLatin1(f));
    if (edit->text() != v) edit->setText(v);
  }
  static_cast<DateField*>(fields_.value(QStringLiteral("IcheDate")))->setText(logic_->value(QStringLiteral("IcheDate")));
}

void TfmTong1::applyFocus() {
  const QString target = logic_->focus();
  QWidget* w = target == kGridFocus ? static_cast<QWidget*>(grid_) : fields_.value(target);
  if (!w || !w->isEnabled()) return;
  w->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
  if (auto* date = qobject_cast<DateField*>(w)) date->edit()->selectAll();
}

void TfmTong1::withScreenDisabled(const std::function<void()>& work) {
  grid_->setEnabled(false);
  toolBar_->setEnabled(false);
  work();
  toolBar_->setEnabled(true);
  grid_->setEnabled(true);
}

void TfmTong1::runCommand(HeaderCommand command) {
  if (!logic_->isEnabled(command)) return;
  switch (command) {
    case HeaderCommand::Insert: logic_->insert(); break;
    case HeaderCommand::Edit: logic_->edit(); break;
    case HeaderCommand::Delete:
      logic_->setSelectedRows(grid_->selectedRowNumbers());
      withScreenDisabled([this] { logic_->removeSelected(); });
      break;
    case HeaderCommand::CopyAll:
    case HeaderCommand::CopyFailed:
      withScreenDisabled([this, command] { logic_->copy(command == HeaderCommand::CopyFailed); });
      break;
    case HeaderCommand::Details: openDetails(); return;
    case HeaderCommand::Search: openSearch(); return;
    case HeaderCommand::Results: openResults(); return;
    case HeaderCommand::Print: openPrint(); return;
    case HeaderCommand::PrintList: logic_->printList(); break;
    case HeaderCommand::Save:
      focusNextPrevChild(true);  // what is being typed is taken first
      logic_->save();
      break;
    case HeaderCommand::Cancel: logic_->cancel(); break;
    case HeaderCommand::Close: requestWorkScreenClose(this); return;
    case HeaderCommand::Sort:
    case HeaderCommand::Group: return;  // their menus run them
  }
  refresh();
  applyFocus();
}

void TfmTong1::toggleRow(int row) {
  if (logic_->toggle(row)) refresh();
}

void TfmTong1::openDetails() {
  const std::optional<DetailOpening> opening = logic_->details();
  refresh();
  if (!opening) {
    applyFocus();
    return;
  }
  DepositDetails details(logic_->context(), *opening, logic_->detailOrder(), conversion_);
  if (const db::Status s = details.open(); !s) {
    logic_->context().messages.error(s.message);
    return;
  }
  {
    TfmTong2 form(details, this);
    if (beforeModal) beforeModal(form);
    form.exec();
  }
  logic_->setDetailOrder(details.order());
  logic_->detailsClosed(opening->headerId);
  refresh();
  grid_->setFocus();
}

void TfmTong1::openSearch() {
  toolBar_->setEnabled(false);
  {
    TfmFindTon1 dialog(*logic_, this);
    connect(&dialog, &TfmFindTon1::found, this, [this] {
      filling_ = true;
      grid_->showCurrent(logic_->currentRow());
      refreshPanel();
      filling_ = false;
    });
    if (beforeModal) beforeModal(dialog);
    dialog.exec();
  }
  toolBar_->setEnabled(true);
  logic_->clearSelection();
  refresh();
  grid_->setFocus();
}

void TfmTong1::openResults() {
  const std::optional<ResultSummary> summary = logic_->results();
  if (!summary) return;
  TfmTong3 dialog(*summary, this);
  if (beforeModal) beforeModal(dialog);
  dialog.exec();
}

void TfmTong1::openPrint() {
  TfmPrintOption dialog(logic_->printOption(), logic_->printerAvailable(), logic_->context().choosers, this);
  if (beforeModal) beforeModal(dialog);
  if (dialog.exec() != QDialog::Accepted) return;
  logic_->print();
  refresh();
}

bool TfmTong1::closeQuery() {
  logic_->closing();
  return true;
}

}  // namespace batches
