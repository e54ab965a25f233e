/*
 * Builds and reads fixed-width records from a table of field definitions. write() starts from a
 * record of spaces and copies each field's padded value into its place, taking the field's
 * constant when the caller gave no value. raw() and text() look a field up by name and slice it
 * through the fixed:: helpers, and isConsistent() checks the table itself.
 */
#include "common/FixedRecord.h"

#include "common/FixedField.h"

#include <cstring>

RecordLayout::RecordLayout(QString name, int length, std::initializer_list<FieldDef> fields)
    : name_(std::move(name)), length_(length), fields_(fields) {}

RecordLayout::RecordLayout(QString name, int length, std::vector<FieldDef> fields)
    : name_(std::move(name)), length_(length), fields_(std::move(fields)) {}

const FieldDef* RecordLayout::field(const QString& name) const {
  // A linear search: with duplicate names the first definition wins.
  for (const FieldDef& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

QByteArray RecordLayout::write(const QHash<QString, QByteArray>& values) const {
  // Written in place: the record starts as spaces and each field's cut value is copied into it
  // with its padding (room for a line end is kept, most records get one).
  QByteArray record;
  record.reserve(length_ + 2);
  record.fill(' ', length_);
  for (const FieldDef& f : fields_) {
    const auto it = values.constFind(f.name);
    // A value given under the field's name wins over the constant, even when that value is empty.
    const QByteArray& value = it != values.constEnd() ? it.value() : f.constant;
    if (f.offset < 0 || f.length < 0 || f.offset + f.length > record.size()) {
      // Outside the record: replace() lengthens it as it always did.
      QByteArray cell;
      switch (f.padding) {
        case Padding::Left: cell = fixed::left(value, f.length); break;
        case Padding::Right: cell = fixed::right(value, f.length); break;
        case Padding::Zero: cell = fixed::zero(value, f.length); break;
        case Padding::Blank: cell = QByteArray(f.length, ' '); break;
      }
      record.replace(f.offset, f.length, cell);
      continue;
    }
    char* cell = record.data() + f.offset;
    if (f.padding == Padding::Blank) {
      std::memset(cell, ' ', static_cast<std::size_t>(f.length));
      continue;
    }
    // cut() returns a shorter value unchanged and a longer one at exactly f.length bytes, so pad
    // is never negative. For a Zero field of 5 bytes and the value "42", pad is 3 and the cell
    // reads "00042".
    const QByteArray part = fixed::cut(value, f.length);  // never more than f.length bytes
    const auto size = static_cast<std::size_t>(part.size());
    const auto pad = static_cast<std::size_t>(f.length) - size;
    if (f.padding == Padding::Left) {
      std::memcpy(cell, part.constData(), size);
      std::memset(cell + size, ' ', pad);
    } else {
      // Right and Zero share this path; only the fill byte differs.
      std::memset(cell, f.padding == Padding::Zero ? '0' : ' ', pad);
      std::memcpy(cell + pad, part.constData(), size);
    }
  }
  return record;
}

QByteArray RecordLayout::raw(const QByteArray& record, const QString& name) const {
  const FieldDef* f = field(name);
  return f ? fixed::slice(record, f->offset, f->length) : QByteArray();
}

QString RecordLayout::text(const QByteArray& record, const QString& name) const {
  const FieldDef* f = field(name);
  return f ? fixed::text(record, f->offset, f->length) : QString();
}

bool RecordLayout::isConsistent(QString* problem) const {
  // end is where the previous field stopped, so fields must be listed by ascending offset; gaps
  // and touching fields pass. A field at 10 of length 5 sets end to 15, and a next field at 14 is
  // reported as overlapping.
  int end = 0;
  for (const FieldDef& f : fields_) {
    QString fault;
    if (f.length <= 0) fault = QStringLiteral("field %1 has no length").arg(f.name);
    else if (f.offset < end) fault = QStringLiteral("field %1 overlaps the field before it").arg(f.name);
    else if (f.offset + f.length > length_) fault = QStringLiteral("field %1 runs past the record").arg(f.name);
    if (!fault.isEmpty()) {
      if (problem) *problem = name_ + QStringLiteral(": ") + fault;
      return false;
    }
    end = f.offset + f.length;
  }
  return true;
}
