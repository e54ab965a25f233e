/*
 * Maps the TEdiConfig record to and from the registry keys COMM and USERINFO through tables that
 * pair each value name with a pointer to member, so reading and writing walk the same lists and
 * cannot disagree on names. readEdiConfig starts from the defaults and overlays whatever values
 * exist. writeEdiConfig stores every text as a string and every flag as 0 or 1 in a single
 * registry update. readLoginId and readConnectionType each read one value without building the
 * whole record.
 */
#include "client/app/EdiConfig.h"

#include <QDir>

#include "client/app/AppNames.h"
#include "client/app/Folders.h"
#include "common/Defaults.h"
#include "platform/registry/Registry.h"

namespace {

// Binds one registry value name to a QString member; config.*(f.member) reaches that member in any
// TEdiConfig.
struct TextField {
  const char* name;
  QString TEdiConfig::*member;
};
struct FlagField {
  const char* name;
  bool TEdiConfig::*member;
};

// The eight COMM text values; their order here is also the order in which they are written.
const TextField kCommFields[] = {
    {"Connect1", &TEdiConfig::connect1}, {"Connect2", &TEdiConfig::connect2},
    {"Phone1", &TEdiConfig::phone1},     {"Phone2", &TEdiConfig::phone2},
    {"ModemInit", &TEdiConfig::modemInit}, {"Port", &TEdiConfig::port},
    {"Protocol", &TEdiConfig::protocol}, {"Speed", &TEdiConfig::speed},
};

const TextField kUserTexts[] = {
    {"LoginID", &TEdiConfig::loginId}, {"Password", &TEdiConfig::password},
    {"SendDir", &TEdiConfig::sendDir}, {"RecvDir", &TEdiConfig::recvDir},
    {"ResultDir", &TEdiConfig::resultDir}, {"ScriptDir", &TEdiConfig::scriptDir},
};

// The nine USERINFO flags, which are written as integers 0 or 1; together with the six texts they
// make the 15 USERINFO values.
const FlagField kUserFlags[] = {
    {"DeleteCheck", &TEdiConfig::deleteCheck},       {"AppendCheck", &TEdiConfig::appendCheck},
    {"PasswordCheck", &TEdiConfig::passwordCheck},   {"ErrorCheck", &TEdiConfig::errorCheck},
    {"CompressCheck", &TEdiConfig::compressCheck},   {"ResultCheck", &TEdiConfig::resultCheck},
    {"HeaderCheck", &TEdiConfig::headerCheck},       {"HeaderValCheck", &TEdiConfig::headerValCheck},
    {"MessageCheck", &TEdiConfig::messageCheck},
};

// Registry folder settings name the folder without a trailing separator.
QString folderSetting(const QString& programFolder, const char* name) {
  // withSeparator normalises the folder first, so "C:\Prog\" with the name "Send" yields
  // "C:/Prog/Send".
  return withSeparator(programFolder) + QString::fromLatin1(name);
}

}  // namespace

// Fields not set here keep their in-class values: loginId and password stay empty and the flags
// keep their declared defaults.
TEdiConfig TEdiConfig::defaults(const QString& programFolder) {
  TEdiConfig c;
  c.connect1 = defaults::kAccessNumber1 + QStringLiteral("망");
  c.connect2 = QStringLiteral("DNS망");
  c.phone1 = defaults::kAccessNumber1;
  c.phone2 = defaults::kAccessNumber2;
  c.modemInit = QStringLiteral("atz");
  c.port = QStringLiteral("COM1");
  c.protocol = QStringLiteral("Zmodem");
  c.speed = QStringLiteral("38400");
  c.sendDir = folderSetting(programFolder, "Send");
  c.recvDir = folderSetting(programFolder, "Recv");
  c.resultDir = folderSetting(programFolder, "Result");
  c.scriptDir = folderSetting(programFolder, "Script");
  return c;
}

bool readEdiConfig(const Registry& registry, const QString& programFolder, TEdiConfig& config) {
  // Defaults are set first, so any value that is missing from the registry, or stored with another
  // type, still has a usable value.
  config = TEdiConfig::defaults(programFolder);
  const RegistryData data = registry.snapshot();
  const RegKey* comm = data.findKey(app::kCommKey);
  if (!comm) return false;
  // For a text field, an Integer value is accepted as its decimal text. Any other type counts as
  // missing and keeps the default.
  auto text = [](const RegKey& key, const char* name) -> std::optional<QString> {
    const RegEntry* e = key.find(QString::fromLatin1(name));
    if (!e) return std::nullopt;
    if (e->value.type == RegValue::Type::String) return e->value.text;
    if (e->value.type == RegValue::Type::Integer) return QString::number(e->value.integer);
    return std::nullopt;
  };
  for (const TextField& f : kCommFields)
    if (auto v = text(*comm, f.name)) config.*(f.member) = *v;
  const RegKey* user = data.findKey(app::kUserInfoKey);
  // When USERINFO is missing, the COMM values already overlaid stay in config; initialiseAtLoad
  // goes on with that record.
  if (!user) return false;
  for (const TextField& f : kUserTexts)
    if (auto v = text(*user, f.name)) config.*(f.member) = *v;
  for (const FlagField& f : kUserFlags) {
    const RegEntry* e = user->find(QString::fromLatin1(f.name));
    if (!e) continue;
    // A flag stored as text counts as set when its trimmed number is non-zero. Text that is not a
    // number converts to 0 and so to false: " 1 " is true, "yes" is false.
    if (e->value.type == RegValue::Type::Integer) config.*(f.member) = e->value.integer != 0;
    else if (e->value.type == RegValue::Type::String) config.*(f.member) = e->value.text.trimmed().toInt() != 0;
  }
  return true;
}

bool writeEdiConfig(Registry& registry, const TEdiConfig& config) {
  return registry.update([&](RegistryData& d) {
    // Each key is created before its values are set, so a registry without COMM or USERINFO gets
    // both keys here.
    d.createKey(app::kCommKey);
    for (const TextField& f : kCommFields)
      d.setValue(app::kCommKey, QString::fromLatin1(f.name), RegValue::string(config.*(f.member)));
    d.createKey(app::kUserInfoKey);
    for (const TextField& f : kUserTexts)
      d.setValue(app::kUserInfoKey, QString::fromLatin1(f.name), RegValue::string(config.*(f.member)));
    for (const FlagField& f : kUserFlags)
      d.setValue(app::kUserInfoKey, QString::fromLatin1(f.name), RegValue::number(config.*(f.member) ? 1 : 0));
    return true;
  });
}

QString readLoginId(const Registry& registry) {
  return registry.readString(app::kUserInfoKey, QStringLiteral("LoginID")).value_or(QString());
}

int readConnectionType(const Registry& registry) {
  // -1 stands for a missing value; a stored integer is narrowed to int.
  if (auto v = registry.readInteger(app::kCommKey, QStringLiteral("COM-TYPE"))) return static_cast<int>(*v);
  return -1;
}
