#pragma once
// The setup dialogs of the library: forms over the logic classes of library/config/dialogs.
// Each binds its widgets to the logic, moves the focus where the logic says after a refusal and
// closes with accept() only when the logic wrote its values.

#include <QDialog>
#include <memory>

#include "library/api/dialogs/DialogContext.h"
#include "library/config/dialogs/ConnectionSetupLogic.h"
#include "library/config/dialogs/EnvSetupLogic.h"
#include "library/config/dialogs/HeaderSetupLogic.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tessel::api {

// "사용자 환경설정" (EnvSetup).
class TdlgEnvSetup : public QDialog {
  Q_OBJECT
 public:
  TdlgEnvSetup(DialogContext& context, QWidget* parent = nullptr);
  EnvSetupLogic& logic() { return logic_; }

 private:
  void connectionSetup();
  void headerSetup();
  void chooseFolder(QLineEdit* edit);
  void refresh();
  void accept() override;

  DialogContext& context_;
  EnvSetupLogic logic_;
  QLineEdit* loginId_;
  QLineEdit* password_;
  QButtonGroup* type_;
  QLineEdit* connection_;
  QLineEdit* folders_[4];
  QCheckBox* options_[kOptionCount];
  QPushButton* headerSetup_;
};

// "인터넷접속 환경설정".
class TdlgLanSetup : public QDialog {
  Q_OBJECT
 public:
  TdlgLanSetup(DialogContext& context, QWidget* parent = nullptr);
  LanSetupLogic& logic() { return logic_; }

 private:
  void showValues();
  void accept() override;

  LanSetupLogic logic_;
  QComboBox* entry_;
  QLineEdit* address_;
  QLineEdit* port_;
  QLineEdit* timeout_;
};

// "PPP접속 환경설정".
class TdlgPppSetup : public QDialog {
  Q_OBJECT
 public:
  TdlgPppSetup(DialogContext& context, QWidget* parent = nullptr);
  PppSetupLogic& logic() { return logic_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void accept() override;

  DialogContext& context_;
  PppSetupLogic logic_;
  QComboBox* script_;
  QComboBox* host_;
  QLineEdit* number_;
  QPushButton* modem_;
  QLineEdit* hidden_[3];
  bool announced_ = false;
};

// "사용자 통신환경설정": the dial-up device.
class TdlgModemDevice : public QDialog {
  Q_OBJECT
 public:
  TdlgModemDevice(DialogContext& context, QWidget* parent = nullptr);

 private:
  void accept() override;

  ModemDeviceLogic logic_;
  QListWidget* devices_;
  QLineEdit* extNumber_;
  QCheckBox* extUse_;
};

// "모뎀접속 환경설정" (CommSetup).
class TdlgModemSetup : public QDialog {
  Q_OBJECT
 public:
  TdlgModemSetup(DialogContext& context, QWidget* parent = nullptr);
  ModemSetupLogic& logic() { return logic_; }

 private:
  void take();
  void accept() override;

  void showDevice();

  ModemSetupLogic logic_;
  QComboBox* port_;
  QComboBox* device_;
  QString devicePort_;  // the port the device box shows
  QComboBox* speed_;
  QComboBox* protocol_;
  QLineEdit* init_;
  QComboBox* connect1_;
  QLineEdit* phone1_;
  QComboBox* connect2_;
  QLineEdit* phone2_;
  QLabel* searching_;
};

// "헤더생성정보 설정".
class TdlgHeaderSetup : public QDialog {
  Q_OBJECT
 public:
  TdlgHeaderSetup(DialogContext& context, QWidget* parent = nullptr);
  HeaderSetupLogic& logic() { return logic_; }

 private:
  void fill();
  void take();
  void add();
  void remove();
  void accept() override;

  HeaderSetupLogic logic_;
  QLineEdit* file_;
  QRadioButton* text_;
  QRadioButton* binary_;
  QLineEdit* doc_;
  QLineEdit* receivers_;
  QListWidget* list_;
};

}  // namespace tessel::api
