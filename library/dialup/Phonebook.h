#pragma once
// The PPP phonebook: one file per entry choice in the script folder ("edippp1.pbk",
// "edippp2.pbk"), an INI file (CP949, CR LF) with one section per entry name. A dial writes the
// entry it dials and the link is made from what the entry holds, so the link options and name
// servers a user sets in the file are the ones dialled with. The entry never holds the password:
// that goes to the PPP daemon only, for the one dial.
//
//   [타비르EDI]
//   DeviceType=modem
//   DeviceName=/dev/ttyS0
//   PhoneNumber=9,01435
//   DialScript=/home/.../Script/ediPPP1.scp
//   Framing=PPP
//   Protocol=IP
//   SoftwareCompression=1
//   IpHeaderCompression=1
//   RemoteDefaultGateway=1
//   SpecificNameServers=1
//   NameServer1=0.0.0.0
//   NameServer2=127.0.0.1

#include <QString>
#include <optional>

#include "library/config/Transport.h"

namespace dialup {

struct PhonebookEntry {
  QString deviceType = QStringLiteral("modem");
  QString deviceName;
  QString phoneNumber;
  QString dialScript;
  QString framing = QStringLiteral("PPP");
  QString protocol = QStringLiteral("IP");
  bool softwareCompression = true;
  bool ipHeaderCompression = true;
  bool remoteDefaultGateway = true;
  bool specificNameServers = true;
  QString nameServer1, nameServer2;
};

// The second name server of a new entry: the machine's own resolver.
inline const QString kSecondNameServer = QStringLiteral("127.0.0.1");

// The entry a dial of `settings` over `device` asks for: the number as dialled, the entry's dial
// script, the EDI server's address as first name server when it is one (else 0.0.0.0).
PhonebookEntry entryFor(const tessel::TransportSettings& settings, const QString& device);

class Phonebook {
 public:
  explicit Phonebook(QString path) : path_(std::move(path)) {}

  // A new entry is written whole. An existing one keeps what it holds (the options and name
  // servers a user may have set) and takes the number and dial script, and the device when
  // `entry` names one; values missing from it are filled in. False with the reason in `error`
  // (ending " RasSetEntryProperties()").
  bool write(const QString& name, const PhonebookEntry& entry, QString* error);
  // The entry as stored; nothing when there is none (the reason, ending " RasGetEntryProperties()",
  // in `error`).
  std::optional<PhonebookEntry> read(const QString& name, QString* error = nullptr) const;
  // Removes the entry; the file stays.
  bool remove(const QString& name);

 private:
  QString path_;
};

}  // namespace dialup
