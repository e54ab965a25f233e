/*
 * Converts dates, times and won amounts between Qt values and the fixed texts of the database and
 * the bank records. An invalid value formats as an empty string; parsing trims the text first and
 * gives an invalid value, or nothing, when it does not match.
 */
#include "common/Texts.h"

namespace texts {

QString isoDate(const QDate& date) { return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }
QString isoTime(const QTime& time) { return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QString(); }
QString isoTimestamp(const QDateTime& stamp) {
  return stamp.isValid() ? stamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}
QDate fromIsoDate(const QString& text) { return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd")); }
QTime fromIsoTime(const QString& text) { return QTime::fromString(text.trimmed(), QStringLiteral("HH:mm:ss")); }
QDateTime fromIsoTimestamp(const QString& text) {
  return QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString compactDate(const QDate& date) { return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString(); }
QString compactTime(const QTime& time) { return time.isValid() ? time.toString(QStringLiteral("HHmmss")) : QString(); }
QDate fromCompactDate(const QString& text) { return QDate::fromString(text.trimmed(), QStringLiteral("yyyyMMdd")); }

QString money(qint64 won) {
  const bool negative = won < 0;
  // The magnitude is negated as unsigned, so even the smallest qint64 formats without overflow.
  QString digits = QString::number(negative ? -static_cast<quint64>(won) : static_cast<quint64>(won));
  // Commas go in from the right every three digits: "1234567" gets one at index 4, then at index
  // 1, giving "1,234,567"; the loop stops before index 0, so there is never a leading comma.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, u',');
  return negative ? u'-' + digits : digits;
}

std::optional<qint64> parseMoney(const QString& text) {
  QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool negative = false;
  if (t.startsWith(u'-') || t.startsWith(u'+')) {
    negative = t.startsWith(u'-');
    t = t.mid(1).trimmed();
  }
  if (t.isEmpty()) return std::nullopt;
  // Thousands separators only between digit groups of three.
  if (t.contains(u',')) {
    // For "1,234,567" the groups are "1", "234" and "567": the first holds one to three digits and
    // each later one exactly three, so "12,34" and ",123" are refused.
    const QStringList groups = t.split(u',');
    if (groups.first().isEmpty() || groups.first().size() > 3) return std::nullopt;
    for (qsizetype i = 1; i < groups.size(); ++i)
      if (groups[i].size() != 3) return std::nullopt;
    t.remove(u',');
  }
  // At most 18 digits keeps the value below the qint64 limit, so toLongLong cannot overflow.
  if (t.size() > 18) return std::nullopt;
  // Checked after the commas are gone; this also refuses a second sign, as in "--5".
  for (QChar c : t)
    if (c < u'0' || c > u'9') return std::nullopt;
  const qint64 value = t.toLongLong();
  return negative ? -value : value;
}

}  // namespace texts
