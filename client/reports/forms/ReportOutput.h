#pragma once
// Where a report goes from the screens: the on-screen preview, the printer through the system's
// print dialog (which also offers printing to a PDF file), or a PDF file chosen in a save
// dialog. Every failure is told in a message box; nothing half-written replaces a file.

#include <QString>
#include <functional>

class Choosers;
class Messages;
class QDialog;
class QWidget;

namespace reports {

class Report;

class ReportOutput {
 public:
  // `folder`: where the save dialog starts.
  ReportOutput(Messages& messages, Choosers& choosers, QString folder, QWidget* parent)
      : messages_(messages), choosers_(choosers), folder_(std::move(folder)), parent_(parent) {}

  // The preview; its 인 쇄 and PDF 저장 run print() and savePdf(). True when it printed.
  bool preview(Report& report);
  // The print dialog, then the chosen pages to the chosen printer. True when printed.
  bool print(Report& report);
  // The save dialog, then the PDF file. True when written.
  bool savePdf(Report& report);

  // Called with every dialog before it is shown modally (tests answer it there).
  std::function<void(QDialog&)> beforeModal;

 private:
  Messages& messages_;
  Choosers& choosers_;
  QString folder_;
  QWidget* parent_;
};

}  // namespace reports
