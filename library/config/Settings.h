#pragma once
// The library settings as the sessions and dialogs read them, with their defaults. Sessions read
// them afresh at every export call; dialogs read when they open and write only on 확인.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

#include "library/config/TesselApp.h"

namespace tessel {

// USERINFO option values, in the order the user environment dialog shows them.
enum class Option {
  Delete,        // DELETECHECK 송신후 삭제
  Append,        // APPENDCHECK 수신화일 Append
  Password,      // PASSWORDCHECK 비밀번호검사
  Error,         // ERRORCHECK 오류시 송신허용
  Message,       // MESSAGECHECK 메세지 미출력
  Compress,      // COMPRESSCHECK 압축전송
  Result,        // RESULTCHECK 송신결과수신
  Header,        // HEADERCHECK 헤더생성
  HeaderVal,     // HEADERVALCHECK 헤더검사
  WndTop,        // WNDTOPCHECK 항상위
  MouseFix,      // MOUSEFIXCHECK 이동제한
  TryModem,      // TRYMODEMCHECK PPP접속 실패시 모뎀접속
};
inline constexpr int kOptionCount = 12;
QString optionValueName(Option o);
QString optionCaption(Option o);

struct UserSettings {
  QString loginId;
  QByteArray password;  // unscrambled
  QString sendDir, recvDir, resultDir, scriptDir;  // as stored
  std::array<bool, kOptionCount> options{};
  bool mouseFixEnable = false;  // MOUSEFIXENABLE, written by the client
  QString appTypeCode;          // AppTypeCode, written by the client
  int pppEnable = 0;            // PPP_ENABLE

  bool option(Option o) const { return options[static_cast<std::size_t>(o)]; }
  void setOption(Option o, bool on) { options[static_cast<std::size_t>(o)] = on; }

  static UserSettings read(const TesselApp& app);
};

// Writes LOGINID, PASSWORD and PASSWORDBIN, the four folders, every option and COM-TYPE in one
// change (the user environment dialog's 확인).
bool writeUserSettings(TesselApp& app, const UserSettings& settings, int comType);

// A stored folder setting as a path of this system: '\' becomes '/', trimmed, no trailing '/'
// (except the root).
QString folderPath(const QString& setting);
// The OUT folder beside the send folder: its parent + "/OUT", or the send folder + "/OUT" when
// it has no separator after its first character.
QString outFolder(const QString& sendDir);

// COMM: transports and the modem.
namespace comm {

enum Type { Internet = 0, Ppp = 1, Modem = 2, NotConfigured = 9999 };

// Host and phonebook entries: 0 and 1.
inline constexpr int kEntryCount = 2;
QString entryName(int entry);           // "타비르EDI", "Dar-ADU"
QString phonebookFile(int entry);       // "edippp1.pbk", "edippp2.pbk"
QString dialScriptFile(int entry);      // "ediPPP1.scp", "ediPPP2.scp"

QString factoryHost(int entry);
QString factoryPort(int entry);         // "7324", "7334"
inline const QString kFactoryTimeout = QStringLiteral("180");
inline const QString kSessionTimeout = QStringLiteral("120");

// Default PPP credentials per entry (before scrambling).
QByteArray defaultPppId(int entry);     // "mafe", "kobu"
QByteArray defaultPppPassword(int entry);  // "tanrimes", "kobu"

QString accessNumber(int which);        // 1 or 2

inline constexpr int kPortCount = 9;  // COM1 .. COM9

struct ModemSettings {
  QString port, protocol, speed, modemInit, connect1, phone1, connect2, phone2;
  // The device each port number stands for (PORT-DEVICE1 .. PORT-DEVICE9); empty: the default.
  QStringList devices = QStringList(kPortCount);
  static ModemSettings read(const TesselApp& app);
  bool write(TesselApp& app) const;
  // The device of port `number` (1 to 9): the one set for it, else /dev/ttyS(number - 1).
  QString device(int number) const;
};

// The port number of a PORT value: its fourth character ("COM3" is 3; "COM10" is 1); 0 when
// that is not a digit from 1 to 9.
int portNumber(const QString& port);
QString defaultDevice(int number);

// The connection types offered for CONNECT1 and CONNECT2.
QStringList connectionTypes();
QStringList portNames();       // COM1 .. COM9
QStringList speeds();
QStringList protocols();

}  // namespace comm

}  // namespace tessel
