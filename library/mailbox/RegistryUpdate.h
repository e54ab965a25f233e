#pragma once
// The registry update file UPREG.DAT of the upgrade channel, and what the end of a session does
// after upgrade documents arrived.
//
// UPREG.DAT: lines "S section/NAME=value" (string) or "I section/NAME=value" (integer), CP949,
// CR LF; sections lie directly below the library's key. Lines of any other type are skipped.

#include <QString>

namespace tessel {
class Notifier;
class TesselApp;
}  // namespace tessel

namespace mailbox {

struct ReceiveFlags;

// Applies UPREG.DAT of the result folder and deletes it; every change is written to the session
// log (password values masked). Lines for the remembered server keys are never applied: the
// server must not vouch for itself. 1 when applied or when there is no such file, 0 on failure
// (the file then stays).
int applyRegistryUpdate(tessel::TesselApp& app, const QString& resultDir, tessel::Notifier& notifier);

// The name UPREG.DAT takes when it came from a server that was not trusted: kept for the help
// desk, never applied.
inline const QString kUntrustedRegistryUpdate = QStringLiteral("UPREG.DAT.untrusted");

// The marker file left for the upgrade program.
inline const QString kUpgradeMarker = QStringLiteral("morvex.up");

// The end of a session that received upgrade documents: after the upgrade script (UP999) the
// registry update is applied when `trustedServer` (the documents came over a server key
// remembered before), else set aside with a notice. No received file is ever started: the marker
// file goes into the result folder and the user is told that an upgrade arrived.
void finishUpgrade(const ReceiveFlags& flags, tessel::TesselApp& app, const QString& resultDir, tessel::Notifier& notifier,
                   bool trustedServer = true);

}  // namespace mailbox
