#pragma once
// Date, time and amount texts shared by every layer. The database stores dates as "YYYY-MM-DD",
// times as "HH:MM:SS", timestamps as "YYYY-MM-DD HH:MM:SS"; the bank's records use the compact
// forms without separators.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace texts {

QString isoDate(const QDate& date);                 // 2008-11-05
QString isoTime(const QTime& time);                 // 09:30:00
QString isoTimestamp(const QDateTime& stamp);       // 2008-11-05 09:30:00
QDate fromIsoDate(const QString& text);             // invalid when not a date
QTime fromIsoTime(const QString& text);
QDateTime fromIsoTimestamp(const QString& text);

QString compactDate(const QDate& date);             // 20081105
QString compactTime(const QTime& time);             // 093000
QDate fromCompactDate(const QString& text);         // invalid when not a date

// 1234567 -> "1,234,567"; -5000 -> "-5,000".
QString money(qint64 won);
// Reads "1,234,567", " 1234 ", "-5,000" and "+12"; nothing for any other text.
std::optional<qint64> parseMoney(const QString& text);

}  // namespace texts
