/*
 * Parses short and long date texts, time texts and amounts, converts numbers to and from base 62,
 * and maps merged bank codes. Most unusable dates become fallbackDate rather than failing.
 */
#include "client/app/calendar/InputChecks.h"

#include "common/Texts.h"

namespace inputs {

namespace {

constexpr char kBase62Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// A whole number with an optional sign and blanks around it, as the date and time texts hold.
std::optional<qint64> wholeNumber(const QString& text) {
  bool ok = false;
  const qint64 n = text.trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(n) : std::nullopt;
}

int partOr(const QString& part, int fallback) {
  bool ok = false;
  const int n = part.toInt(&ok);
  return ok ? n : fallback;
}

int base62Digit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'A' && u <= u'Z') return u - u'A' + 10;
  if (u >= u'a' && u <= u'z') return u - u'a' + 36;
  return 0;
}

}  // namespace

QDate fallbackDate() { return QDate(1990, 1, 1); }

QDate shortDate(const QString& text) {
  const auto n = wholeNumber(text);
  if (!n || *n <= 0) return fallbackDate();
  const QString t = text.trimmed();
  // Years from 90 up fall in the 1900s and the rest in the 2000s, so "95" gives 1995 and "07"
  // gives 2007. A part that does not parse counts as 1.
  const int yy = partOr(t.mid(0, 2), 1);
  const int year = yy >= 90 ? 1900 + yy : 2000 + yy;
  const QDate date(year, partOr(t.mid(2, 2), 1), partOr(t.mid(4, 2), 1));
  return date.isValid() ? date : fallbackDate();
}

std::optional<QDate> longDate(const QString& text) {
  if (text.trimmed().isEmpty()) return fallbackDate();
  const auto n = wholeNumber(text);
  // Non-numeric text gives nothing, while zero or negative text and an invalid date give
  // fallbackDate.
  if (!n) return std::nullopt;
  if (*n <= 0) return fallbackDate();
  const QString t = text.trimmed();
  bool okYear = false, okMonth = false, okDay = false;
  const QDate date(t.mid(0, 4).toInt(&okYear), t.mid(4, 2).toInt(&okMonth), t.mid(6, 2).toInt(&okDay));
  return okYear && okMonth && okDay && date.isValid() ? date : fallbackDate();
}

std::optional<QTime> time(const QString& text) {
  const auto n = wholeNumber(text);
  // Blank, non-numeric or negative text gives midnight. Nothing is returned only for numeric text
  // that forms no valid time, such as "2500" with hour 25.
  if (text.trimmed().isEmpty() || !n || *n < 0) return QTime(0, 0, 0);
  const QString t = text.trimmed();
  const QTime value(partOr(t.mid(0, 2), 0), partOr(t.mid(2, 2), 0), partOr(t.mid(4, 2), 0));
  if (!value.isValid()) return std::nullopt;
  return value;
}

QString base62Text(quint64 number) {
  if (number == 0) return QStringLiteral("0");
  QString out;
  while (number > 0) {
    // Digits are prepended from the lowest, so 62 gives "10" and 3843 gives "zz".
    out.prepend(QLatin1Char(kBase62Digits[number % 62]));
    number /= 62;
  }
  return out;
}

quint64 base62Value(const QString& text) {
  quint64 value = 0;
  // Characters outside 0-9, A-Z and a-z count as digit 0, so "Z" gives 35 and "10" gives 62.
  for (QChar c : text) value = value * 62 + static_cast<quint64>(base62Digit(c));
  return value;
}

qint64 amount(const QString& text, qint64 fallback) {
  QString t = text.trimmed();
  // Whole won only: a fraction of zeros ("1234.00") is accepted, any other fraction is not.
  const qsizetype point = t.indexOf(u'.');
  if (point >= 0) {
    const QString fraction = t.mid(point + 1);
    for (QChar c : fraction)
      if (c != u'0') return fallback;
    t.truncate(point);
  }
  const auto value = texts::parseMoney(t);
  return value ? *value : fallback;
}

QString mergedBankCode(const QString& code) {
  // Codes 21 and 26 become 88, and 22 and 24 become 20. Every other code passes through unchanged.
  if (code == QLatin1String("21") || code == QLatin1String("26")) return QStringLiteral("88");
  if (code == QLatin1String("22") || code == QLatin1String("24")) return QStringLiteral("20");
  return code;
}

}  // namespace inputs
