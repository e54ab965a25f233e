#pragma once
// The on-screen preview of a report (caption "인쇄 미리 보기"): one page at a time, drawn when it
// is shown (so a report of thousands of pages opens at once and holds one page image), with the
// page buttons 처음, 이전, 다음, 마지막 and the page number, the zoom, and the commands 인 쇄
// (the system's print dialog), PDF 저장 and 닫 기.

#include <QDialog>
#include <QImage>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace reports {

class Report;

class TfmReportPreview : public QDialog {
  Q_OBJECT
 public:
  struct Commands {
    std::function<bool()> print;    // the print dialog, then the printer
    std::function<bool()> savePdf;  // the save dialog, then the PDF file
  };
  TfmReportPreview(Report& report, Commands commands, QWidget* parent = nullptr);

  int page() const { return page_; }
  void showPage(int index);
  // Zoom entries: 0 폭에 맞춤, 1 쪽 맞춤, then fixed percentages.
  void setZoom(int entry);
  // The current page as it is shown (for tests and pictures).
  const QImage& pageImage() const { return image_; }
  QPushButton* printButton() const { return print_; }
  QPushButton* pdfButton() const { return pdf_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void render();
  double scale() const;  // device pixels per millimetre of the page

  Report& report_;
  Commands commands_;
  int page_ = 0;
  QImage image_;
  QScrollArea* scroll_;
  QLabel* view_;
  QSpinBox* pageNumber_;
  QLabel* pageCount_;
  QComboBox* zoom_;
  QPushButton *first_, *previous_, *next_, *last_, *print_, *pdf_;
};

}  // namespace reports
