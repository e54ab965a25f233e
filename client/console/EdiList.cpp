/*
 * Keeps the console's list of reported documents and turns each one into the five cells used for
 * the grid. The row counter and the log lines are built from those same cells. addLine and clear
 * call changed afterwards, but only when it is set.
 */
#include "client/console/EdiList.h"

#include "common/Texts.h"

namespace console {

QStringList EdiList::titles() {
  return {QStringLiteral("기  관  명"), QStringLiteral("업 무 명"), QStringLiteral("파일정보"), QStringLiteral("건 수"),
          QStringLiteral("금    액")};
}

QStringList EdiList::cells(const TEdiInfo& info) {
  return {info.name.trimmed().isEmpty() ? QStringLiteral("알수없음") : info.name, ediKindName(info.kind), info.fileInfo,
          texts::money(info.count), info.amount > 0 ? QStringLiteral("\\") + texts::money(info.amount) : QString()};
}

void EdiList::addLine(const TEdiInfo& info) {
  lines_ << info;
  if (changed) changed();
}

void EdiList::clear() {
  lines_.clear();
  if (changed) changed();
}

QString EdiList::counterText(int currentRow) const {
  if (lines_.isEmpty()) return QStringLiteral("자료 없음");
  // A negative row (none selected) counts as the first. A row past the end is clamped, so with 3
  // lines row 7 reads "3 / 3".
  const int current = currentRow < 0 ? 1 : qMin(currentRow + 1, static_cast<int>(lines_.size()));
  return QStringLiteral("%1 / %2").arg(current).arg(lines_.size());
}

QStringList EdiList::logLines(const QString& caption) const {
  QStringList out;
  for (const TEdiInfo& info : lines_) out << caption + QStringLiteral(", ") + cells(info).join(QStringLiteral(", "));
  return out;
}

}  // namespace console
