/*
 * Builds the session window and acts as the SessionView through which SessionDriver reports status
 * lines, progress, button states and requests for dialogs. The constructor lays out the widgets
 * and the receive-conditions panel, wraps the context's message boxes so they move the cursor to
 * mid-screen, and then creates the driver with this window as its view. The first show queues
 * begin(), which opens the driver and starts at once when the mode takes no conditions or the run
 * is unattended. Every way of closing goes through closeClicked(), which leaves the window open
 * when the driver refuses to close. The flags begun_, started_ and finished_ keep each of these
 * steps from running twice.
 */
#include "library/api/session/TfmSession.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/Messages.h"
#include "library/api/dialogs/SetupDialogs.h"
#include "library/api/dialogs/ViewerDialogs.h"
#include "library/api/session/NumberEdit.h"
#include "library/api/session/SessionPicture.h"
#include "library/api/session/TdlgOtp.h"
#include "library/protocol/forms/TransferDialogHooks.h"

namespace tessel::api {

namespace {

// Fold-button captions: kFolded is shown while the panel is hidden, and setFolded swaps them as it
// hides or shows the panel.
const QString kFolded = QStringLiteral("수신조건>>");
const QString kUnfolded = QStringLiteral("<<수신조건");

// The session's message boxes open with the mouse cursor in the middle of the screen (a little
// below the centre), where the clerk's eyes are drawn to.
class CentredMessages final : public Messages {
 public:
  // Each call is forwarded to inner_, but only the five calls that open a box move the cursor
  // first; wait, progress and input calls pass straight through.
  explicit CentredMessages(Messages& inner) : inner_(inner) {}
  void information(const QString& text) override {
    centre();
    inner_.information(text);
  }
  void error(const QString& text) override {
    centre();
    inner_.error(text);
  }
  bool confirm(const QString& text, bool yesIsDefault) override {
    centre();
    return inner_.confirm(text, yesIsDefault);
  }
  MsgButton question(const QString& text, MsgButtons buttons, MsgButton defaultButton) override {
    centre();
    return inner_.question(text, buttons, defaultButton);
  }
  MsgButton box(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons,
                MsgButton defaultButton) override {
    centre();
    return inner_.box(text, caption, icon, buttons, defaultButton);
  }
  void showWait(const QString& text) override { inner_.showWait(text); }
  void showProgress(const QString& text, int low, int high, bool countMode) override {
    inner_.showProgress(text, low, high, countMode);
  }
  void stepProgress() override { inner_.stepProgress(); }
  void closeWait() override { inner_.closeWait(); }
  std::optional<QString> inputText(const QString& caption, const QString& label, const QString& value) override {
    return inner_.inputText(caption, label, value);
  }
  std::optional<QString> inputSecret(const QString& caption, const QString& label, const QString& previous) override {
    return inner_.inputSecret(caption, label, previous);
  }

 private:
  // Nothing moves on the offscreen and minimal platforms. Example: on a 1920x1080 screen at 0,0
  // the cursor goes to x 960 and y 540 + 1080/14 = 540 + 77 = 617.
  static void centre() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect r = screen->geometry();
      QCursor::setPos(r.left() + r.width() / 2, r.top() + r.height() / 2 + r.height() / 14);
    }
  }
  Messages& inner_;
};

// The object name lets a widget be found later by that name.
QPushButton* button(const QString& caption, const QString& name) {
  auto* b = new QPushButton(caption);
  b->setObjectName(name);
  return b;
}

}  // namespace

// The order matters: buildConditions creates panel_ before the layout adds it and before setFolded
// uses it. boxes_ and the links object are set up before the SessionSetup is built from them.
TfmSession::TfmSession(DialogContext& context, SessionWindowSetup setup, QWidget* parent)
    : QDialog(parent), context_(context), setup_(std::move(setup)) {
  setObjectName(QStringLiteral("TfmSession"));
  prepareWindow(this, context);
  setWindowTitle(session::windowCaption(setup_.mode));
  // In modes without conditions, the fold and start buttons are hidden and the window opens
  // folded.
  const bool conditions = session::takesConditions(setup_.mode);

  picture_ = new SessionPicture(session::sends(setup_.mode), this);
  status_ = new QTreeWidget;
  status_->setObjectName(QStringLiteral("status"));
  status_->setColumnCount(1);
  // The list is display-only, with one centred column, no selection and no focus, so keys stay
  // with the buttons.
  status_->setHeaderLabels({QStringLiteral("진 행  상 태")});
  status_->header()->setDefaultAlignment(Qt::AlignCenter);
  status_->setRootIsDecorated(false);
  status_->setUniformRowHeights(true);
  status_->setSelectionMode(QAbstractItemView::NoSelection);
  status_->setFocusPolicy(Qt::NoFocus);
  status_->setMinimumHeight(150);
  progress_ = new QProgressBar;
  progress_->setObjectName(QStringLiteral("progress"));
  progress_->setRange(0, 100);
  progress_->setValue(0);
  fold_ = button(kFolded, QStringLiteral("fold"));
  start_ = button(QStringLiteral("시 작"), QStringLiteral("start"));
  close_ = button(QStringLiteral("종 료"), QStringLiteral("close"));
  fold_->setVisible(conditions);
  start_->setVisible(conditions);
  // Start becomes the Enter default only where it is visible.
  start_->setDefault(conditions);
  connect(fold_, &QPushButton::clicked, this, &TfmSession::toggleConditions);
  connect(start_, &QPushButton::clicked, this, &TfmSession::startClicked);
  connect(close_, &QPushButton::clicked, this, &TfmSession::closeClicked);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(fold_);
  buttons->addStretch();
  buttons->addWidget(start_);
  buttons->addWidget(close_);
  auto* main = new QWidget;
  main->setObjectName(QStringLiteral("main"));
  auto* column = new QVBoxLayout(main);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(picture_);
  column->addWidget(status_, 1);
  column->addWidget(progress_);
  column->addLayout(buttons);

  // An injected clock dates the default conditions, so the defaults use the same day the driver
  // sees; a preset replaces them entirely.
  const QDate today = setup_.now ? setup_.now().date() : QDate::currentDate();
  buildConditions(setup_.preset.value_or(
      session::Conditions::defaults(setup_.mode, today.year(), today.month(), today.day())));

  auto* layout = new QHBoxLayout(this);
  // With a fixed-size constraint the window follows its layout, so hiding the panel shrinks the
  // window to main's width.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(main);
  layout->addWidget(panel_, 0, Qt::AlignTop);
  const QMargins m = layout->contentsMargins();
  // The layout margins are subtracted so the whole folded window, not just main, is foldedWidth()
  // wide. Example: 347 with margins of 9 and 9 gives main a width of 329.
  main->setFixedWidth(foldedWidth() - m.left() - m.right());
  setFolded(!conditions);

  // The header declares driver_ after boxes_ and ownLinks_, so the driver is destroyed before the
  // objects it was handed.
  boxes_ = std::make_unique<CentredMessages>(context.messages);
  session::DialupLinks* links = setup_.links;
  // Without injected links the window owns a NoDialupLinks, which ownLinks_ keeps alive for the
  // driver.
  if (!links) {
    ownLinks_ = std::make_unique<session::NoDialupLinks>();
    links = ownLinks_.get();
  }
  session::SessionSetup s(context.app, *boxes_, *links, setup_.mode);
  s.now = setup_.now;
  s.unattended = setup_.unattended;
  s.unattendedAnswer = setup_.unattendedAnswer;
  s.modemFallbackMilliseconds = setup_.modemFallbackMilliseconds;
  // SessionView is a private base, so the conversion is made here, inside the class.
  session::SessionView& view = *this;
  driver_ = std::make_unique<session::SessionDriver>(std::move(s), view);

  // The timer polls the cursor every 50 ms. showEvent starts it only with topMost and mouseFix;
  // closeClicked and setRunning(false) stop it.
  mouseTimer_.setInterval(50);
  connect(&mouseTimer_, &QTimer::timeout, this, &TfmSession::keepMouseInside);
}

// The timer is stopped so keepMouseInside cannot fire while the members are being torn down.
TfmSession::~TfmSession() {
  mouseTimer_.stop();
  transferHooks_.reset();
}

int TfmSession::foldedWidth() const {
  // A dialog unit across is a quarter of the font's average character width.
  const QFontMetricsF fm(font());
  const double average =
      fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
  // Example: an average glyph width of 7.0 px gives 198 * 7.0 / 4 = 346.5, which qRound turns into
  // 347.
  return qRound(198 * average / 4.0);
}

// Each NumberEdit gets its digit count and a range (years 1900-2099, months 1-12, days 1-31, hours
// 0-23, minutes 0-59) and is filled from c.
void TfmSession::buildConditions(const session::Conditions& c) {
  panel_ = new QGroupBox(QStringLiteral("수신조건"));
  panel_->setObjectName(QStringLiteral("conditions"));
  period_ = new QCheckBox(QStringLiteral("기간지정"));
  period_->setObjectName(QStringLiteral("period"));
  period_->setChecked(c.period);
  auto number = [](int digits, int low, int high, const char* name, int value) {
    auto* e = new NumberEdit(digits, low, high, QString::fromLatin1(name));
    e->setValue(value);
    return e;
  };
  fromYear_ = number(4, 1900, 2099, "fromYear", c.fromYear);
  fromMonth_ = number(2, 1, 12, "fromMonth", c.fromMonth);
  fromDay_ = number(2, 1, 31, "fromDay", c.fromDay);
  fromHour_ = number(2, 0, 23, "fromHour", c.fromHour);
  fromMinute_ = number(2, 0, 59, "fromMinute", c.fromMinute);
  toYear_ = number(4, 1900, 2099, "toYear", c.toYear);
  toMonth_ = number(2, 1, 12, "toMonth", c.toMonth);
  toDay_ = number(2, 1, 31, "toDay", c.toDay);
  toHour_ = number(2, 0, 23, "toHour", c.toHour);
  toMinute_ = number(2, 0, 59, "toMinute", c.toMinute);

  auto* dates = new QGridLayout;
  // Each row puts its caption in column 0 and then five edit/unit pairs in columns 1 to 10.
  auto row = [&](int r, const QString& caption, NumberEdit* y, NumberEdit* mo, NumberEdit* d, NumberEdit* h, NumberEdit* mi) {
    dates->addWidget(new QLabel(caption), r, 0);
    int col = 1;
    for (auto [edit, unit] : {std::pair{y, "년"}, std::pair{mo, "월"}, std::pair{d, "일"}, std::pair{h, "시"}, std::pair{mi, "분"}}) {
      dates->addWidget(edit, r, col++);
      dates->addWidget(new QLabel(QString::fromUtf8(unit)), r, col++);
    }
  };
  row(0, QStringLiteral("From"), fromYear_, fromMonth_, fromDay_, fromHour_, fromMinute_);
  row(1, QStringLiteral("To"), toYear_, toMonth_, toDay_, toHour_, toMinute_);
  dates->setHorizontalSpacing(3);

  // Button ids 0, 1 and 2 are the Conditions::status values that conditions() reads back through
  // checkedId().
  statusChoice_ = new QButtonGroup(this);
  auto* choices = new QHBoxLayout;
  const char* captions[] = {"미수신", "기수신", "기수신+미수신"};
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(captions[i]));
    r->setObjectName(QStringLiteral("status%1").arg(i));
    statusChoice_->addButton(r, i);
    choices->addWidget(r);
  }
  choices->addStretch();
  // Clamping keeps a preset out of range on a real button. Example: a status of 5 checks button 2,
  // and -1 checks button 0.
  if (QAbstractButton* b = statusChoice_->button(std::clamp(c.status, 0, 2))) b->setChecked(true);

  // Texts are cut to the edit limits first, so the starting text never exceeds setMaxLength.
  partner_ = new QLineEdit(c.partnerId.left(session::kPartnerIdEdit));
  partner_->setObjectName(QStringLiteral("partnerId"));
  partner_->setMaxLength(session::kPartnerIdEdit);
  docName_ = new QLineEdit(c.docName.left(session::kDocNameMax));
  docName_->setObjectName(QStringLiteral("docName"));
  docName_->setMaxLength(session::kDocNameMax);
  auto* names = new QGridLayout;
  names->addWidget(new QLabel(QStringLiteral("거래처ID")), 0, 0);
  names->addWidget(partner_, 0, 1);
  names->addWidget(new QLabel(QStringLiteral("정보명")), 1, 0);
  names->addWidget(docName_, 1, 1);
  names->setColumnStretch(2, 1);

  auto* layout = new QVBoxLayout(panel_);
  layout->addWidget(period_);
  layout->addLayout(dates);
  layout->addLayout(choices);
  layout->addLayout(names);
  layout->addStretch();
}

session::Conditions TfmSession::conditions() const {
  session::Conditions c;
  c.fromYear = fromYear_->value();
  c.fromMonth = fromMonth_->value();
  c.fromDay = fromDay_->value();
  c.fromHour = fromHour_->value();
  c.fromMinute = fromMinute_->value();
  c.toYear = toYear_->value();
  c.toMonth = toMonth_->value();
  c.toDay = toDay_->value();
  c.toHour = toHour_->value();
  c.toMinute = toMinute_->value();
  c.partnerId = partner_->text().trimmed();
  c.docName = docName_->text().trimmed();
  // checkedId() is -1 when no radio button is checked, which is read as status 0.
  c.status = std::max(statusChoice_->checkedId(), 0);
  c.period = period_->isChecked();
  return c;
}

// isHidden() reflects setFolded even before the dialog is shown, while isVisible() would be false
// then.
bool TfmSession::folded() const { return panel_->isHidden(); }

void TfmSession::setFolded(bool folded) {
  panel_->setVisible(!folded);
  fold_->setText(folded ? kFolded : kUnfolded);
}

void TfmSession::toggleConditions() { setFolded(!folded()); }

QStringList TfmSession::statusLines() const {
  QStringList lines;
  for (int i = 0; i < status_->topLevelItemCount(); ++i) lines << status_->topLevelItem(i)->text(0);
  return lines;
}

void TfmSession::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only the first show starts anything; later shows, such as after a restore, return here.
  if (begun_) return;
  begun_ = true;
  if (context_.topMost && setup_.mouseFix) mouseTimer_.start();
  // The window is on the screen before anything is asked or started.
  QMetaObject::invokeMethod(this, &TfmSession::begin, Qt::QueuedConnection);
}

void TfmSession::begin() {
  // A close, a manual start or a closed driver that comes before the queued call arrives makes
  // begin() a no-op.
  if (finished_ || started_ || driver_->closed()) return;
  if (!driver_->open()) {
    postClose();
    return;
  }
  // Modes without conditions, and unattended runs, start without waiting for 시 작.
  if (!session::takesConditions(setup_.mode) || setup_.unattended) startClicked();
}

void TfmSession::startClicked() {
  if (finished_) return;
  // started_ is set before the driver runs, so a queued begin() that arrives during start() does
  // not start a second time.
  started_ = true;
  const session::SessionDriver::StartOutcome outcome = driver_->start(conditions());
  // Nobody will correct the conditions: a session that could not start ends here.
  if (outcome != session::SessionDriver::StartOutcome::Ran && setup_.unattended) postClose();
}

void TfmSession::closeClicked() {
  if (finished_) return;
  // The driver may refuse to close, for example in the middle of a session; the window then stays
  // open and finished_ stays false.
  if (!driver_->close()) return;
  finished_ = true;
  mouseTimer_.stop();
  done(QDialog::Accepted);
}

void TfmSession::reject() { closeClicked(); }

void TfmSession::closeEvent(QCloseEvent* e) {
  // The event is ignored so that closeClicked() alone decides, through done(), whether the window
  // closes.
  e->ignore();
  closeClicked();
}

// ---- SessionView ----

void TfmSession::statusLine(const QString& text, StatusTone tone) {
  QString shown = text;
  // Line breaks become spaces so each message stays on one row. Example: "접속\r\n완료" shows as "접속
  // 완료".
  shown.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
  auto* item = new QTreeWidgetItem(status_, {shown.trimmed()});
  item->setForeground(0, tone == StatusTone::Failure   ? QColor(Qt::red)
                         : tone == StatusTone::Success ? QColor(Qt::blue)
                                                       : QColor(Qt::black));
  status_->scrollToItem(item);
}

void TfmSession::setPercent(int value) {
  // The bar clamps its value to 0-100, while the picture gets the raw value.
  progress_->setValue(std::clamp(value, 0, 100));
  // The picture follows the transfers only: the bar's final 100 after a failed session must not
  // show the document as arrived.
  if (picture_->running()) picture_->setPercent(value);
}

void TfmSession::setStartEnabled(bool enabled) { start_->setEnabled(enabled); }
void TfmSession::setFoldEnabled(bool enabled) { fold_->setEnabled(enabled); }
void TfmSession::setCloseEnabled(bool enabled) { close_->setEnabled(enabled); }

void TfmSession::setRunning(bool running) {
  picture_->setRunning(running);
  // Stopping the session also stops the cursor confinement; nothing here starts it again.
  if (!running) mouseTimer_.stop();
}

// Queued so the close runs after the driver's current call has returned.
void TfmSession::postClose() { QMetaObject::invokeMethod(this, &TfmSession::closeClicked, Qt::QueuedConnection); }

void TfmSession::processEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

protocol::ProtocolHooks& TfmSession::transferHooks(protocol::ProtocolHooks& inner) {
  // The hooks are created once; later calls return the same object and do not use the inner hooks
  // they pass.
  if (!transferHooks_) {
    transferHooks_ = std::make_unique<TransferDialogHooks>(inner, this, context_.topMost, setup_.mouseFix);
    // 취소 in the transfer dialog closes the session window as 종 료 does.
    transferHooks_->setOnCreated([this](TransferProgressDialog* dialog) {
      // Each transfer dialog the hooks create gets its own connection.
      connect(dialog, &TransferProgressDialog::cancelPressed, this, &TfmSession::closeClicked);
    });
  }
  return *transferHooks_;
}

bool TfmSession::openEnvSetup() {
  TdlgEnvSetup dialog(context_, this);
  return dialog.exec() == QDialog::Accepted;
}

void TfmSession::showDeliveryResults(const QString& resultDir) {
  TdlgResultView view(context_, mailbox::ResultKind::Delivery, resultDir, {}, this);
  view.exec();
}

void TfmSession::showNotice(const QString& resultDir) {
  TdlgTextViewer viewer(context_, TextViewerLogic::Mode::Notice, resultDir, this);
  viewer.run();
}

void TfmSession::showErrorLog(const QString& resultDir) { tessel::api::showErrorLog(context_, resultDir, this); }

std::optional<QString> TfmSession::otpResponse(const QString& randomNumber) {
  // The OTP dialog gets a copy of the context with boxes_, so its message boxes also centre the
  // cursor.
  DialogContext centred{context_.app, *boxes_, context_.dialup, context_.topMost, context_.today};
  TdlgOtp dialog(centred, randomNumber, this);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.response();
}

void TfmSession::beep() { QApplication::beep(); }

void TfmSession::keepMouseInside() {
  if (!isVisible()) return;
  const QRect r = frameGeometry();
  const QPoint p = QCursor::pos();
  // Example: with the frame spanning x 100 to 499, a cursor at x 600 is pulled back to 499, and y
  // is clamped the same way.
  const QPoint inside(std::clamp(p.x(), r.left(), r.right()), std::clamp(p.y(), r.top(), r.bottom()));
  if (inside != p) QCursor::setPos(inside);
}

}  // namespace tessel::api
