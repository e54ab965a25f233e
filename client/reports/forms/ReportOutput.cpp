/*
 * Sends a report to the preview, the printer or a PDF file. preview() gives the dialog callbacks
 * that run print() and savePdf() on the same report, so printing from the preview goes through the
 * same print dialog. Before it runs, each dialog is passed to beforeModal. Pages are drawn with
 * ReportPainter under a WaitProgress sized to the pages drawn, and failures end in a message box.
 */
#include "client/reports/forms/ReportOutput.h"

#include <QDir>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "client/console/WaitProgress.h"
#include "client/reports/Report.h"
#include "client/reports/forms/TfmReportPreview.h"
#include "client/reports/paint/ReportPainter.h"
#include "common/Choosers.h"
#include "common/Messages.h"

namespace reports {

bool ReportOutput::preview(Report& report) {
  // The lambdas capture report and this by reference, so they are only used while the dialog runs
  // inside this call.
  TfmReportPreview dialog(report, {[&] { return print(report); }, [&] { return savePdf(report); }}, parent_);
  if (beforeModal) beforeModal(dialog);
  // Accepted only when the preview's print command succeeded; closing it or only saving a PDF
  // returns false.
  return dialog.exec() == QDialog::Accepted;
}

bool ReportOutput::print(Report& report) {
  QPrinter printer(QPrinter::HighResolution);
  // Zero margins and full-page mode make the printer's page the whole A4 sheet, so the layout's
  // millimetres from the sheet edge map directly.
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  printer.setFullPage(true);
  printer.setDocName(report.description().title);
  printer.setCreator(QStringLiteral("FbTarn"));
  QPrintDialog dialog(&printer, parent_);
  dialog.setWindowTitle(QStringLiteral("인쇄"));
  dialog.setMinMax(1, report.pageCount());
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintShowPageSize);
  if (beforeModal) beforeModal(dialog);
  if (dialog.exec() != QDialog::Accepted) return false;

  // Indices here are zero-based, and the dialog's are one-based. With no range chosen, every page
  // prints. For example, a range of 3 to 99 on a 10-page report gives from 2 and to 9.
  int from = 0, to = report.pageCount() - 1;
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    from = std::clamp(printer.fromPage() - 1, 0, to);
    to = std::clamp(printer.toPage() - 1, from, to);
  }
  QPainter painter;
  if (!painter.begin(&printer)) {
    messages_.error(QStringLiteral("프린터로 출력할 수 없습니다.\r프린터 설정을 확인하십시오."));
    return false;
  }
  console::WaitProgress progress(messages_);
  progress.start(QStringLiteral("인쇄 중..."), to - from + 1);
  const bool ok = ReportPainter(report).drawPages(painter, printer, from, to, progress);
  // A failed draw aborts the print job before the painter ends.
  if (!ok) printer.abort();
  painter.end();
  progress.finish();
  if (!ok) {
    const db::Status read = report.readStatus();
    // The report's own read failure message is preferred; otherwise a general printing error is
    // shown.
    messages_.error(!read ? read.message : QStringLiteral("인쇄 중 오류가 발생하였습니다."));
    return false;
  }
  return true;
}

bool ReportOutput::savePdf(Report& report) {
  QString name = report.description().title;
  // Spaces are removed from the title to make the suggested file name.
  name.remove(u' ');
  const QString file = choosers_.saveFile(QStringLiteral("PDF 파일로 저장"), folder_, name + QStringLiteral(".pdf"),
                                          QStringLiteral("PDF 파일 (*.pdf)|*.pdf|모든 파일 (*.*)|*.*"), QStringLiteral(".pdf"));
  if (file.isEmpty()) return false;
  console::WaitProgress progress(messages_);
  progress.start(QStringLiteral("PDF 파일에 저장중..."), report.pageCount());
  QString error;
  const bool ok = writePdf(report, file, progress, &error);
  progress.finish();
  if (!ok) {
    messages_.error(QStringLiteral("파일 저장에 실패했습니다."));
    return false;
  }
  messages_.information(QStringLiteral("파일 \"") + QDir::toNativeSeparators(file) + QStringLiteral("\"에 저장했습니다."));
  return true;
}

}  // namespace reports
