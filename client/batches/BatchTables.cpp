/*
 * Maps the stored state and salary codes to the texts the screens show, and cuts typed text to a
 * character and CP949 byte limit.
 */
#include "client/batches/BatchTables.h"

namespace batches {

QString stateName(const QVariant& state) {
  // The null check has to come before toInt. A null would otherwise convert to 0 and show as 송신불가.
  if (state.isNull()) return {};
  switch (state.toInt()) {
    case kNoDetails: return QStringLiteral("이체자료없음");
    case kHeld: return QStringLiteral("송신불가");
    case kWaiting: return QStringLiteral("송신대기");
    case kSent: return QStringLiteral("송신완료");
    case kReceived: return QStringLiteral("수신완료");
    default: return {};
  }
}

QString salaryName(const QVariant& salary) {
  // Null is caught first for the same reason: toInt would give 0, which has no name anyway, but an
  // empty text must stay empty.
  if (salary.isNull()) return {};
  switch (salary.toInt()) {
    case 1: return QStringLiteral("급  여");
    case 2: return QStringLiteral("비급여");
    case 3: return QStringLiteral("정부지원");
    default: return {};
  }
}

QString plainText(const QVariant& value) {
  // An invalid QVariant, such as a field missing from a record, shows as empty, like null.
  if (value.isNull() || !value.isValid()) return {};
  return value.toString();
}

}  // namespace batches

#include "common/Cp949.h"

namespace batches {

QString cutText(const QString& text, int maxChars, int maxBytes) {
  QString out;
  int chars = 0, bytes = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A surrogate pair is taken as one character and measured as a unit, so the cut never splits
    // it.
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    const QString ch = pair ? text.mid(i, 2) : QString(text[i]);
    const int b = cp949::byteLength(ch);
    // The loop stops at the first character that would pass either limit, and nothing after it is
    // kept. E.g. with maxBytes 5, "가나다" (two bytes each) gives "가나", since 다 would make 6.
    if ((maxChars > 0 && chars + 1 > maxChars) || (maxBytes > 0 && bytes + b > maxBytes)) break;
    out += ch;
    ++chars;
    bytes += b;
    if (pair) ++i;
  }
  return out;
}

}  // namespace batches
