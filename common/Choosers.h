#pragma once
// File and folder choice, asked through this interface so that screen logic stays testable.
// An empty result means the user cancelled.

#include <QString>

class Choosers {
 public:
  virtual ~Choosers() = default;
  // `filter` uses the "설명|*.ext|설명|*.ext" notation of the program's dialogs.
  virtual QString openFile(const QString& caption, const QString& folder, const QString& filter) = 0;
  virtual QString saveFile(const QString& caption, const QString& folder, const QString& defaultName,
                           const QString& filter, const QString& defaultSuffix) = 0;
  virtual QString folder(const QString& caption, const QString& start) = 0;
};
