#include "platform/spreadsheet/CellText.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace sheet {
namespace {

bool isWide(char32_t c) {
  // Hangul Jamo and everything above it that Korean text uses is drawn double width by the
  // Korean fonts (syllables, Han, CJK symbols, full-width forms, and the symbols ※ ▶ ☞ the
  // instructions use); Latin, digits and punctuation below it single.
  return c >= 0x1100 && !(c >= 0xFF61 && c <= 0xFFDC);
}

// The format text with what does not decide its kind removed: literal text in quotes, escaped
// characters, padding (_x) and fill (*x) characters, colour and condition brackets. Elapsed
// time brackets ([h], [mm], [ss]) are kept as their letters. Only the first section counts
// (the one for positive numbers).
QString significantPart(const QString& code) {
  QString out;
  for (int i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    if (c == u';') break;
    if (c == u'"') {
      const int end = code.indexOf(u'"', i + 1);
      if (end < 0) break;
      i = end;
      continue;
    }
    if (c == u'\\' || c == u'_' || c == u'*') {
      ++i;
      continue;
    }
    if (c == u'[') {
      const int end = code.indexOf(u']', i + 1);
      if (end < 0) break;
      const QString inside = code.mid(i + 1, end - i - 1).toLower();
      bool elapsed = !inside.isEmpty();
      for (QChar e : inside) elapsed = elapsed && (e == u'h' || e == u'm' || e == u's');
      if (elapsed) out += inside;
      i = end;
      continue;
    }
    out += c.toLower();
  }
  return out;
}

QString dateText(double serial, bool date1904, bool withDate, bool withTime) {
  double days = std::floor(serial);
  qint64 seconds = std::llround((serial - days) * 86400.0);
  if (seconds >= 86400) {
    days += 1;
    seconds -= 86400;
  }
  QDate date;
  if (date1904) {
    date = QDate(1904, 1, 1).addDays(static_cast<qint64>(days));
  } else {
    // Serial 60 is the 29th of February 1900, a day the calendar never had; the days before it
    // count from the 31st of December 1899, the days after it from the 30th.
    const qint64 d = static_cast<qint64>(days);
    date = d < 60 ? QDate(1899, 12, 31).addDays(d) : QDate(1899, 12, 30).addDays(d);
  }
  const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds));
  const QString dateText = date.toString(QStringLiteral("yyyy-MM-dd"));
  const QString timeText = time.toString(QStringLiteral("HH:mm:ss"));
  if (withDate && withTime) return seconds == 0 ? dateText : dateText + u' ' + timeText;
  if (withTime) return timeText;
  return dateText;
}

}  // namespace

double displayWidth(const QString& text) {
  double widest = 0, current = 0;
  for (char32_t c : text.toUcs4()) {
    if (c == U'\n') {
      widest = std::max(widest, current);
      current = 0;
      continue;
    }
    if (c == U'\r') continue;
    current += isWide(c) ? 2 : 1;
  }
  return std::max(widest, current);
}

double fittedWidth(double widestText) { return std::min(255.0, widestText + 1.0); }

FormatKind classifyFormat(int id, const QString& code, int* zeroDigits) {
  if (zeroDigits) *zeroDigits = 0;
  switch (id) {
    case 0: return FormatKind::General;
    case 1: case 3: case 37: case 38:
      if (zeroDigits) *zeroDigits = 1;
      return FormatKind::Digits;
    case 14: case 15: case 16: case 17:
    case 27: case 28: case 29: case 30: case 31: case 34: case 35: case 36:
    case 50: case 51: case 52: case 53: case 54: case 57: case 58:
      return FormatKind::Date;
    case 18: case 19: case 20: case 21: case 32: case 33: case 45: case 46: case 47: case 55: case 56:
      return FormatKind::Time;
    case 22: return FormatKind::DateTime;
    case 49: return FormatKind::Text;
    default: break;
  }
  if (id < 164 && code.isEmpty()) return FormatKind::Other;
  const QString part = significantPart(code);
  if (part.isEmpty() || part == QLatin1String("general")) return FormatKind::General;
  if (part.contains(u'@')) return FormatKind::Text;
  const bool hasTime = part.contains(u'h') || part.contains(u's');
  // 'e' is the era year of the Korean date formats, unless it is the exponent of a number.
  const bool hasDate = part.contains(u'y') || part.contains(u'd') || (part.contains(u'm') && !hasTime) ||
                       (part.contains(u'e') && !part.contains(u'0') && !part.contains(u'#'));
  if (hasDate && hasTime) return FormatKind::DateTime;
  if (hasDate) return FormatKind::Date;
  if (hasTime || part.contains(QLatin1String("am/pm"))) return FormatKind::Time;
  int zeros = 0;
  for (QChar c : part) {
    if (c == u'0') ++zeros;
    else if (c == u'#' || c == u',' || c == u'-' || c == u' ' || c == u'(' || c == u')' || c == u'+') continue;
    else return FormatKind::Other;
  }
  if (zeros == 0 && !part.contains(u'#')) return FormatKind::Other;
  if (zeroDigits) *zeroDigits = zeros;
  return FormatKind::Digits;
}

QString plainNumber(double value) {
  if (!std::isfinite(value)) return QString();
  if (value == std::trunc(value)) {
    if (std::fabs(value) < 9007199254740992.0) return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'f', 0);
  }
  const int before = value == 0 ? 1 : std::max(1, static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1);
  QString text = QString::number(value, 'f', std::clamp(15 - before, 0, 15));
  if (text.contains(u'.')) {
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
  }
  return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString numberText(double value, int formatId, const QString& formatCode, bool date1904) {
  int zeros = 0;
  switch (classifyFormat(formatId, formatCode, &zeros)) {
    case FormatKind::Date:
      if (value >= 0 && value < 2958466) return dateText(value, date1904, true, false);
      break;
    case FormatKind::DateTime:
      if (value >= 0 && value < 2958466) return dateText(value, date1904, true, true);
      break;
    case FormatKind::Time:
      if (value >= 0 && value < 2958466) return dateText(value, date1904, value >= 1, true);
      break;
    case FormatKind::Digits:
      if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0) {
        const qint64 whole = static_cast<qint64>(value);
        QString digits = QString::number(whole < 0 ? -whole : whole);
        if (digits.size() < zeros) digits.prepend(QString(zeros - digits.size(), u'0'));
        return whole < 0 ? u'-' + digits : digits;
      }
      break;
    default: break;
  }
  return plainNumber(value);
}

QString decodeEscapes(const QString& text) {
  if (!text.contains(QLatin1String("_x"))) return text;
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
      bool ok = false;
      const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
      if (ok) {
        out += QChar(code);
        i += 6;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace sheet
