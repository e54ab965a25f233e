/*
 * Builds the password prompt, the text viewer, the processing-history list, the folder picker and
 * the result views as widget forms over logic objects. Each constructor lays out its widgets,
 * gives them object names, and wires buttons to lambdas or to an overridden accept() that asks the
 * logic for a decision and then updates the widgets. The history list opens a text viewer for the
 * chosen entry. The result view reads its folder again after each receive callback. Every
 * constructor passes the caller's DialogContext to prepareWindow, and several keep it for messages
 * or today's date.
 */
#include "library/api/dialogs/ViewerDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "common/Messages.h"

namespace tessel::api {

namespace {

// Creates the button without a parent; the layout it is added to makes it a child of the dialog
// once that layout is installed.
QPushButton* button(const QString& caption, const QString& name) {
  auto* b = new QPushButton(caption);
  b->setObjectName(name);
  return b;
}

}  // namespace

// ---- Password ----

TdlgPassword::TdlgPassword(DialogContext& context, const QString& userId, const QByteArray& stored, QWidget* parent)
    : QDialog(parent), logic_(stored, context.messages) {
  setObjectName(QStringLiteral("Password Input"));
  prepareWindow(this, context);
  setWindowTitle(PasswordPromptLogic::title());
  auto* id = new QLineEdit(userId);
  id->setObjectName(QStringLiteral("userId"));
  id->setReadOnly(true);
  password_ = new QLineEdit;
  password_->setObjectName(QStringLiteral("password"));
  password_->setEchoMode(QLineEdit::Password);
  auto* label = new QLabel(QStringLiteral("암호(&P)"));
  // With the label as buddy, the &P mnemonic in its text moves the focus to the password field.
  label->setBuddy(password_);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(PasswordPromptLogic::prompt()), 0, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("사용자 ID")), 1, 0);
  grid->addWidget(id, 1, 1);
  grid->addWidget(label, 2, 0);
  grid->addWidget(password_, 2, 1);
  auto* box = new QDialogButtonBox;
  QPushButton* ok = box->addButton(QStringLiteral("확 인"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("ok"));
  // As default button, OK is triggered by Enter in the password field, so typing and pressing
  // Enter submits.
  ok->setDefault(true);
  box->addButton(QStringLiteral("취 소"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
  // Though connected through &QDialog::accept, the call dispatches virtually, so OK runs the
  // overriding TdlgPassword::accept and not the base version directly.
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(box);
  password_->setFocus();
}

void TdlgPassword::accept() {
  // The logic decides among three outcomes: Accepted closes with Accepted, GiveUp closes as if
  // cancelled, and TryAgain keeps the dialog open with the text selected so the next keystroke
  // replaces it.
  switch (logic_.submit(password_->text())) {
    case PasswordPromptLogic::Outcome::Accepted: QDialog::accept(); return;
    case PasswordPromptLogic::Outcome::GiveUp: reject(); return;
    case PasswordPromptLogic::Outcome::TryAgain:
      password_->selectAll();
      password_->setFocus();
      return;
  }
}

// ---- Text viewer ----

TdlgTextViewer::TdlgTextViewer(DialogContext& context, TextViewerLogic::Mode mode, const QString& file, QWidget* parent)
    : QDialog(parent), context_(context), logic_(mode, file) {
  setObjectName(QStringLiteral("TdlgTextViewer"));
  prepareWindow(this, context);
  setWindowTitle(logic_.title(QStringLiteral("오류 내역")));
  heading_ = new QLabel(logic_.heading());
  heading_->setObjectName(QStringLiteral("heading"));
  text_ = new QPlainTextEdit;
  text_->setObjectName(QStringLiteral("text"));
  text_->setReadOnly(true);
  // No wrapping and a fixed-pitch font keep each line unbroken and its characters aligned in
  // columns.
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* close = button(QStringLiteral("확 인"), QStringLiteral("ok"));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading_);
  layout->addWidget(text_, 1);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(close);
  layout->addLayout(row);
  resize(620, 420);
}

bool TdlgTextViewer::load() {
  // The logic reads the file and reports through context_.messages when there is nothing to show;
  // only on success are its lines joined with newlines into the read-only text.
  if (!logic_.load(context_.messages)) return false;
  text_->setPlainText(logic_.lines().join(u'\n'));
  return true;
}

// When nothing was loaded the dialog is never shown and Rejected is returned; otherwise the close
// button ends exec() with Accepted.
int TdlgTextViewer::run() { return load() ? exec() : QDialog::Rejected; }

void showErrorLog(DialogContext& context, const QString& resultFolder, QWidget* parent) {
  // The viewer lives on the stack for the length of the modal run, and its result is not used.
  TdlgTextViewer viewer(context, TextViewerLogic::Mode::ErrorLog, resultFolder, parent);
  viewer.run();
}

// ---- History list ----

TdlgHistoryList::TdlgHistoryList(DialogContext& context, const QString& resultFolder, QWidget* parent)
    : QDialog(parent), context_(context), logic_(resultFolder, context.messages) {
  setObjectName(QStringLiteral("TdlgHistoryList"));
  prepareWindow(this, context);
  setWindowTitle(HistoryListLogic::title());
  list_ = new QListWidget;
  list_->setObjectName(QStringLiteral("files"));
  // Several rows may be selected at once for removal, while viewing uses only the current row.
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* view = button(QStringLiteral("내역보기"), QStringLiteral("view"));
  auto* remove = button(QStringLiteral("삭 제"), QStringLiteral("remove"));
  auto* close = button(QStringLiteral("종 료"), QStringLiteral("close"));
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(view);
  buttons->addWidget(remove);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);

  connect(view, &QPushButton::clicked, this, [this] {
    // The current row counts only while it is also selected; a current row deselected by
    // Ctrl-click passes -1, and an empty path from the logic makes the click do nothing.
    const QString path = logic_.viewPath(list_->currentItem() && list_->currentItem()->isSelected() ? list_->currentRow() : -1);
    if (path.isEmpty()) return;
    TdlgTextViewer viewer(context_, TextViewerLogic::Mode::LogFile, path, this);
    viewer.run();
  });
  // A double-click first makes its item current and selected, then goes through the same path as
  // the view button.
  connect(list_, &QListWidget::itemDoubleClicked, view, &QPushButton::click);
  connect(remove, &QPushButton::clicked, this, [this] {
    QList<int> rows;
    // Rows are gathered in selection order, unsorted, and the list is rebuilt only when the logic
    // reports that something was removed.
    for (QListWidgetItem* item : list_->selectedItems()) rows << list_->row(item);
    if (logic_.remove(rows, context_.today())) refresh();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // The logic must be refreshed with today's date before the widget list is filled, since
  // refresh() only mirrors logic_.files() and logic_.current.
  logic_.refresh(context.today());
  refresh();
  resize(360, 320);
}

void TdlgHistoryList::refresh() {
  // The list is cleared and refilled; when logic_.current is negative, no row is made current.
  list_->clear();
  list_->addItems(logic_.files());
  if (logic_.current >= 0) {
    list_->setCurrentRow(logic_.current);
    list_->scrollToItem(list_->currentItem());
  }
}

// ---- Folder picker ----

TdlgFolderPicker::TdlgFolderPicker(DialogContext& context, const QString& current, QWidget* parent)
    : QDialog(parent), context_(context), logic_(current) {
  setObjectName(QStringLiteral("TdlgFolderPicker"));
  prepareWindow(this, context);
  setWindowTitle(FolderPickerLogic::title());
  current_ = new QLineEdit;
  current_->setObjectName(QStringLiteral("current"));
  model_ = new QFileSystemModel(this);
  // Only folders are listed, without the . and .. entries.
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  // An empty root path makes the model start from the top, so every drive can be browsed.
  model_->setRootPath(QString());
  tree_ = new QTreeView;
  tree_->setObjectName(QStringLiteral("tree"));
  tree_->setModel(model_);
  // Hides every column but the first, leaving only the folder names.
  for (int c = 1; c < model_->columnCount(); ++c) tree_->hideColumn(c);
  tree_->setHeaderHidden(true);
  drives_ = new QComboBox;
  drives_->setObjectName(QStringLiteral("drives"));
  drives_->addItems(logic_.drives());
  auto* box = new QDialogButtonBox;
  QPushButton* ok = box->addButton(QStringLiteral("확 인"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("ok"));
  box->addButton(QStringLiteral("취 소"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(current_);
  layout->addWidget(tree_, 1);
  layout->addWidget(drives_);
  layout->addWidget(box);

  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) { current_->setText(model_->filePath(index)); });
  connect(drives_, &QComboBox::activated, this, [this](int i) {
    const QString root = drives_->itemText(i);
    // The logic may refuse the chosen drive, reporting through the context's messages; the tree
    // then stays where it was.
    if (logic_.chooseDrive(root, context_.messages)) showFolder(root);
  });
  // The starting folder comes from the logic, built from the path passed in.
  showFolder(logic_.start());
  resize(380, 420);
}

void TdlgFolderPicker::showFolder(const QString& path) {
  // The edit field is set first; when the path is found in the model, setCurrentIndex below fires
  // currentChanged, which rewrites the field with the model's form of the path.
  current_->setText(path);
  // Keeps the drive box silent while it is set to follow the shown path.
  const QSignalBlocker block(drives_);
  drives_->setCurrentText(logic_.driveOf(path));
  const QModelIndex index = model_->index(path);
  tree_->setCurrentIndex(index);
  tree_->expand(index);
  tree_->scrollTo(index);
}

// Returns whatever the field holds, picked from the tree or typed, without surrounding whitespace.
QString TdlgFolderPicker::path() const { return current_->text().trimmed(); }

// ---- Result views ----

TdlgResultView::TdlgResultView(DialogContext& context, mailbox::ResultKind kind, const QString& resultFolder,
                               Receive receive, QWidget* parent)
    : QDialog(parent), context_(context), kind_(kind), folder_(resultFolder) {
  setObjectName(QStringLiteral("TdlgResultView"));
  prepareWindow(this, context);
  setWindowTitle(kind == mailbox::ResultKind::Delivery ? QStringLiteral("배달결과 조회") : QStringLiteral("수신결과 조회"));
  const QStringList columns = mailbox::resultColumns(kind);
  table_ = new QTableWidget(0, static_cast<int>(columns.size()));
  table_->setObjectName(QStringLiteral("list"));
  table_->setHorizontalHeaderLabels(columns);
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Column widths in the order the result columns appear.
  const int widths[] = {65, 55, 55, 70, 110, 110, 40, 80, 100};
  for (int c = 0; c < columns.size(); ++c) table_->setColumnWidth(c, widths[c]);
  summary_ = new QLabel;
  summary_->setObjectName(QStringLiteral("summary"));
  stamp_ = new QLabel;
  stamp_->setObjectName(QStringLiteral("stamp"));
  // The stamp label appears only in the delivery view.
  stamp_->setVisible(kind == mailbox::ResultKind::Delivery);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(stamp_);
  buttons->addStretch();
  // The two receive buttons exist only when a non-empty callback was given.
  if (receive) {
    auto* selected = button(QStringLiteral("선택수신"), QStringLiteral("receiveSelected"));
    auto* all = button(QStringLiteral("전체수신"), QStringLiteral("receiveAll"));
    buttons->addWidget(selected);
    buttons->addWidget(all);
    // The callback runs with selected true for the conditioned receive, false for all, and the
    // table is then read again from the folder.
    connect(selected, &QPushButton::clicked, this, [this, receive] {
      receive(kind_, true);
      reload();
    });
    connect(all, &QPushButton::clicked, this, [this, receive] {
      receive(kind_, false);
      reload();
    });
  }
  auto* close = button(QStringLiteral("닫 기"), QStringLiteral("close"));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_, 1);
  layout->addWidget(summary_);
  layout->addLayout(buttons);
  resize(820, 380);
  // The table is filled once during construction, so the view shows the current results as soon as
  // it opens.
  reload();
}

void TdlgResultView::reload() {
  const mailbox::ResultList list = mailbox::readResultList(folder_, kind_);
  // Old rows are dropped before refilling; a reported problem is shown in a message, yet any rows
  // the list holds are still displayed.
  table_->setRowCount(0);
  if (!list.problem.isEmpty()) context_.messages.information(list.problem);
  const QIcon failedIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
  int row = 0;
  for (const mailbox::ResultRow& r : list.rows) {
    table_->insertRow(row);
    const QString cells[] = {r.statusText(), r.docName, r.form, r.partner, r.sendTime, r.recvTime, r.count, r.size, r.error};
    for (int c = 0; c < 9; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      // Columns 6 and 7, the count and the size, are right-aligned; every other column is centred.
      item->setTextAlignment((c == 6 || c == 7 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter);
      // Only the status cell of a failed row gets the error icon.
      if (c == 0 && r.status == mailbox::ResultRow::Status::Failed) item->setIcon(failedIcon);
      table_->setItem(row, c, item);
    }
    ++row;
  }
  summary_->setText(list.summary());
  stamp_->setText(list.stampLabel());
}

}  // namespace tessel::api
