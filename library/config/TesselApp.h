#pragma once
// The library's application object: the registry binding of one export call. Every export names
// the caller's key first; all settings then live below
//   Software\<caller's key>\TESSEL32\<section>
// in the same per-user store the client uses. Reads take a default; integers stored as decimal
// strings read as integers, as the callers of the original store did.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "platform/registry/Registry.h"

namespace tessel {

inline const QString kModuleName = QStringLiteral("TESSEL32");
inline const QString kUserInfo = QStringLiteral("USERINFO");
inline const QString kComm = QStringLiteral("COMM");
inline const QString kHeaderInfo = QStringLiteral("HEADERINFO");

// The library's version as its windows and GetRegInfo show it.
inline const QString kVersion = QStringLiteral("V2.1.1.4");
inline const QString kVersionCode = QStringLiteral("2114");

class TesselApp {
 public:
  TesselApp(Registry& registry, QString callerKey);

  const QString& callerKey() const { return callerKey_; }
  Registry& registry() const { return registry_; }

  // "Software\<caller>\TESSEL32\<section>".
  QString key(const QString& section) const;

  bool exists(const QString& section, const QString& name) const;
  QString readString(const QString& section, const QString& name, const QString& defaultValue = QString()) const;
  int readInt(const QString& section, const QString& name, int defaultValue) const;
  std::optional<QByteArray> readBinary(const QString& section, const QString& name) const;

  bool writeString(const QString& section, const QString& name, const QString& value);
  bool writeInt(const QString& section, const QString& name, int value);
  bool writeBinary(const QString& section, const QString& name, const QByteArray& value);
  bool remove(const QString& section, const QString& name);

  // Several writes under one lock: the change receives a writer bound to this key.
  class Writer {
   public:
    Writer(RegistryData& data, const TesselApp& app) : data_(data), app_(app) {}
    void string(const QString& section, const QString& name, const QString& value);
    void integer(const QString& section, const QString& name, int value);
    void binary(const QString& section, const QString& name, const QByteArray& value);
    void remove(const QString& section, const QString& name);
    void removeSection(const QString& section);

   private:
    RegistryData& data_;
    const TesselApp& app_;
  };
  bool update(const std::function<void(Writer&)>& change);

 private:
  Registry& registry_;
  QString callerKey_;
};

}  // namespace tessel
