#pragma once
// The report record that the generators and the inbound processors hand to the send/receive
// console, one per batch, consent institution or account-data document.

#include <QString>
#include <QtGlobal>

struct TEdiInfo {
  // 0 알수없음, 1 대량입금, 2 대량출금, 3 아파트뱅킹, 4 CMS자금수납, 5 CMS받을어음, 6 통장거래내역,
  // 7 출금동의신청
  int kind = 0;
  QString name;      // institution name
  QString fileInfo;  // the document name
  qint64 count = 0;
  qint64 amount = 0;  // whole won
};

// The business name of a kind as the console shows it ("알수없음" outside 0..7).
QString ediKindName(int kind);

// Where the generators and processors report: the console's list, the command line, a test.
class EdiReport {
 public:
  virtual ~EdiReport() = default;
  virtual void addLine(const TEdiInfo& info) = 0;
};
