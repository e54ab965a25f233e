#pragma once
// Texts of the bank's documents and of imported files read as dates, times, numbers and
// amounts; the replacement of merged banks' codes.

#include <QDate>
#include <QString>
#include <QTime>
#include <QtGlobal>
#include <optional>

namespace inputs {

// The date every unreadable short or long date falls back to.
QDate fallbackDate();

// "YYMMDD": 90 to 99 are 1990 to 1999, 00 to 89 are 2000 to 2089. Empty text, text that is not
// a positive number, and text that gives no calendar date read as 1990-01-01; a month or day
// part that is not a number counts 1.
QDate shortDate(const QString& text);

// "YYYYMMDD": empty text, a number not above 0 and text that gives no calendar date read as
// 1990-01-01. Nothing (an error for the caller) when the text is not a number at all.
std::optional<QDate> longDate(const QString& text);

// "HHMMSS": empty text or text that is not a number of at least 0 reads as 00:00:00; a part
// that is not a number counts 0. Nothing (an error for the caller) when the parts give no
// valid time.
std::optional<QTime> time(const QString& text);

// Base-62 with the digits "0"-"9", "A"-"Z", "a"-"z": most significant digit first, no padding;
// 0 is "0".
QString base62Text(quint64 number);
// The value of a base-62 text; a character outside the alphabet counts 0. Texts of more than
// 10 digits exceed 64 bits and wrap.
quint64 base62Value(const QString& text);

// An amount in whole won ("1,234,567", " 1234 ", "-5,000", "1234.00"); `fallback` when the
// text cannot be read as one.
qint64 amount(const QString& text, qint64 fallback);

// The code that replaced a merged bank's: "21" and "26" become "88", "22" and "24" become "20".
QString mergedBankCode(const QString& code);

}  // namespace inputs
