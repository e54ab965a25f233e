/*
 * Turns a single button flag into its name for logs and scripted tests, and builds the wait
 * window's counter text that every Messages implementation shows.
 */
#include "common/Messages.h"

#include <cmath>

QString msgButtonName(MsgButton b) {
  switch (b) {
    case MsgButton::None: return QStringLiteral("None");
    case MsgButton::Ok: return QStringLiteral("Ok");
    case MsgButton::Cancel: return QStringLiteral("Cancel");
    case MsgButton::Yes: return QStringLiteral("Yes");
    case MsgButton::No: return QStringLiteral("No");
    case MsgButton::Abort: return QStringLiteral("Abort");
    case MsgButton::Retry: return QStringLiteral("Retry");
    case MsgButton::Ignore: return QStringLiteral("Ignore");
    case MsgButton::YesToAll: return QStringLiteral("YesToAll");
    case MsgButton::NoToAll: return QStringLiteral("NoToAll");
    case MsgButton::Close: return QStringLiteral("Close");
  }
  // Reached for a value that matches none of the single flags above, such as a combination of
  // flags; it gives an empty name.
  return QString();
}

QString progressCounterText(int position, int low, int high, bool countMode) {
  if (countMode) return QStringLiteral("%1/%2").arg(position).arg(high);
  const int span = high - low;
  // A span of zero or less counts as done, which also avoids dividing by zero; otherwise the share
  // is rounded, so position 1 with low 0 and high 3 gives "33 %".
  const int percent = span <= 0 ? 100 : static_cast<int>(std::lround(100.0 * (position - low) / span));
  return QStringLiteral("%1 %").arg(percent);
}
