#pragma once
// The per-user registry: keys are paths such as "Software\FbTarn.exe\TESSEL32\COMM", value
// names are matched without regard to case, values are strings, integers or bytes. One file per
// user: $FBTARN_REGISTRY, else $XDG_CONFIG_HOME/FbTarn/registry.ini (default ~/.config).
//
// The client, the communication library in the same process and fbtarn-cli in another all write
// the same file. Every write takes an exclusive lock, reads the file afresh, applies its change
// and replaces the file atomically (temporary file, then rename), so no writer loses another's
// values. A damaged file is moved aside (never emptied in place) and reported.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/registry/RegistryFile.h"

class Registry {
 public:
  explicit Registry(QString filePath = defaultPath());

  static QString defaultPath();
  const QString& path() const { return path_; }

  bool keyExists(const QString& key) const;
  std::optional<RegValue> value(const QString& key, const QString& name) const;
  QStringList valueNames(const QString& key) const;
  QStringList subKeys(const QString& key) const;
  // The whole store as it is now.
  RegistryData snapshot() const;

  // Typed reads: nothing when the value is missing or of another type. readInteger also reads
  // a string holding a decimal number, as the Windows registry API callers of this program did.
  std::optional<QString> readString(const QString& key, const QString& name) const;
  std::optional<qint64> readInteger(const QString& key, const QString& name) const;
  std::optional<QByteArray> readBinary(const QString& key, const QString& name) const;

  bool createKey(const QString& key);
  bool setValue(const QString& key, const QString& name, const RegValue& value);
  bool setString(const QString& key, const QString& name, const QString& text) {
    return setValue(key, name, RegValue::string(text));
  }
  bool setInteger(const QString& key, const QString& name, quint32 n) { return setValue(key, name, RegValue::number(n)); }
  bool setBinary(const QString& key, const QString& name, const QByteArray& b) {
    return setValue(key, name, RegValue::binary(b));
  }
  bool deleteValue(const QString& key, const QString& name);
  bool deleteKey(const QString& key);

  // Several changes under one lock and one file replacement. The function returns false to
  // abandon the change.
  bool update(const std::function<bool(RegistryData&)>& change);

  // Why the last write failed.
  QString lastError() const { return lastError_; }
  // Reports of damaged files moved aside since the last call (shown by the caller).
  QStringList takeReports() const;

 private:
  void reloadIfChanged() const;

  QString path_;
  mutable RegistryData data_;
  mutable qint64 loadedInode_ = -1;
  mutable qint64 loadedSize_ = -1;
  mutable qint64 loadedMtimeNs_ = -1;
  mutable QStringList reports_;
  QString lastError_;
};
