#pragma once
// "프린터 출력 설정": where the output goes (printer or file), preview, the file name, the style
// and the data choice. It edits a TFBPrintOption: loaded when the dialog opens, written back on
// OK only.

#include <QDialog>

#include "client/batches/TextExport.h"

class Choosers;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace batches {

class TfmPrintOption : public QDialog {
  Q_OBJECT
 public:
  // Without an installed printer the printer choice is disabled and the file chosen.
  TfmPrintOption(TFBPrintOption& option, bool printerAvailable, Choosers& choosers, QWidget* parent = nullptr);

  QRadioButton* printerChoice() const { return printer_; }
  QRadioButton* fileChoice() const { return file_; }
  QCheckBox* preview() const { return preview_; }
  QLineEdit* fileName() const { return fileName_; }
  QComboBox* style() const { return style_; }
  QComboBox* data() const { return data_; }
  // The "..." button.
  void chooseFile();

  void accept() override;

 private:
  void updateEnabled();

  TFBPrintOption& option_;
  Choosers& choosers_;
  QRadioButton* printer_;
  QRadioButton* file_;
  QCheckBox* preview_;
  QLineEdit* fileName_;
  QComboBox* style_;
  QComboBox* data_;
};

}  // namespace batches
