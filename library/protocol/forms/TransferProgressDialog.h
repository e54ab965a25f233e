#pragma once
// The transfer progress dialog: a small modeless window shown while a file travels, with the
// animation, a progress bar over the file's bytes, the percentage ("%d %") and 취소. 취소 marks
// the transfer cancelled (the conversation then ends with -2091) and emits cancelPressed() for
// the session window, which closes itself. It is hidden after each transfer.

#include <QDialog>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;
class TransferAnimation;

class TransferProgressDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TransferProgressDialog(QWidget* parent = nullptr);

  // Stays above other windows (WNDTOPCHECK); keeps the mouse cursor inside itself while shown
  // (MOUSEFIXCHECK, only together with top-most).
  void setTopMost(bool topMost);
  void setConfineMouse(bool confine);

  void begin(bool sending, qint64 totalBytes);
  void advance(qint64 doneBytes);
  void end();

  bool cancelled() const { return cancelled_; }
  QString percentText() const;
  int progressValue() const;
  int progressMaximum() const;

 signals:
  void cancelPressed();

 protected:
  void reject() override;  // Esc or the window's close box act as 취소

 private:
  void cancel();
  void keepMouseInside();

  TransferAnimation* animation_;
  QProgressBar* bar_;
  QLabel* percent_;
  QPushButton* cancel_;
  QTimer mouseTimer_;
  qint64 total_ = 0;
  int shift_ = 0;  // bytes are shifted right when the file is too large for the bar's range
  bool cancelled_ = false;
  bool confine_ = false;
};
