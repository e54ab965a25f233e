#pragma once
// The connection setup dialogs opened from the user environment dialog: internet (LAN), PPP, the
// modem device choice, and the modem setup (also the CommSetup export). Each reads its values
// when it opens and writes them only on 확인; a refusal is shown and names the field to focus.

#include <QString>
#include <QStringList>

#include "common/Messages.h"
#include "library/config/Dialup.h"
#include "library/config/Settings.h"

namespace tessel {

// "인터넷접속 환경설정"
class LanSetupLogic {
 public:
  enum class Field { None, Address, Port, Timeout };
  LanSetupLogic(TesselApp& app, Messages& messages);

  static QString title() { return QStringLiteral("인터넷접속 환경설정"); }
  QStringList entries() const;
  int entry() const { return entry_; }
  // Changing the entry loads its values; empty ones come from the factory values.
  void selectEntry(int entry);
  // 기본값: writes the factory values of the shown entry and shows them.
  void restoreFactory();

  QString address, port, timeout;

  // Saves the entry; when its server offered a changed key, asks whether to accept it.
  bool accept(Field* focus = nullptr);

 private:
  void offerChangedKey();

  TesselApp& app_;
  Messages& messages_;
  int entry_ = 0;
};

// "PPP접속 환경설정"
class PppSetupLogic {
 public:
  enum class Field { None, Id, Password, Number };
  PppSetupLogic(TesselApp& app, Messages& messages, const Dialup& dialup);

  static QString title() { return QStringLiteral("PPP접속 환경설정"); }
  // Tells the user when dial-up networking or a modem is missing (call when the dialog shows).
  void announceMissing();
  bool modemSetupEnabled() const;

  QStringList scriptEntries() const;
  int scriptEntry() const { return scriptEntry_; }
  void selectScriptEntry(int entry);
  int hostEntry() const { return hostEntry_; }
  void selectHostEntry(int entry);
  // After the LAN setup closed: the chosen host's PPP-HOSTID again.
  void reloadHostId();

  // Digits only.
  void setNumber(const QString& number);
  QString number() const { return number_; }
  // The hidden fields carry the stored (scrambled) values.
  QString storedId, storedPassword, hostId;

  bool accept(Field* focus = nullptr);

 private:
  TesselApp& app_;
  Messages& messages_;
  const Dialup& dialup_;
  int scriptEntry_ = 0;
  int hostEntry_ = 0;
  QString number_;
};

// "사용자 통신환경설정": the dial-up device for PPP and the outside-line prefix.
class ModemDeviceLogic {
 public:
  ModemDeviceLogic(TesselApp& app, Messages& messages, const Dialup& dialup);

  static QString title() { return QStringLiteral("사용자 통신환경설정"); }
  // The device list; without any device the single item "설치된 장치가 없습니다.".
  QStringList items() const;
  bool listEnabled() const { return !devices_.isEmpty(); }
  int selected = -1;
  QString extNumber;
  bool extUse = false;

  bool accept();

 private:
  TesselApp& app_;
  Messages& messages_;
  QStringList devices_;
};

// "모뎀접속 환경설정" (CommSetup).
class ModemSetupLogic {
 public:
  enum class Field { None, Phone1, Phone2 };
  ModemSetupLogic(TesselApp& app, Messages& messages, Dialup& dialup);

  static QString title() { return QStringLiteral("모뎀접속 환경설정"); }
  comm::ModemSettings values;

  // The device a port (COM1 .. COM9) stands for, and choosing another one for it.
  QString deviceOf(const QString& port) const { return values.device(comm::portNumber(port)); }
  void setDevice(const QString& port, const QString& device);

  // 모뎀찾기: `label` shows the progress texts; the port is selected when a modem answers.
  void searchModem(const std::function<void(const QString&)>& label);

  bool accept(Field* focus = nullptr);

 private:
  TesselApp& app_;
  Messages& messages_;
  Dialup& dialup_;
};

}  // namespace tessel
