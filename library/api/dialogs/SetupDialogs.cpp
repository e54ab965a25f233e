/*
 * Builds the widgets of the library's setup dialogs over logic objects that hold the values, the
 * checks and the messages. Each dialog reads its starting values from its logic and writes edits
 * back into it, on signals or in accept. QDialog::accept runs only when the logic's accept
 * succeeds; otherwise the logic names a field and the dialog focuses it. The environment dialog
 * opens the connection dialog for the chosen access type and the header dialog, and the PPP dialog
 * opens the modem device and LAN dialogs, all sharing one DialogContext. Object names give each
 * control a fixed name.
 */
#include "library/api/dialogs/SetupDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include "library/api/dialogs/ViewerDialogs.h"
#include "library/config/Passwords.h"
#include "platform/serial/SerialPort.h"

namespace tessel::api {

namespace {

// 확인 and 취소 under every setup dialog.
QDialogButtonBox* okCancel(QDialog* dialog) {
  // The buttons belong to the box and the box to the dialog, so the dialog owns them. 확인 is the
  // default button, so Enter accepts. The names ok and cancel let a dialog find them later, as the
  // modem device dialog does.
  auto* box = new QDialogButtonBox(dialog);
  QPushButton* ok = box->addButton(QStringLiteral("확 인"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  box->addButton(QStringLiteral("취 소"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
  QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return box;
}

// A maxLength of zero or less keeps the widget's own limit.
QLineEdit* edit(const QString& name, int maxLength = 0) {
  auto* e = new QLineEdit;
  e->setObjectName(name);
  if (maxLength > 0) e->setMaxLength(maxLength);
  return e;
}

QPushButton* button(const QString& caption, const QString& name) {
  auto* b = new QPushButton(caption);
  b->setObjectName(name);
  return b;
}

QComboBox* combo(const QStringList& items, const QString& name) {
  auto* c = new QComboBox;
  c->setObjectName(name);
  c->addItems(items);
  return c;
}

// Shows `value` in a fixed list, adding it when the list does not hold it.
void select(QComboBox* c, const QString& value) {
  // A missing text is appended and chosen: items {A,B} with value C become {A,B,C} at index 2. An
  // empty value that is not found selects index 0.
  int i = c->findText(value);
  if (i < 0 && !value.isEmpty()) {
    c->addItem(value);
    i = c->count() - 1;
  }
  c->setCurrentIndex(std::max(i, 0));
}

}  // namespace

// ---- User environment ----

TdlgEnvSetup::TdlgEnvSetup(DialogContext& context, QWidget* parent)
    : QDialog(parent), context_(context), logic_(context.app, context.messages, context.topMost) {
  // logic_ is built in the initializer list, so every widget below starts from the stored
  // settings.
  setObjectName(QStringLiteral("TdlgEnvSetup"));
  prepareWindow(this, context);
  setWindowTitle(EnvSetupLogic::title());

  auto* user = new QGroupBox(QStringLiteral("사용자 정보"));
  auto* userForm = new QFormLayout(user);
  loginId_ = edit(QStringLiteral("loginId"), 10);
  loginId_->setText(logic_.settings().loginId);
  password_ = edit(QStringLiteral("password"), kPasswordMax);
  password_->setEchoMode(QLineEdit::Password);
  // Only printable ASCII, space through tilde, can be typed into the password.
  password_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x20-\\x7E]*")), password_));
  password_->setText(logic_.passwordText());
  userForm->addRow(QStringLiteral("사용자 ID"), loginId_);
  userForm->addRow(QStringLiteral("비밀번호"), password_);
  // The logic may reshape the typed ID, so the edit shows the logic's version. The cursor is saved
  // and put back because setText would otherwise move it to the end on every keystroke.
  connect(loginId_, &QLineEdit::textEdited, this, [this](const QString& t) {
    const int pos = loginId_->cursorPosition();
    logic_.setLoginId(t);
    loginId_->setText(logic_.settings().loginId);
    loginId_->setCursorPosition(pos);
  });

  auto* access = new QGroupBox(QStringLiteral("접속방법"));
  auto* accessGrid = new QGridLayout(access);
  type_ = new QButtonGroup(this);
  const char* types[] = {"인터넷접속", "PPP접속", "모뎀접속"};
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(types[i]));
    r->setObjectName(QStringLiteral("type%1").arg(i));
    // Button ids 0 to 2 are passed to setComType on a click, and comType picks the checked button
    // by the same id.
    type_->addButton(r, i);
    accessGrid->addWidget(r, 0, i);
  }
  type_->button(logic_.comType())->setChecked(true);
  QPushButton* setup = button(QStringLiteral("설 정"), QStringLiteral("connectionSetup"));
  accessGrid->addWidget(setup, 0, 3);
  connection_ = edit(QStringLiteral("connection"));
  connection_->setReadOnly(true);
  accessGrid->addWidget(connection_, 1, 0, 1, 4);
  connect(type_, &QButtonGroup::idClicked, this, [this](int id) {
    logic_.setComType(id);
    refresh();
  });
  connect(setup, &QPushButton::clicked, this, &TdlgEnvSetup::connectionSetup);

  auto* dirs = new QGroupBox(QStringLiteral("디렉토리"));
  auto* dirGrid = new QGridLayout(dirs);
  const char* dirNames[] = {"송신 디렉토리", "수신 디렉토리", "결과 디렉토리", "스크립트 디렉토리"};
  const char* dirIds[] = {"sendDir", "recvDir", "resultDir", "scriptDir"};
  const QString values[] = {logic_.settings().sendDir, logic_.settings().recvDir, logic_.settings().resultDir,
                            logic_.settings().scriptDir};
  // Each 검색 button captures its own edit, so one chooseFolder serves all four folders.
  for (int i = 0; i < 4; ++i) {
    folders_[i] = edit(QString::fromLatin1(dirIds[i]));
    folders_[i]->setText(values[i]);
    folders_[i]->setMinimumWidth(260);
    QPushButton* find = button(QStringLiteral("검 색"), QString::fromLatin1(dirIds[i]) + QStringLiteral("Find"));
    dirGrid->addWidget(new QLabel(QString::fromUtf8(dirNames[i])), i, 0);
    dirGrid->addWidget(folders_[i], i, 1);
    dirGrid->addWidget(find, i, 2);
    QLineEdit* target = folders_[i];
    connect(find, &QPushButton::clicked, this, [this, target] { chooseFolder(target); });
  }

  auto* opts = new QGroupBox(QStringLiteral("옵 션"));
  auto* optGrid = new QGridLayout(opts);
  headerSetup_ = button(QStringLiteral("설정"), QStringLiteral("headerSetup"));
  // Options are placed three per row in enum order, except TryModem, which spans row 4. Each
  // toggle goes to the logic and then to refresh, because one option can change another's
  // visibility, enabled state or check.
  for (int i = 0; i < kOptionCount; ++i) {
    const Option o = static_cast<Option>(i);
    options_[i] = new QCheckBox(optionCaption(o));
    options_[i]->setObjectName(optionValueName(o));
    options_[i]->setChecked(logic_.settings().option(o));
    if (o == Option::TryModem) optGrid->addWidget(options_[i], 4, 0, 1, 3);
    else optGrid->addWidget(options_[i], i / 3, i % 3);
    connect(options_[i], &QCheckBox::toggled, this, [this, o](bool on) {
      logic_.setOption(o, on);
      refresh();
    });
  }
  // 설정 beside 헤더생성.
  auto* headerRow = new QHBoxLayout;
  // The header checkbox is lifted from its cell and put back into the same cell, inside a row that
  // also holds its 설정 button.
  optGrid->removeWidget(options_[static_cast<int>(Option::Header)]);
  headerRow->addWidget(options_[static_cast<int>(Option::Header)]);
  headerRow->addWidget(headerSetup_);
  headerRow->addStretch();
  optGrid->addLayout(headerRow, static_cast<int>(Option::Header) / 3, static_cast<int>(Option::Header) % 3);
  connect(headerSetup_, &QPushButton::clicked, this, &TdlgEnvSetup::headerSetup);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(user);
  layout->addWidget(access);
  layout->addWidget(dirs);
  layout->addWidget(opts);
  layout->addWidget(okCancel(this));
  // This first refresh applies visibility and enabled states before the dialog is shown.
  refresh();
}

void TdlgEnvSetup::refresh() {
  // Rebuilds every dependent part from the logic, so the widgets never hold state of their own
  // here.
  connection_->setText(logic_.connectionLine());
  for (int i = 0; i < kOptionCount; ++i) {
    const Option o = static_cast<Option>(i);
    options_[i]->setVisible(logic_.optionVisible(o));
    options_[i]->setEnabled(logic_.optionEnabled(o));
    // Signals are blocked while re-checking, so toggled does not call setOption and refresh again
    // in a loop.
    const QSignalBlocker block(options_[i]);
    options_[i]->setChecked(logic_.settings().option(o));
  }
  headerSetup_->setEnabled(logic_.headerSetupEnabled());
}

// The child dialog follows the logic's current type, and any type other than Internet or PPP opens
// the modem dialog. The refresh afterwards shows a connection line the child may have changed.
void TdlgEnvSetup::connectionSetup() {
  std::unique_ptr<QDialog> dialog;
  switch (logic_.comType()) {
    case comm::Internet: dialog = std::make_unique<TdlgLanSetup>(context_, this); break;
    case comm::Ppp: dialog = std::make_unique<TdlgPppSetup>(context_, this); break;
    default: dialog = std::make_unique<TdlgModemSetup>(context_, this); break;
  }
  dialog->exec();
  refresh();
}

void TdlgEnvSetup::headerSetup() {
  TdlgHeaderSetup dialog(context_, this);
  dialog.exec();
}

void TdlgEnvSetup::chooseFolder(QLineEdit* target) {
  // The picker starts at the edit's current text; a cancelled pick leaves the edit unchanged.
  TdlgFolderPicker picker(context_, target->text(), this);
  if (picker.exec() == QDialog::Accepted) target->setText(picker.path());
}

// The ID, password and folders have no change handlers, so they reach the logic only here. Folders
// are trimmed, so surrounding spaces are dropped before the check.
void TdlgEnvSetup::accept() {
  logic_.setLoginId(loginId_->text());
  logic_.setPassword(password_->text());
  logic_.settings().sendDir = folders_[0]->text().trimmed();
  logic_.settings().recvDir = folders_[1]->text().trimmed();
  logic_.settings().resultDir = folders_[2]->text().trimmed();
  logic_.settings().scriptDir = folders_[3]->text().trimmed();
  EnvSetupLogic::Field focus = EnvSetupLogic::Field::None;
  if (logic_.accept(&focus)) {
    QDialog::accept();
    return;
  }
  // A failed accept keeps the dialog open. The named folder gets focus; None focuses the header
  // option, and any other field leaves focus where it is.
  switch (focus) {
    case EnvSetupLogic::Field::SendDir: folders_[0]->setFocus(); break;
    case EnvSetupLogic::Field::RecvDir: folders_[1]->setFocus(); break;
    case EnvSetupLogic::Field::ResultDir: folders_[2]->setFocus(); break;
    case EnvSetupLogic::Field::None: options_[static_cast<int>(Option::Header)]->setFocus(); break;
    default: break;
  }
}

// ---- LAN ----

TdlgLanSetup::TdlgLanSetup(DialogContext& context, QWidget* parent) : QDialog(parent), logic_(context.app, context.messages) {
  setObjectName(QStringLiteral("TdlgLanSetup"));
  prepareWindow(this, context);
  setWindowTitle(LanSetupLogic::title());
  // The combo's index is the logic's entry; choosing another entry or pressing 기본값 changes the
  // logic's values, which showValues copies into the edits.
  entry_ = combo(logic_.entries(), QStringLiteral("entry"));
  entry_->setCurrentIndex(logic_.entry());
  address_ = edit(QStringLiteral("address"), 64);
  port_ = edit(QStringLiteral("port"), 5);
  // The port and time-out edits take digits only, up to 5 and 4 characters; the widgets do not
  // check ranges.
  port_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), port_));
  timeout_ = edit(QStringLiteral("timeout"), 4);
  timeout_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), timeout_));
  QPushButton* factory = button(QStringLiteral("기본값"), QStringLiteral("factory"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("호스트"), entry_);
  form->addRow(QStringLiteral("서버주소"), address_);
  form->addRow(QStringLiteral("포트"), port_);
  auto* timeoutRow = new QHBoxLayout;
  timeoutRow->addWidget(timeout_);
  timeoutRow->addWidget(new QLabel(QStringLiteral("초")));
  timeoutRow->addStretch();
  form->addRow(QStringLiteral("대기시간"), timeoutRow);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(factory);
  buttons->addWidget(okCancel(this));
  layout->addLayout(buttons);

  // The edits are not saved before switching, so unaccepted typing for the previous entry is
  // replaced by the new entry's values.
  connect(entry_, &QComboBox::currentIndexChanged, this, [this](int i) {
    logic_.selectEntry(i);
    showValues();
  });
  connect(factory, &QPushButton::clicked, this, [this] {
    logic_.restoreFactory();
    showValues();
  });
  showValues();
}

void TdlgLanSetup::showValues() {
  address_->setText(logic_.address);
  port_->setText(logic_.port);
  timeout_->setText(logic_.timeout);
}

void TdlgLanSetup::accept() {
  // The edits are written into the logic's public fields just before its accept, which then sees
  // exactly what is on screen.
  logic_.address = address_->text();
  logic_.port = port_->text();
  logic_.timeout = timeout_->text();
  LanSetupLogic::Field focus = LanSetupLogic::Field::None;
  if (logic_.accept(&focus)) return QDialog::accept();
  if (focus == LanSetupLogic::Field::Port) port_->setFocus();
  if (focus == LanSetupLogic::Field::Timeout) timeout_->setFocus();
  if (focus == LanSetupLogic::Field::Address) address_->setFocus();
}

// ---- PPP ----

TdlgPppSetup::TdlgPppSetup(DialogContext& context, QWidget* parent)
    : QDialog(parent), context_(context), logic_(context.app, context.messages, context.dialup) {
  setObjectName(QStringLiteral("TdlgPppSetup"));
  prepareWindow(this, context);
  setWindowTitle(PppSetupLogic::title());
  script_ = combo(logic_.scriptEntries(), QStringLiteral("script"));
  // script_ and host_ list the same entries with separate indices. A script change refreshes the
  // number and the hidden values, a host change the hidden values only.
  script_->setCurrentIndex(logic_.scriptEntry());
  modem_ = button(QStringLiteral("모뎀셋팅"), QStringLiteral("modemDevice"));
  modem_->setEnabled(logic_.modemSetupEnabled());
  number_ = edit(QStringLiteral("number"), 20);
  // The dial number takes digits only, up to 20.
  number_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), number_));
  number_->setText(logic_.number());
  host_ = combo(logic_.scriptEntries(), QStringLiteral("host"));
  host_->setCurrentIndex(logic_.hostEntry());
  QPushButton* hostSetup = button(QStringLiteral("설 정"), QStringLiteral("hostSetup"));
  // The credentials are kept, not edited: hidden and disabled, they carry the stored values.
  const char* hiddenNames[] = {"pppId", "pppPassword", "hostId"};
  for (int i = 0; i < 3; ++i) {
    hidden_[i] = edit(QString::fromLatin1(hiddenNames[i]));
    hidden_[i]->setVisible(false);
    hidden_[i]->setEnabled(false);
  }
  // showHidden is copied into both lambdas below, so the hidden edits follow every selection.
  auto showHidden = [this] {
    hidden_[0]->setText(logic_.storedId);
    hidden_[1]->setText(logic_.storedPassword);
    hidden_[2]->setText(logic_.hostId);
  };
  showHidden();

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("스크립트")), 0, 0);
  grid->addWidget(script_, 0, 1);
  grid->addWidget(modem_, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("접속번호")), 1, 0);
  grid->addWidget(number_, 1, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("호스트")), 2, 0);
  grid->addWidget(host_, 2, 1);
  grid->addWidget(hostSetup, 2, 2);
  // All three hidden edits share one cell; a hidden widget takes no room in the layout.
  for (QLineEdit* h : hidden_) grid->addWidget(h, 3, 0);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(okCancel(this));

  connect(script_, &QComboBox::currentIndexChanged, this, [this, showHidden](int i) {
    logic_.selectScriptEntry(i);
    number_->setText(logic_.number());
    showHidden();
  });
  connect(host_, &QComboBox::currentIndexChanged, this, [this, showHidden](int i) {
    logic_.selectHostEntry(i);
    showHidden();
  });
  connect(modem_, &QPushButton::clicked, this, [this] {
    TdlgModemDevice dialog(context_, this);
    dialog.exec();
  });
  // After the LAN dialog closes, the host ID is reloaded because that dialog may have stored a new
  // one.
  connect(hostSetup, &QPushButton::clicked, this, [this] {
    TdlgLanSetup dialog(context_, this);
    dialog.exec();
    logic_.reloadHostId();
    hidden_[2]->setText(logic_.hostId);
  });
}

// announceMissing runs once, after the first show. The zero-delay timer lets the dialog appear
// before any box the logic raises, and announced_ stops later shows from repeating it.
void TdlgPppSetup::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (announced_) return;
  announced_ = true;
  QTimer::singleShot(0, this, [this] { logic_.announceMissing(); });
}

void TdlgPppSetup::accept() {
  // Only the number is taken here; the combo choices already reached the logic when they changed.
  logic_.setNumber(number_->text());
  PppSetupLogic::Field focus = PppSetupLogic::Field::None;
  if (logic_.accept(&focus)) return QDialog::accept();
  if (focus == PppSetupLogic::Field::Number) number_->setFocus();
}

// ---- Modem device ----

TdlgModemDevice::TdlgModemDevice(DialogContext& context, QWidget* parent)
    : QDialog(parent), logic_(context.app, context.messages, context.dialup) {
  setObjectName(QStringLiteral("TdlgModemDevice"));
  prepareWindow(this, context);
  setWindowTitle(ModemDeviceLogic::title());
  devices_ = new QListWidget;
  devices_->setObjectName(QStringLiteral("devices"));
  devices_->addItems(logic_.items());
  // When the logic reports no usable list, both the list and 확인 are disabled, leaving only 취소.
  devices_->setEnabled(logic_.listEnabled());
  devices_->setCurrentRow(logic_.selected);
  extNumber_ = edit(QStringLiteral("extNumber"), 5);
  extNumber_->setText(logic_.extNumber);
  extUse_ = new QCheckBox(QStringLiteral("사용"));
  extUse_->setObjectName(QStringLiteral("extUse"));
  extUse_->setChecked(logic_.extUse);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("장치명")));
  layout->addWidget(devices_);
  auto* ext = new QHBoxLayout;
  ext->addWidget(new QLabel(QStringLiteral("외선번호")));
  ext->addWidget(extNumber_);
  ext->addWidget(extUse_);
  ext->addStretch();
  layout->addLayout(ext);
  QDialogButtonBox* box = okCancel(this);
  box->findChild<QPushButton*>(QStringLiteral("ok"))->setEnabled(logic_.listEnabled());
  layout->addWidget(box);
}

void TdlgModemDevice::accept() {
  // currentRow is -1 when no row is current, and that value is passed to the logic unchanged.
  logic_.selected = devices_->currentRow();
  logic_.extNumber = extNumber_->text();
  logic_.extUse = extUse_->isChecked();
  if (logic_.accept()) QDialog::accept();
}

// ---- Modem setup ----

TdlgModemSetup::TdlgModemSetup(DialogContext& context, QWidget* parent)
    : QDialog(parent), logic_(context.app, context.messages, context.dialup) {
  setObjectName(QStringLiteral("TdlgModemSetup"));
  prepareWindow(this, context);
  setWindowTitle(ModemSetupLogic::title());
  // port_ holds port names and device_ the device chosen for one of them. devicePort_ records
  // which port device_ is showing, so a port change can first store the device edited for the old
  // port, then show the new port's.
  const comm::ModemSettings& v = logic_.values;
  port_ = combo(comm::portNames(), QStringLiteral("port"));
  select(port_, v.port);
  // The device each port stands for on this system: /dev/ttyS(n-1) unless another is chosen.
  device_ = combo(serial::systemDevices(), QStringLiteral("device"));
  // Editable, so a device missing from the system list can be typed in.
  device_->setEditable(true);
  device_->setMinimumWidth(200);
  device_->setToolTip(QStringLiteral("이 통신포트로 쓸 장치 (COM1 = /dev/ttyS0, USB 모뎀은 /dev/ttyUSB0 또는 /dev/ttyACM0)"));
  QPushButton* search = button(QStringLiteral("모뎀찾기"), QStringLiteral("searchModem"));
  searching_ = new QLabel;
  searching_->setObjectName(QStringLiteral("searching"));
  speed_ = combo(comm::speeds(), QStringLiteral("speed"));
  select(speed_, v.speed);
  protocol_ = combo(comm::protocols(), QStringLiteral("protocol"));
  select(protocol_, v.protocol);
  init_ = edit(QStringLiteral("modemInit"), 60);
  init_->setText(v.modemInit);
  connect1_ = combo(comm::connectionTypes(), QStringLiteral("connect1"));
  select(connect1_, v.connect1);
  phone1_ = edit(QStringLiteral("phone1"), 30);
  phone1_->setText(v.phone1);
  connect2_ = combo(comm::connectionTypes(), QStringLiteral("connect2"));
  select(connect2_, v.connect2);
  phone2_ = edit(QStringLiteral("phone2"), 30);
  phone2_->setText(v.phone2);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("통신포트")), 0, 0);
  grid->addWidget(port_, 0, 1);
  grid->addWidget(search, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("장치")), 1, 0);
  grid->addWidget(device_, 1, 1, 1, 2);
  grid->addWidget(searching_, 7, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("통신속도")), 2, 0);
  grid->addWidget(speed_, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("프로토콜")), 3, 0);
  grid->addWidget(protocol_, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("모뎀 초기화")), 4, 0);
  grid->addWidget(init_, 4, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("주 접속")), 5, 0);
  grid->addWidget(connect1_, 5, 1);
  grid->addWidget(phone1_, 5, 2);
  grid->addWidget(new QLabel(QStringLiteral("보조접속")), 6, 0);
  grid->addWidget(connect2_, 6, 1);
  grid->addWidget(phone2_, 6, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(okCancel(this));

  // showDevice runs before the port signal is connected, so showing the first device stores
  // nothing.
  showDevice();
  connect(port_, &QComboBox::currentTextChanged, this, [this] {
    logic_.setDevice(devicePort_, device_->currentText());
    showDevice();
  });
  // The search first takes all edits into the logic and blocks the button while it runs inside
  // this handler. repaint draws each progress text at once. Afterwards the port the search left in
  // the logic is shown, with its device.
  connect(search, &QPushButton::clicked, this, [this, search] {
    take();
    search->setEnabled(false);
    logic_.searchModem([this](const QString& text) {
      searching_->setText(text);
      searching_->repaint();
    });
    search->setEnabled(true);
    select(port_, logic_.values.port);
    showDevice();
  });
}

void TdlgModemSetup::showDevice() {
  devicePort_ = port_->currentText();
  // Signals are blocked so that selecting the device does not count as an edit; select appends a
  // device the list lacks.
  const QSignalBlocker block(device_);
  select(device_, logic_.deviceOf(devicePort_));
}

void TdlgModemSetup::take() {
  // The device goes first, under the port device_ currently shows, before the port field itself is
  // overwritten.
  logic_.setDevice(devicePort_, device_->currentText());
  comm::ModemSettings& v = logic_.values;
  v.port = port_->currentText();
  v.speed = speed_->currentText();
  v.protocol = protocol_->currentText();
  v.modemInit = init_->text();
  v.connect1 = connect1_->currentText();
  v.phone1 = phone1_->text();
  v.connect2 = connect2_->currentText();
  v.phone2 = phone2_->text();
}

void TdlgModemSetup::accept() {
  take();
  ModemSetupLogic::Field focus = ModemSetupLogic::Field::None;
  // A failed accept focuses the first number for Phone1 and the second number for any other field.
  if (logic_.accept(&focus)) return QDialog::accept();
  (focus == ModemSetupLogic::Field::Phone1 ? phone1_ : phone2_)->setFocus();
}

// ---- Header registration ----

TdlgHeaderSetup::TdlgHeaderSetup(DialogContext& context, QWidget* parent)
    : QDialog(parent), logic_(context.app, context.messages) {
  setObjectName(QStringLiteral("TdlgHeaderSetup"));
  prepareWindow(this, context);
  setWindowTitle(HeaderSetupLogic::title());
  // The file name takes 10 characters and the document name 5; Text is checked until a row says
  // Binary.
  file_ = edit(QStringLiteral("fileName"), 10);
  text_ = new QRadioButton(QStringLiteral("Text"));
  text_->setObjectName(QStringLiteral("text"));
  binary_ = new QRadioButton(QStringLiteral("Binary"));
  binary_->setObjectName(QStringLiteral("binary"));
  text_->setChecked(true);
  doc_ = edit(QStringLiteral("docName"), 5);
  receivers_ = edit(QStringLiteral("receivers"));
  receivers_->setMinimumWidth(240);
  QPushButton* add = button(QStringLiteral(">> (추가)"), QStringLiteral("add"));
  QPushButton* remove = button(QStringLiteral("<< (삭제)"), QStringLiteral("remove"));
  list_ = new QListWidget;
  list_->setObjectName(QStringLiteral("registrations"));
  // A fixed-width font keeps the characters of the registration lines aligned from row to row.
  list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  list_->setMinimumWidth(420);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("파일명"), file_);
  auto* kinds = new QHBoxLayout;
  kinds->addWidget(text_);
  kinds->addWidget(binary_);
  form->addRow(QStringLiteral("File종류"), kinds);
  form->addRow(QStringLiteral("문서명"), doc_);
  form->addRow(QStringLiteral("수신인"), receivers_);
  auto* moves = new QVBoxLayout;
  moves->addStretch();
  moves->addWidget(add);
  moves->addWidget(remove);
  moves->addStretch();
  auto* row = new QHBoxLayout;
  row->addLayout(form);
  row->addLayout(moves);
  row->addWidget(list_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(okCancel(this));

  // Picking a row selects it in the logic and fills the fields. Row -1, with nothing current,
  // updates the logic's selection but leaves the typed fields alone.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int r) {
    logic_.select(r);
    if (r >= 0) fill();
  });
  connect(add, &QPushButton::clicked, this, &TdlgHeaderSetup::add);
  connect(remove, &QPushButton::clicked, this, &TdlgHeaderSetup::remove);
  list_->addItems(logic_.lines());
}

void TdlgHeaderSetup::fill() {
  file_->setText(logic_.fields.fileName);
  (logic_.fields.binary ? binary_ : text_)->setChecked(true);
  doc_->setText(logic_.fields.docName);
  receivers_->setText(logic_.fields.receivers);
}

void TdlgHeaderSetup::take() {
  // Binary is read from its own button only, so Text is simply its opposite.
  logic_.fields = {file_->text(), binary_->isChecked(), doc_->text(), receivers_->text()};
}

void TdlgHeaderSetup::add() {
  take();
  HeaderSetupLogic::Field focus = HeaderSetupLogic::Field::None;
  // A rejected add changes nothing in the list; the named field gets focus.
  if (!logic_.add(&focus)) {
    if (focus == HeaderSetupLogic::Field::FileName) file_->setFocus();
    if (focus == HeaderSetupLogic::Field::DocName) doc_->setFocus();
    if (focus == HeaderSetupLogic::Field::Receivers) receivers_->setFocus();
    return;
  }
  // The logic's selection is saved before the rebuild and restored after it. Signals are blocked
  // so the rebuild does not refill the fields through the row handler.
  const int selected = logic_.selected;
  const QSignalBlocker block(list_);
  list_->clear();
  list_->addItems(logic_.lines());
  list_->setCurrentRow(selected);
}

void TdlgHeaderSetup::remove() {
  // The visible current row goes to the logic first, so removal acts on what the user sees.
  logic_.selected = list_->currentRow();
  if (!logic_.removeSelected()) return;
  const QSignalBlocker block(list_);
  list_->clear();
  list_->addItems(logic_.lines());
  // With signals still blocked, clearing the current row does not reach the handler, so the fields
  // keep their text.
  list_->setCurrentRow(-1);
}

void TdlgHeaderSetup::accept() {
  // Adds and removals already went into the logic; the dialog stays open when the logic's accept
  // refuses.
  if (logic_.accept()) QDialog::accept();
}

}  // namespace tessel::api
