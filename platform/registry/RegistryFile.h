#pragma once
// The text form of the registry store:
//
//   [Software\FbTarn.exe\TESSEL32\COMM]
//   "COM-TYPE"=dword:00000000
//   "HOST-IP0"="127.0.0.1"
//   "PASSWORDBIN"=hex:d3,f1,0e
//
// UTF-8, one value per line; strings escape \\, \", \r, \n and other control characters as
// \xHH. Anything else is damage.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct RegValue {
  enum class Type { String, Integer, Binary };
  Type type = Type::String;
  QString text;
  quint32 integer = 0;
  QByteArray bytes;

  static RegValue string(const QString& s) { return RegValue{Type::String, s, 0, {}}; }
  static RegValue number(quint32 n) { return RegValue{Type::Integer, {}, n, {}}; }
  static RegValue binary(const QByteArray& b) { return RegValue{Type::Binary, {}, 0, b}; }

  bool operator==(const RegValue& o) const {
    return type == o.type && text == o.text && integer == o.integer && bytes == o.bytes;
  }
};

struct RegEntry {
  QString name;
  RegValue value;
};

struct RegKey {
  QString path;  // as first written, without leading or trailing '\'
  std::vector<RegEntry> values;

  RegEntry* find(const QString& name);
  const RegEntry* find(const QString& name) const;
};

// The whole store in memory, keys in file order.
struct RegistryData {
  std::vector<RegKey> keys;

  static QString normaliseKey(const QString& key);
  RegKey* findKey(const QString& key);
  const RegKey* findKey(const QString& key) const;
  RegKey& createKey(const QString& key);
  // True when the key was created, or is the parent of a created key.
  bool keyExists(const QString& key) const;
  void setValue(const QString& key, const QString& name, const RegValue& value);
  bool deleteValue(const QString& key, const QString& name);
  // Removes the key and every key below it.
  bool deleteKey(const QString& key);
  QStringList subKeys(const QString& key) const;

  QByteArray serialise() const;
  // Nothing when the text is damaged; `problem` then names the first bad line.
  static std::optional<RegistryData> parse(const QByteArray& text, QString* problem);
};
