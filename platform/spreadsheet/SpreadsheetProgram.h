#pragma once
// Hands a workbook file to the user's spreadsheet program: the desktop's choice for workbooks
// when it has one (xdg-open), otherwise LibreOffice Calc where installed.

#include <QString>
#include <functional>

class Shell;

namespace sheet {

class SpreadsheetProgram {
 public:
  // `find` looks a program up by name (empty when not installed); `desktopDefault` answers the
  // desktop's program for a file type (empty when it has none). Both default to the system's.
  explicit SpreadsheetProgram(Shell& shell, std::function<QString(const QString&)> find = {},
                              std::function<QString(const QString&)> desktopDefault = {});

  // Starts a program on the file; false when none could be started.
  bool open(const QString& path);

  // The message when no program could open the workbook: where it was saved.
  static QString notOpenedMessage(const QString& path);

 private:
  Shell& shell_;
  std::function<QString(const QString&)> find_;
  std::function<QString(const QString&)> desktopDefault_;
};

}  // namespace sheet
