/*
 * Binds one caller's registry subtree. Every read, write and removal builds its key from the
 * caller key, the module name and a section, then goes straight to the Registry. Writer builds
 * keys the same way but sets values in the RegistryData that Registry::update passes in. update
 * hands a Writer to the caller's change, so several values are set under one Registry::update.
 */
#include "library/config/TesselApp.h"

namespace tessel {

TesselApp::TesselApp(Registry& registry, QString callerKey) : registry_(registry), callerKey_(std::move(callerKey)) {}

QString TesselApp::key(const QString& section) const {
  // For caller key "X" and section COMM this gives "Software\X\TESSEL32\COMM".
  return QStringLiteral("Software\\") + callerKey_ + u'\\' + kModuleName + u'\\' + section;
}

bool TesselApp::exists(const QString& section, const QString& name) const {
  return registry_.value(key(section), name).has_value();
}

QString TesselApp::readString(const QString& section, const QString& name, const QString& defaultValue) const {
  const std::optional<RegValue> v = registry_.value(key(section), name);
  if (!v) return defaultValue;
  switch (v->type) {
    case RegValue::Type::String: return v->text;
    // An integer value reads as its signed 32-bit decimal, so a stored 0xFFFFFFFF reads as "-1".
    case RegValue::Type::Integer: return QString::number(static_cast<qint32>(v->integer));
    // A binary value has no text form here, so the default is returned.
    case RegValue::Type::Binary: return defaultValue;
  }
  return defaultValue;
}

int TesselApp::readInt(const QString& section, const QString& name, int defaultValue) const {
  const std::optional<qint64> v = registry_.readInteger(key(section), name);
  // Narrowed through qint32, so a stored 4294967295 reads as -1.
  return v ? static_cast<int>(static_cast<qint32>(*v)) : defaultValue;
}

std::optional<QByteArray> TesselApp::readBinary(const QString& section, const QString& name) const {
  return registry_.readBinary(key(section), name);
}

bool TesselApp::writeString(const QString& section, const QString& name, const QString& value) {
  return registry_.setString(key(section), name, value);
}

bool TesselApp::writeInt(const QString& section, const QString& name, int value) {
  // Stored as the unsigned 32-bit pattern; readInt narrows it back through qint32, so -1
  // round-trips.
  return registry_.setInteger(key(section), name, static_cast<quint32>(value));
}

bool TesselApp::writeBinary(const QString& section, const QString& name, const QByteArray& value) {
  return registry_.setBinary(key(section), name, value);
}

bool TesselApp::remove(const QString& section, const QString& name) { return registry_.deleteValue(key(section), name); }

void TesselApp::Writer::string(const QString& section, const QString& name, const QString& value) {
  data_.setValue(app_.key(section), name, RegValue::string(value));
}

void TesselApp::Writer::integer(const QString& section, const QString& name, int value) {
  // Same unsigned storage as writeInt, so values written here read back through readInt unchanged.
  data_.setValue(app_.key(section), name, RegValue::number(static_cast<quint32>(value)));
}

void TesselApp::Writer::binary(const QString& section, const QString& name, const QByteArray& value) {
  data_.setValue(app_.key(section), name, RegValue::binary(value));
}

void TesselApp::Writer::remove(const QString& section, const QString& name) { data_.deleteValue(app_.key(section), name); }

void TesselApp::Writer::removeSection(const QString& section) { data_.deleteKey(app_.key(section)); }

// The callback always returns true, so the result is whatever Registry::update reports; the Writer
// exists only for the duration of change.
bool TesselApp::update(const std::function<void(Writer&)>& change) {
  return registry_.update([&](RegistryData& data) {
    Writer w(data, *this);
    change(w);
    return true;
  });
}

}  // namespace tessel
