/*
 * Holds the logic behind the LAN, PPP, modem device and modem setup dialogs. Each class loads its
 * fields from COMM when constructed and lets the dialog edit its public members. On accept it
 * checks the required fields in a fixed order and reports the first gap through Messages, naming
 * the field to focus. It then writes everything in one update, whose result goes through
 * settingsSaved. After a LAN save, the user is asked whether a server's newly offered key should
 * replace the stored one.
 */
#include "library/config/dialogs/ConnectionSetupLogic.h"

#include "library/config/ServerKeys.h"

#include "library/config/Passwords.h"
#include "library/config/dialogs/EnvSetupLogic.h"

namespace tessel {

namespace {

// indexed("HOST-IP", 1) gives "HOST-IP1".
QString indexed(const char* name, int i) { return QString::fromLatin1(name) + QString::number(i); }

// Always returns false, so a failed check can show its message and return in one statement.
bool refuse(Messages& messages, const QString& text) {
  messages.information(text);
  return false;
}

}  // namespace

// ---- LAN ----

LanSetupLogic::LanSetupLogic(TesselApp& app, Messages& messages) : app_(app), messages_(messages) {
  // An out-of-range HOST-NAME falls back to entry 0 before selectEntry reads the indexed values.
  int entry = app.readInt(kComm, QStringLiteral("HOST-NAME"), 0);
  if (entry < 0 || entry >= comm::kEntryCount) entry = 0;
  selectEntry(entry);
}

QStringList LanSetupLogic::entries() const { return {comm::entryName(0), comm::entryName(1)}; }

void LanSetupLogic::selectEntry(int entry) {
  entry_ = entry;
  // Each field prefers the user's value, then the stored factory value under the ...DEF name, then
  // the built-in value; a blank value counts as missing.
  auto value = [&](const char* name, const char* factoryName, const QString& factory) {
    const QString v = app_.readString(kComm, indexed(name, entry)).trimmed();
    return v.isEmpty() ? app_.readString(kComm, indexed(factoryName, entry), factory).trimmed() : v;
  };
  address = value("HOST-IP", "HOST-IPDEF", comm::factoryHost(entry));
  port = value("HOST-PORT", "HOST-PORTDEF", comm::factoryPort(entry));
  timeout = value("HOST-TIMEOUT", "HOST-TIMEOUTDEF", comm::kSessionTimeout);
}

// Writes the built-in values only as the ...DEF values, so HOST-IP, HOST-PORT and HOST-TIMEOUT
// change only on accept; the timeout here is kFactoryTimeout, whereas selectEntry's last fallback
// is kSessionTimeout.
void LanSetupLogic::restoreFactory() {
  address = comm::factoryHost(entry_);
  port = comm::factoryPort(entry_);
  timeout = comm::kFactoryTimeout;
  app_.update([&](TesselApp::Writer& w) {
    w.string(kComm, indexed("HOST-IPDEF", entry_), address);
    w.string(kComm, indexed("HOST-PORTDEF", entry_), port);
    w.string(kComm, indexed("HOST-TIMEOUTDEF", entry_), timeout);
  });
}

bool LanSetupLogic::accept(Field* focus) {
  auto fail = [&](const char* text, Field f) {
    if (focus) *focus = f;
    return refuse(messages_, QString::fromUtf8(text));
  };
  // Checks run port, timeout, address, so with all three blank the port is reported and focused.
  if (port.trimmed().isEmpty()) return fail("접속할 포트를 입력하십시요!!", Field::Port);
  if (timeout.trimmed().isEmpty()) return fail("대기시간을 입력하십시요!!", Field::Timeout);
  if (address.trimmed().isEmpty()) return fail("접속할 IP를 입력하십시요!!", Field::Address);
  if (focus) *focus = Field::None;
  const bool saved = settingsSaved(app_.update([&](TesselApp::Writer& w) {
                                     // HOST-NAME records the chosen entry, which loadTransport
                                     // uses to pick these indexed values.
                                     w.integer(kComm, QStringLiteral("HOST-NAME"), entry_);
                                     w.string(kComm, indexed("HOST-IP", entry_), address.trimmed());
                                     w.string(kComm, indexed("HOST-PORT", entry_), port.trimmed());
                                     w.string(kComm, indexed("HOST-TIMEOUT", entry_), timeout.trimmed());
                                   }),
                                   app_, messages_);
  // Runs only after a successful save, so the key question concerns the address and port just
  // stored.
  if (saved) offerChangedKey();
  return saved;
}

// A server whose key changed is refused until the user accepts its new key; the question shows
// both fingerprints and defaults to No, so a hasty Enter keeps the old one.
void LanSetupLogic::offerChangedKey() {
  ServerKeys keys(app_);
  // A port that is not a number gives 0, so the server name then ends in ":0".
  const QString server = serverName(address, port.trimmed().toInt());
  const QString offered = keys.offered(server);
  if (offered.isEmpty()) return;
  const QString question =
      QStringLiteral("서버(%1)가 저장된 키와 다른 암호화 키를 보냈습니다.\n저장된 키: %2\n새 키:     %3\n"
                     "서버 관리자에게 새 키의 지문을 확인하셨으면 [예]를 눌러 새 키를 받아들이십시오.")
          .arg(server, keys.pinned(server), offered);
  if (!messages_.confirm(question, false)) return;
  // accept fails when the offer has disappeared or the write fails.
  if (keys.accept(server)) messages_.information(QStringLiteral("새 서버 키를 저장했습니다."));
  else messages_.error(QStringLiteral("새 서버 키를 저장할 수 없습니다."));
}

// ---- PPP ----

PppSetupLogic::PppSetupLogic(TesselApp& app, Messages& messages, const Dialup& dialup)
    : app_(app), messages_(messages), dialup_(dialup) {
  // Both stored entries are clamped to 0 when out of range.
  int script = app.readInt(kComm, QStringLiteral("PPP-SCRIPT"), 0);
  if (script < 0 || script >= comm::kEntryCount) script = 0;
  int host = app.readInt(kComm, QStringLiteral("HOST-NAME"), 0);
  if (host < 0 || host >= comm::kEntryCount) host = 0;
  hostEntry_ = host;
  // hostEntry_ is set first because reloadHostId reads PPP-HOSTID by it.
  selectScriptEntry(script);
  reloadHostId();
}

// Reports only the first missing prerequisite: dial-up networking before modems.
void PppSetupLogic::announceMissing() {
  if (!dialup_.networkingAvailable())
    messages_.information(
        QStringLiteral("전화접속 네트워크가 설정되어 있지 않습니다.\n먼저 전화접속 네트워크를 설치하시기 바랍니다."));
  else if (dialup_.modemDevices().isEmpty())
    messages_.information(QStringLiteral("모뎀이 설치되어 있지 않습니다.\n먼저 모뎀을 설치하시기 바랍니다."));
}

bool PppSetupLogic::modemSetupEnabled() const {
  return dialup_.networkingAvailable() && !dialup_.modemDevices().isEmpty();
}

QStringList PppSetupLogic::scriptEntries() const { return {comm::entryName(0), comm::entryName(1)}; }

void PppSetupLogic::selectScriptEntry(int entry) {
  scriptEntry_ = entry;
  storedId = app_.readString(kComm, indexed("PPP-ID", entry));
  // Missing credentials are filled with the scrambled defaults, so accept stores them in PPP form
  // even when the user changes nothing.
  if (storedId.isEmpty()) storedId = pppScramble(comm::defaultPppId(entry));
  storedPassword = app_.readString(kComm, indexed("PPP-PWD", entry));
  if (storedPassword.isEmpty()) storedPassword = pppScramble(comm::defaultPppPassword(entry));
  // setNumber keeps digits only, so "9-123 45" becomes "912345".
  setNumber(app_.readString(kComm, indexed("PPP-NUM", entry)));
  // Entry 0 falls back to access number 1, and entry 1 to access number 2.
  if (number_.isEmpty()) number_ = comm::accessNumber(entry + 1);
}

void PppSetupLogic::selectHostEntry(int entry) {
  hostEntry_ = entry;
  reloadHostId();
}

// The host id follows the host entry, not the script entry.
void PppSetupLogic::reloadHostId() { hostId = app_.readString(kComm, indexed("PPP-HOSTID", hostEntry_)); }

void PppSetupLogic::setNumber(const QString& number) {
  number_.clear();
  for (QChar c : number)
    if (c >= u'0' && c <= u'9') number_ += c;
}

bool PppSetupLogic::accept(Field* focus) {
  auto fail = [&](const char* text, Field f) {
    if (focus) *focus = f;
    return refuse(messages_, QString::fromUtf8(text));
  };
  // Checks run id, password, number; the first empty one is reported and focused.
  if (storedId.isEmpty()) return fail("접속할 아이디를 입력하십시요!!", Field::Id);
  if (storedPassword.isEmpty()) return fail("접속할 비밀번호를 입력하십시요!!", Field::Password);
  if (number_.isEmpty()) return fail("접속할 번호를 입력하십시요!!", Field::Number);
  if (focus) *focus = Field::None;
  return settingsSaved(app_.update([&](TesselApp::Writer& w) {
                         w.integer(kComm, QStringLiteral("PPP-SCRIPT"), scriptEntry_);
                         w.integer(kComm, QStringLiteral("HOST-NAME"), hostEntry_);
                         // storedId and storedPassword are already in PPP form and are written
                         // unchanged.
                         w.string(kComm, indexed("PPP-ID", scriptEntry_), storedId);
                         w.string(kComm, indexed("PPP-PWD", scriptEntry_), storedPassword);
                         w.string(kComm, indexed("PPP-NUM", scriptEntry_), number_);
                         w.string(kComm, indexed("PPP-HOSTID", hostEntry_), hostId);
                       }),
                       app_, messages_);
}

// ---- Modem device ----

ModemDeviceLogic::ModemDeviceLogic(TesselApp& app, Messages& messages, const Dialup& dialup)
    : app_(app), messages_(messages), devices_(dialup.modemDevices()) {
  // indexOf gives -1 when the stored device is not among the current devices, so nothing is
  // selected and accept refuses until one is picked.
  selected = static_cast<int>(devices_.indexOf(app.readString(kComm, QStringLiteral("MODEM-DEVICE"))));
  extNumber = app.readString(kComm, QStringLiteral("MODEM-EXTNUM"), QStringLiteral("9"));
  extUse = app.readInt(kComm, QStringLiteral("MODEM-EXTUSE"), 0) != 0;
}

QStringList ModemDeviceLogic::items() const {
  // With no devices the placeholder fills the list, but devices_ stays empty, so accept refuses
  // any selection.
  return devices_.isEmpty() ? QStringList{QStringLiteral("설치된 장치가 없습니다.")} : devices_;
}

bool ModemDeviceLogic::accept() {
  if (selected < 0 || selected >= devices_.size()) return refuse(messages_, QStringLiteral("접속할 장치를 선택하십시요!!"));
  return settingsSaved(app_.update([&](TesselApp::Writer& w) {
                         w.string(kComm, QStringLiteral("MODEM-DEVICE"), devices_.at(selected));
                         // With the prefix off, MODEM-EXTNUM is stored empty, so the next open
                         // reads empty rather than the "9" default.
                         w.string(kComm, QStringLiteral("MODEM-EXTNUM"), extUse ? extNumber.trimmed() : QString());
                         w.integer(kComm, QStringLiteral("MODEM-EXTUSE"), extUse ? 1 : 0);
                       }),
                       app_, messages_);
}

// ---- Modem setup ----

ModemSetupLogic::ModemSetupLogic(TesselApp& app, Messages& messages, Dialup& dialup)
    : values(comm::ModemSettings::read(app)), app_(app), messages_(messages), dialup_(dialup) {}

void ModemSetupLogic::searchModem(const std::function<void(const QString&)>& label) {
  label(QStringLiteral("모뎀 찾기중..."));
  // label is passed on so the search can report progress, and it is cleared afterwards whether or
  // not a modem was found.
  const std::optional<int> port = dialup_.searchModem(values, label);
  label(QString());
  if (!port) {
    messages_.information(QStringLiteral("모뎀을 찾을수 없습니다."));
    return;
  }
  messages_.information(QStringLiteral("COM%1 에서 모뎀을 찾았습니다.").arg(*port));
  // Only the field changes; nothing is stored until accept.
  values.port = QStringLiteral("COM%1").arg(*port);
}

void ModemSetupLogic::setDevice(const QString& port, const QString& device) {
  // Ports whose fourth character is not 1 to 9 are ignored.
  const int number = comm::portNumber(port);
  if (number < 1 || number > comm::kPortCount) return;
  const QString d = device.trimmed();
  // A device equal to the default is kept empty, matching what ModemSettings::write removes.
  values.devices[number - 1] = d == comm::defaultDevice(number) ? QString() : d;
}

bool ModemSetupLogic::accept(Field* focus) {
  // Both phone numbers are required; when both are blank, focus goes to PHONE1.
  if (values.phone1.trimmed().isEmpty() || values.phone2.trimmed().isEmpty()) {
    if (focus) *focus = values.phone1.trimmed().isEmpty() ? Field::Phone1 : Field::Phone2;
    return refuse(messages_, QStringLiteral("접속할 전화번호를 선택하십시요!!"));
  }
  if (focus) *focus = Field::None;
  // ModemSettings::write stores every modem value and per-port device in one update.
  return settingsSaved(values.write(app_), app_, messages_);
}

}  // namespace tessel
