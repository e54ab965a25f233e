#pragma once
// A fixed-width record described as data: each field has a name, an offset, a length and a
// padding. One routine writes any record from named values and one reads it back, so every
// record kind is a table, not a hand-written formatter.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <initializer_list>
#include <vector>

enum class Padding {
  Left,   // value followed by spaces (left-justified)
  Right,  // spaces followed by value
  Zero,   // zeros followed by value
  Blank,  // always spaces (filler)
};

struct FieldDef {
  QString name;
  int offset = 0;
  int length = 0;
  Padding padding = Padding::Left;
  QByteArray constant;  // written when no value is given (a record type letter, say)
};

class RecordLayout {
 public:
  RecordLayout(QString name, int length, std::initializer_list<FieldDef> fields);
  RecordLayout(QString name, int length, std::vector<FieldDef> fields);

  const QString& name() const { return name_; }
  int length() const { return length_; }
  const std::vector<FieldDef>& fields() const { return fields_; }
  const FieldDef* field(const QString& name) const;

  // The record of exactly length() bytes. Values are CP949 bytes (see fixed:: helpers for text);
  // missing fields take their constant, padded. Gaps between fields are spaces.
  QByteArray write(const QHash<QString, QByteArray>& values) const;

  // The raw bytes of a field (shorter when the record is short; empty for an unknown name).
  QByteArray raw(const QByteArray& record, const QString& field) const;
  // The field decoded from CP949, right-trimmed.
  QString text(const QByteArray& record, const QString& field) const;

  // True when the fields are in order, inside the record and do not overlap; otherwise `problem`
  // names the first fault. Every layout is checked by the tests.
  bool isConsistent(QString* problem = nullptr) const;

 private:
  QString name_;
  int length_;
  std::vector<FieldDef> fields_;
};
