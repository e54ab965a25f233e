/*
 * Moves the library settings between the registry and plain structs. Option value names and
 * captions come from one table indexed by the Option enum. UserSettings and ModemSettings read
 * each value with its default. The writers put all their values into a single TesselApp::update,
 * so a dialog's 확인 lands as one change. The comm helpers pick per-entry names, files and factory
 * values, and the folder helpers normalise stored paths.
 */
#include "library/config/Settings.h"

#include "common/Defaults.h"
#include "library/config/Passwords.h"

namespace tessel {

namespace {

struct OptionDef {
  const char* valueName;
  const char* caption;
};

// Row i belongs to Option value i, so the rows must keep the enum's order exactly.
const OptionDef kOptions[kOptionCount] = {
    {"DELETECHECK", "송신후 삭제"},   {"APPENDCHECK", "수신화일 Append"}, {"PASSWORDCHECK", "비밀번호검사"},
    {"ERRORCHECK", "오류시 송신허용"}, {"MESSAGECHECK", "메세지 미출력"},  {"COMPRESSCHECK", "압축전송"},
    {"RESULTCHECK", "송신결과수신"},  {"HEADERCHECK", "헤더생성"},        {"HEADERVALCHECK", "헤더검사"},
    {"WNDTOPCHECK", "항상위"},        {"MOUSEFIXCHECK", "이동제한"},      {"TRYMODEMCHECK", "PPP접속 실패시 모뎀접속"},
};

}  // namespace

QString optionValueName(Option o) { return QString::fromLatin1(kOptions[static_cast<int>(o)].valueName); }
QString optionCaption(Option o) { return QString::fromUtf8(kOptions[static_cast<int>(o)].caption); }

UserSettings UserSettings::read(const TesselApp& app) {
  UserSettings s;
  s.loginId = app.readString(kUserInfo, QStringLiteral("LOGINID"));
  // readPassword undoes the scrambling, so password holds the plain text.
  s.password = readPassword(app);
  s.sendDir = app.readString(kUserInfo, QStringLiteral("SENDDIR"));
  s.recvDir = app.readString(kUserInfo, QStringLiteral("RECVDIR"));
  s.resultDir = app.readString(kUserInfo, QStringLiteral("RESULTDIR"));
  s.scriptDir = app.readString(kUserInfo, QStringLiteral("SCRIPTDIR"));
  for (int i = 0; i < kOptionCount; ++i)
    s.options[static_cast<std::size_t>(i)] = app.readInt(kUserInfo, optionValueName(static_cast<Option>(i)), 0) != 0;
  // The next three values are read here, but writeUserSettings does not write them.
  s.mouseFixEnable = app.readInt(kUserInfo, QStringLiteral("MOUSEFIXENABLE"), 0) != 0;
  s.appTypeCode = app.readString(kUserInfo, QStringLiteral("AppTypeCode"));
  // Kept as the raw integer, not reduced to a bool.
  s.pppEnable = app.readInt(kUserInfo, QStringLiteral("PPP_ENABLE"), 0);
  return s;
}

bool writeUserSettings(TesselApp& app, const UserSettings& s, int comType) {
  // Scrambled before the update, so PASSWORD and PASSWORDBIN both come from one call and the
  // lambda only stores them.
  const ScrambledPassword p = scramblePassword(s.password);
  return app.update([&](TesselApp::Writer& w) {
    w.string(kUserInfo, QStringLiteral("LOGINID"), s.loginId);
    w.string(kUserInfo, QStringLiteral("PASSWORD"), p.text);
    w.binary(kUserInfo, QStringLiteral("PASSWORDBIN"), p.bin);
    w.string(kUserInfo, QStringLiteral("SENDDIR"), s.sendDir);
    w.string(kUserInfo, QStringLiteral("RECVDIR"), s.recvDir);
    w.string(kUserInfo, QStringLiteral("RESULTDIR"), s.resultDir);
    w.string(kUserInfo, QStringLiteral("SCRIPTDIR"), s.scriptDir);
    for (int i = 0; i < kOptionCount; ++i)
      w.integer(kUserInfo, optionValueName(static_cast<Option>(i)), s.options[static_cast<std::size_t>(i)] ? 1 : 0);
    // COM-TYPE lives in COMM rather than USERINFO but is part of the same update.
    w.integer(kComm, QStringLiteral("COM-TYPE"), comType);
  });
}

QString folderPath(const QString& setting) {
  QString p = setting.trimmed();
  p.replace(u'\\', u'/');
  while (p.contains(QStringLiteral("//"))) p.replace(QStringLiteral("//"), QStringLiteral("/"));
  while (p.size() > 1 && p.endsWith(u'/')) p.chop(1);
  return p;
}

// For "C:/data/send" the last '/' is at index 2, giving "C:/data/OUT"; for "send" (no '/') or
// "/send" (cut at 0) the result is "send/OUT" or "/send/OUT".
QString outFolder(const QString& sendDir) {
  const QString send = folderPath(sendDir);
  const qsizetype cut = send.lastIndexOf(u'/');
  if (cut > 0) return send.left(cut) + QStringLiteral("/OUT");
  return send + QStringLiteral("/OUT");
}

namespace comm {

// Each of these helpers treats entry 1 as the second entry and any other value, out-of-range ones
// included, as entry 0.
QString entryName(int entry) { return entry == 1 ? QStringLiteral("Dar-ADU") : QStringLiteral("타비르EDI"); }
QString phonebookFile(int entry) { return entry == 1 ? QStringLiteral("edippp2.pbk") : QStringLiteral("edippp1.pbk"); }
QString dialScriptFile(int entry) { return entry == 1 ? QStringLiteral("ediPPP2.scp") : QStringLiteral("ediPPP1.scp"); }
QString factoryHost(int) { return defaults::kEdiHost; }
QString factoryPort(int entry) { return entry == 1 ? defaults::kEdiPort1 : defaults::kEdiPort0; }
QByteArray defaultPppId(int entry) { return entry == 1 ? QByteArrayLiteral("kobu") : QByteArrayLiteral("mafe"); }
QByteArray defaultPppPassword(int entry) { return entry == 1 ? QByteArrayLiteral("kobu") : QByteArrayLiteral("tanrimes"); }
// Only 2 selects the second access number; every other value gives the first.
QString accessNumber(int which) { return which == 2 ? defaults::kAccessNumber2 : defaults::kAccessNumber1; }

ModemSettings ModemSettings::read(const TesselApp& app) {
  ModemSettings m;
  // Each COMM value falls back to its default when absent.
  m.port = app.readString(kComm, QStringLiteral("PORT"), QStringLiteral("COM1"));
  m.protocol = app.readString(kComm, QStringLiteral("PROTOCOL"), QStringLiteral("Zmodem"));
  m.speed = app.readString(kComm, QStringLiteral("SPEED"), QStringLiteral("9600"));
  m.modemInit = app.readString(kComm, QStringLiteral("MODEMINIT"), QStringLiteral("at&c1x3m3l3"));
  // The default connect label and phone both come from access number 1; the phone default adds a
  // "9," prefix.
  const QString defaultConnect = accessNumber(1) + QStringLiteral("망");
  const QString defaultPhone = QStringLiteral("9,") + accessNumber(1);
  m.connect1 = app.readString(kComm, QStringLiteral("CONNECT1"), defaultConnect);
  m.phone1 = app.readString(kComm, QStringLiteral("PHONE1"), defaultPhone);
  m.connect2 = app.readString(kComm, QStringLiteral("CONNECT2"), defaultConnect);
  m.phone2 = app.readString(kComm, QStringLiteral("PHONE2"), defaultPhone);
  // Stored device values are trimmed; an empty one means device() falls back to the default.
  for (int i = 1; i <= kPortCount; ++i) m.devices[i - 1] = app.readString(kComm, QStringLiteral("PORT-DEVICE%1").arg(i)).trimmed();
  return m;
}

// Numbers outside 1 to 9 give an empty string. An unset entry falls back to defaultDevice, so
// device(3) with nothing set is "/dev/ttyS2".
QString ModemSettings::device(int number) const {
  if (number < 1 || number > kPortCount) return QString();
  const QString set = devices.value(number - 1).trimmed();
  return set.isEmpty() ? defaultDevice(number) : set;
}

int portNumber(const QString& port) {
  // Only the fourth character counts: "COM3" gives 3, while "COM0" and "COM" give 0.
  if (port.size() < 4) return 0;
  const QChar c = port.at(3);
  return c >= u'1' && c <= u'9' ? c.digitValue() : 0;
}

// Port numbers start at 1 while ttyS devices start at 0.
QString defaultDevice(int number) { return QStringLiteral("/dev/ttyS%1").arg(number - 1); }

bool ModemSettings::write(TesselApp& app) const {
  return app.update([&](TesselApp::Writer& w) {
    w.string(kComm, QStringLiteral("PORT"), port);
    w.string(kComm, QStringLiteral("PROTOCOL"), protocol);
    w.string(kComm, QStringLiteral("SPEED"), speed);
    w.string(kComm, QStringLiteral("MODEMINIT"), modemInit);
    w.string(kComm, QStringLiteral("CONNECT1"), connect1);
    w.string(kComm, QStringLiteral("PHONE1"), phone1);
    w.string(kComm, QStringLiteral("CONNECT2"), connect2);
    w.string(kComm, QStringLiteral("PHONE2"), phone2);
    // Removing empty and default devices keeps the stored value absent, so read and device() go
    // back to defaultDevice.
    for (int i = 1; i <= kPortCount; ++i) {
      const QString name = QStringLiteral("PORT-DEVICE%1").arg(i);
      const QString set = devices.value(i - 1).trimmed();
      // Only a device other than the default is kept.
      if (set.isEmpty() || set == defaultDevice(i)) w.remove(kComm, name);
      else w.string(kComm, name, set);
    }
  });
}

// Bracketed labels; the first two carry access numbers 1 and 2.
QStringList connectionTypes() {
  return {u'<' + accessNumber(1) + u'>', u'<' + accessNumber(2) + u'>', QStringLiteral("<고속망>"),
          QStringLiteral("<전용선>")};
}

QStringList portNames() {
  QStringList ports;
  // Nine names, matching kPortCount and the single digit that portNumber reads.
  for (int i = 1; i <= 9; ++i) ports << QStringLiteral("COM%1").arg(i);
  return ports;
}

QStringList speeds() {
  return {QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"),
          QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200")};
}

QStringList protocols() { return {QStringLiteral("Zmodem")}; }

}  // namespace comm

}  // namespace tessel
