#pragma once
// "사용 환경 정보": the lines of the usage information, the current time refreshed every 100 ms.

#include <QDialog>

#include "client/app/utilities/UsageInfo.h"

class Clock;
class QLabel;

class TfmUsageInfo : public QDialog {
  Q_OBJECT
 public:
  TfmUsageInfo(const QList<utilities::UsageLine>& lines, const Clock& clock, QWidget* parent = nullptr);
  QLabel* timeLabel() const { return time_; }

 private:
  const Clock& clock_;
  QLabel* time_ = nullptr;
};
