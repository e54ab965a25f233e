/*
 * Maps a session mode and connection type to a script file name. The mode picks the row prefix,
 * lineOf reduces the connection type to one of four line kinds, and the two combine as
 * "<row>_<suffix>.SCR"; the second access number gives SEND_DIA.SCR, and only for the second
 * number.
 */
#include "library/dialup/ScriptChoice.h"

#include "common/Defaults.h"

namespace dialup {

namespace {

enum class Line { Leased, HighSpeed, First, Second, None };

Line lineOf(const QString& connectionType) {
  QString t = connectionType.trimmed();
  // "<전용선>" becomes "전용선"; without brackets a trailing "망" is chopped except from "고속망", so the
  // first access number followed by "망" counts as that number. The bracketed form is never
  // chopped.
  if (t.startsWith(u'<') && t.endsWith(u'>')) t = t.mid(1, t.size() - 2).trimmed();
  else if (t.endsWith(QStringLiteral("망")) && t != QStringLiteral("고속망")) t.chop(1);
  if (t == QStringLiteral("전용선")) return Line::Leased;
  if (t == QStringLiteral("고속망")) return Line::HighSpeed;
  if (t == defaults::kAccessNumber1) return Line::First;
  if (t == defaults::kAccessNumber2) return Line::Second;
  return Line::None;
}

}  // namespace

QString scriptFileName(int mode, const QString& connectionType, bool secondNumber, bool nothingToSend) {
  QString row;
  switch (mode) {
    case 20: row = QStringLiteral("SEND"); break;
    case 21:
    case 22: row = QStringLiteral("RECV"); break;
    // Mode 23 with nothing to send switches to the receive row only on the first number.
    case 23: row = nothingToSend && !secondNumber ? QStringLiteral("RECV") : QStringLiteral("SDRV"); break;
    case 24:
    case 25: row = QStringLiteral("RSLT"); break;
    default: return QString();
  }
  switch (lineOf(connectionType)) {
    case Line::Leased: return row + QStringLiteral("_LEA.SCR");
    case Line::HighSpeed: return row + QStringLiteral("_HII.SCR");
    case Line::First: return row + QStringLiteral("_K7X.SCR");
    // The row is ignored here: every mode gets the same file for the second number.
    case Line::Second: return secondNumber ? QStringLiteral("SEND_DIA.SCR") : QString();
    case Line::None: return QString();
  }
  // Reached only by a Line value outside the enumerators.
  return QString();
}

}  // namespace dialup
