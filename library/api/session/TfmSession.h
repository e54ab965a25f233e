#pragma once
// The session window: the form over SessionDriver. It shows the caption of its mode, the
// progress picture, the status list "진 행  상 태" with its colours, the progress bar, 시 작 and
// 종 료, and in the modes that take conditions the receive-conditions panel with its fold button
// (수신조건>> / <<수신조건). It opens the session when first shown, starts at once where the mode
// does, and closes itself when the session has ended.

#include <QDialog>
#include <QTimer>
#include <functional>
#include <optional>
#include <memory>

#include "library/api/dialogs/DialogContext.h"
#include "library/session/SessionDriver.h"

class NumberEdit;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class SessionPicture;
class TransferDialogHooks;

namespace tessel::api {

struct SessionWindowSetup {
  session::Mode mode = session::Mode::Send;
  session::DialupLinks* links = nullptr;     // null: no dial-up networking, no serial port
  std::function<QDateTime()> now;            // empty: the system clock
  bool unattended = false;                   // nobody can see the window
  bool unattendedAnswer = false;             // and its questions take this answer
  std::optional<session::Conditions> preset; // the receive conditions to open with
  bool mouseFix = false;                     // MOUSEFIXCHECK (with WNDTOPCHECK in the context)
  int modemFallbackMilliseconds = 5000;
};

class TfmSession : public QDialog, private session::SessionView {
  Q_OBJECT
 public:
  TfmSession(DialogContext& context, SessionWindowSetup setup, QWidget* parent = nullptr);
  ~TfmSession() override;

  session::SessionDriver& driver() { return *driver_; }
  int sendResult() const { return driver_->sendResult(); }
  int receiveResult() const { return driver_->receiveResult(); }
  // The status list as shown.
  QStringList statusLines() const;
  bool folded() const;
  // The width of the folded window: 198 dialog units of the window's font.
  int foldedWidth() const;

  // The conditions as the panel holds them.
  session::Conditions conditions() const;

 public slots:
  void toggleConditions();
  void startClicked();
  void closeClicked();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;  // Esc acts as 종 료

 private:
  // SessionView
  void statusLine(const QString& text, StatusTone tone) override;
  void setPercent(int value) override;
  void setStartEnabled(bool enabled) override;
  void setFoldEnabled(bool enabled) override;
  void setCloseEnabled(bool enabled) override;
  void setRunning(bool running) override;
  void postClose() override;
  void processEvents() override;
  protocol::ProtocolHooks& transferHooks(protocol::ProtocolHooks& inner) override;
  bool openEnvSetup() override;
  void showDeliveryResults(const QString& resultDir) override;
  void showNotice(const QString& resultDir) override;
  void showErrorLog(const QString& resultDir) override;
  std::optional<QString> otpResponse(const QString& randomNumber) override;
  void beep() override;

  void begin();
  void buildConditions(const session::Conditions& c);
  void setFolded(bool folded);
  void keepMouseInside();

  DialogContext& context_;
  SessionWindowSetup setup_;
  std::unique_ptr<Messages> boxes_;
  std::unique_ptr<session::DialupLinks> ownLinks_;
  std::unique_ptr<session::SessionDriver> driver_;
  std::unique_ptr<TransferDialogHooks> transferHooks_;
  SessionPicture* picture_;
  QTreeWidget* status_;
  QProgressBar* progress_;
  QPushButton* fold_;
  QPushButton* start_;
  QPushButton* close_;
  QGroupBox* panel_;
  QCheckBox* period_;
  NumberEdit *fromYear_, *fromMonth_, *fromDay_, *fromHour_, *fromMinute_;
  NumberEdit *toYear_, *toMonth_, *toDay_, *toHour_, *toMinute_;
  QButtonGroup* statusChoice_;
  QLineEdit* partner_;
  QLineEdit* docName_;
  QTimer mouseTimer_;
  bool begun_ = false;
  bool started_ = false;  // 시 작 was pressed (or the session started by itself)
  bool finished_ = false;
};

}  // namespace tessel::api
