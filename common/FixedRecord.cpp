#include "common/FixedRecord.h"

#include "common/FixedField.h"

RecordLayout::RecordLayout(QString name, int length, std::initializer_list<FieldDef> fields)
    : name_(std::move(name)), length_(length), fields_(fields) {}

RecordLayout::RecordLayout(QString name, int length, std::vector<FieldDef> fields)
    : name_(std::move(name)), length_(length), fields_(std::move(fields)) {}

const FieldDef* RecordLayout::field(const QString& name) const {
  for (const FieldDef& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

QByteArray RecordLayout::write(const QHash<QString, QByteArray>& values) const {
  QByteArray record(length_, ' ');
  for (const FieldDef& f : fields_) {
    const auto it = values.constFind(f.name);
    const QByteArray value = it != values.constEnd() ? it.value() : f.constant;
    QByteArray cell;
    switch (f.padding) {
      case Padding::Left: cell = fixed::left(value, f.length); break;
      case Padding::Right: cell = fixed::right(value, f.length); break;
      case Padding::Zero: cell = fixed::zero(value, f.length); break;
      case Padding::Blank: cell = QByteArray(f.length, ' '); break;
    }
    record.replace(f.offset, f.length, cell);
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
