/*
 * Reads and writes the upgrade cycle and the installed-version records under app::kUpgradeKey
 * through the Registry. Each write runs one registry.update callback that sets every value, and
 * the function returns what update returns.
 */
#include "client/app/UpgradeSettings.h"

#include "client/app/AppNames.h"
#include "platform/registry/Registry.h"

UpgradeCycle readUpgradeCycle(const Registry& registry) {
  UpgradeCycle c;
  // A missing key leaves all three fields empty, and a missing value under an existing key empties
  // only that field.
  if (!registry.keyExists(app::kUpgradeKey)) return c;
  c.interval1 = registry.readString(app::kUpgradeKey, QStringLiteral("Interval1")).value_or(QString());
  c.interval2 = registry.readString(app::kUpgradeKey, QStringLiteral("Interval2")).value_or(QString());
  c.updateDt = registry.readString(app::kUpgradeKey, QStringLiteral("UpdateDt")).value_or(QString());
  return c;
}

bool writeUpgradeCycle(Registry& registry, const QString& interval1, const QString& interval2) {
  return registry.update([&](RegistryData& d) {
    d.setValue(app::kUpgradeKey, QStringLiteral("Interval1"), RegValue::string(interval1));
    d.setValue(app::kUpgradeKey, QStringLiteral("Interval2"), RegValue::string(interval2));
    d.setValue(app::kUpgradeKey, QStringLiteral("UpdateDt"), RegValue::string(QStringLiteral("20000101")));
    return true;
  });
}

bool recordInstalledVersions(Registry& registry, const QString& programFolder, const QString& clientVersion,
                             const QString& libraryVersion) {
  return registry.update([&](RegistryData& d) {
    // Each file gets its own subkey below the upgrade key, joined with a backslash, and both store
    // the same programFolder as Dir.
    const QString setup = app::kUpgradeKey + QStringLiteral("\\Setup.exe");
    const QString library = app::kUpgradeKey + QStringLiteral("\\Tessel32.dll");
    d.setValue(setup, QStringLiteral("Dir"), RegValue::string(programFolder));
    d.setValue(setup, QStringLiteral("Ver"), RegValue::string(clientVersion));
    d.setValue(library, QStringLiteral("Dir"), RegValue::string(programFolder));
    d.setValue(library, QStringLiteral("Ver"), RegValue::string(libraryVersion));
    return true;
  });
}
