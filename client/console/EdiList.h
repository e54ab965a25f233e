#pragma once
// The console's list: one line per document a generator or an inbound processor reported, with
// the cells as the grid shows them, the row counter and the log lines.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "client/documents/EdiInfo.h"

namespace console {

class EdiList final : public EdiReport {
 public:
  // "기  관  명", "업 무 명", "파일정보", "건 수", "금    액".
  static QStringList titles();
  // The cells of a line: the institution name ("알수없음" when it is blank), the business name
  // of the kind, the document name, the count as "#,##0", and the amount as "\" followed by
  // "#,##0" when it is above 0, else empty.
  static QStringList cells(const TEdiInfo& info);
  // Columns 3 and 4 (count, amount) are right-aligned, the others centred.
  static bool rightAligned(int column) { return column >= 3; }

  void addLine(const TEdiInfo& info) override;
  void clear();
  const QList<TEdiInfo>& lines() const { return lines_; }
  bool isEmpty() const { return lines_.isEmpty(); }

  // "current / rows" (current counts from 1), or "자료 없음".
  QString counterText(int currentRow) const;
  // One log line per row: the caption, then ", " and each cell.
  QStringList logLines(const QString& caption) const;

  // Called after every change (the screen repaints).
  std::function<void()> changed;

 private:
  QList<TEdiInfo> lines_;
};

}  // namespace console
