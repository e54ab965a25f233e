#pragma once
// How a cell's stored value becomes the text a user sees and typed, and how wide a text is in
// the sheet's column units. Shared by the reading of .xlsx and .xls files and by the writing
// (auto-fitted column widths).

#include <QString>

namespace sheet {

// The width of `text` in column units (the width of one digit of the standard font): a wide
// character (Hangul, Han, full-width forms and the Korean fonts' symbols) counts two, any other
// one. The widest line counts when the text has line breaks.
double displayWidth(const QString& text);

// The width an auto-fitted column gets for contents of `widestText` units: a little margin on
// top, never more than the sheet allows (255).
double fittedWidth(double widestText);

enum class FormatKind { General, Digits, Date, Time, DateTime, Text, Other };

// What a cell's number format shows: `id` is the format's number (0 General, 14 a date, ...),
// `code` its format text for the numbers the workbook defines itself (164 and above). For
// Digits, `zeroDigits` receives the count of '0' placeholders ("000000" gives 6).
FormatKind classifyFormat(int id, const QString& code, int* zeroDigits = nullptr);

// The text of a number cell:
// - a whole number as its digits, never with a decimal point or an exponent; left-padded with
//   zeros to the number of '0' placeholders of a whole-number format ("000000" shows 000123),
//   so that account and resident numbers typed as numbers keep the zeros their format shows;
// - a date as "YYYY-MM-DD", a date with a time of day as "YYYY-MM-DD HH:MM:SS", a time as
//   "HH:MM:SS" (serial day numbers of the 1900 or, with `date1904`, the 1904 date system);
// - any other number as a plain decimal ("12.5").
QString numberText(double value, int formatId, const QString& formatCode, bool date1904);

// A plain decimal text of a number: digits, at most one point, no exponent.
QString plainNumber(double value);

// "_x000D_" and the like, with which the workbook format escapes control characters, decoded.
QString decodeEscapes(const QString& text);

}  // namespace sheet
