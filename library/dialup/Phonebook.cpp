/*
 * Builds the phonebook entry a dial asks for and keeps entries as one INI section per entry name
 * through IniFile. entryFor fills the number, dial script, device and name servers from the
 * transport settings; write merges that entry into the file so values already stored survive; read
 * hands back what the section holds, with defaults for absent keys; remove drops the section. A
 * dial writes first and then reads back, so the stored version is what gets dialled.
 */
#include "library/dialup/Phonebook.h"

#include <QDir>
#include <QHostAddress>

#include "common/IniFile.h"

namespace dialup {

namespace {

// Key names shared by write and read: renaming one leaves values already in users' files unread.
const QString kDeviceType = QStringLiteral("DeviceType");
const QString kDeviceName = QStringLiteral("DeviceName");
const QString kPhoneNumber = QStringLiteral("PhoneNumber");
const QString kDialScript = QStringLiteral("DialScript");
const QString kFraming = QStringLiteral("Framing");
const QString kProtocol = QStringLiteral("Protocol");
const QString kSoftwareCompression = QStringLiteral("SoftwareCompression");
const QString kIpHeaderCompression = QStringLiteral("IpHeaderCompression");
const QString kRemoteDefaultGateway = QStringLiteral("RemoteDefaultGateway");
const QString kSpecificNameServers = QStringLiteral("SpecificNameServers");
const QString kNameServer1 = QStringLiteral("NameServer1");
const QString kNameServer2 = QStringLiteral("NameServer2");

// Booleans are stored as "1" or "0"; read turns them back with readBool, which falls back to true
// for an absent key.
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

PhonebookEntry entryFor(const tessel::TransportSettings& settings, const QString& device) {
  PhonebookEntry e;
  e.deviceName = device;
  e.phoneNumber = settings.dialString;
  e.dialScript = QDir::toNativeSeparators(settings.dialScriptPath);
  const QHostAddress address(settings.host);
  e.nameServer1 = address.protocol() == QAbstractSocket::IPv4Protocol ? address.toString() : QStringLiteral("0.0.0.0");
  e.nameServer2 = kSecondNameServer;
  return e;
}

bool Phonebook::write(const QString& name, const PhonebookEntry& entry, QString* error) {
  IniFile file(path_);
  // Section names match without regard to case, so "Edi" and "EDI" are the same entry.
  const bool exists = file.sections().contains(name, Qt::CaseInsensitive);
  const std::pair<QString, QString> values[] = {
      {kDeviceType, entry.deviceType},
      {kDeviceName, entry.deviceName},
      {kPhoneNumber, entry.phoneNumber},
      {kDialScript, entry.dialScript},
      {kFraming, entry.framing},
      {kProtocol, entry.protocol},
      {kSoftwareCompression, flag(entry.softwareCompression)},
      {kIpHeaderCompression, flag(entry.ipHeaderCompression)},
      {kRemoteDefaultGateway, flag(entry.remoteDefaultGateway)},
      {kSpecificNameServers, flag(entry.specificNameServers)},
      {kNameServer1, entry.nameServer1},
      {kNameServer2, entry.nameServer2},
  };
  for (const auto& [key, value] : values) {
    // Keys an existing entry takes from `entry`: the number and dial script always, the device
    // only when non-empty, so an empty device never blanks the stored one.
    const bool update = key == kPhoneNumber || key == kDialScript || (key == kDeviceName && !value.isEmpty());
    // On an existing section every other key that is already present keeps its value; absent keys
    // are filled in.
    if (exists && !update && file.valueExists(name, key)) continue;
    // A write is skipped only when the key is present and already holds the value, which avoids
    // rewriting the file for unchanged keys.
    if (file.readString(name, key) == value && file.valueExists(name, key)) continue;
    // The first failed write stops the loop; keys written before it stay, so a failure can leave
    // the section partly updated.
    if (!file.writeString(name, key, value)) {
      if (error)
        *error = QStringLiteral("전화번호부에 [%1] 항목을 쓸 수 없습니다. (%2: %3) RasSetEntryProperties()")
                     .arg(name, QDir::toNativeSeparators(path_), file.lastError());
      return false;
    }
  }
  return true;
}

std::optional<PhonebookEntry> Phonebook::read(const QString& name, QString* error) const {
  const IniFile file(path_);
  // The same case-insensitive match as write, so a section write just made is always found.
  if (!file.sections().contains(name, Qt::CaseInsensitive)) {
    if (error)
      *error = QStringLiteral("전화번호부에 [%1] 항목이 없습니다. (%2) RasGetEntryProperties()")
                   .arg(name, QDir::toNativeSeparators(path_));
    return std::nullopt;
  }
  PhonebookEntry e;
  // Device type, framing and protocol fall back to the struct defaults ("modem", "PPP", "IP") when
  // absent; the other strings fall back to whatever readString gives without a default.
  e.deviceType = file.readString(name, kDeviceType, e.deviceType);
  e.deviceName = file.readString(name, kDeviceName);
  e.phoneNumber = file.readString(name, kPhoneNumber);
  e.dialScript = file.readString(name, kDialScript);
  e.framing = file.readString(name, kFraming, e.framing);
  e.protocol = file.readString(name, kProtocol, e.protocol);
  e.softwareCompression = file.readBool(name, kSoftwareCompression, true);
  e.ipHeaderCompression = file.readBool(name, kIpHeaderCompression, true);
  e.remoteDefaultGateway = file.readBool(name, kRemoteDefaultGateway, true);
  e.specificNameServers = file.readBool(name, kSpecificNameServers, true);
  e.nameServer1 = file.readString(name, kNameServer1);
  e.nameServer2 = file.readString(name, kNameServer2);
  return e;
}

// Only the section goes; the result is IniFile's own.
bool Phonebook::remove(const QString& name) { return IniFile(path_).deleteSection(name); }

}  // namespace dialup
