#include "client/documents/SendPreparation.h"

#include <QDir>
#include <QFile>

#include "client/app/calendar/BusinessCalendar.h"
#include "client/db/Sql.h"
#include "client/documents/LivestockRequest.h"
#include "client/documents/OutboundDocuments.h"
#include "common/Clock.h"
#include "common/Messages.h"

namespace documents {
namespace {

// Counts reported lines on their way to the caller's report.
class CountingReport final : public EdiReport {
 public:
  explicit CountingReport(EdiReport& next) : next_(next) {}
  void addLine(const TEdiInfo& info) override {
    ++lines;
    next_.addLine(info);
  }
  int lines = 0;

 private:
  EdiReport& next_;
};

void emptyOrThrow(const QString& folder) {
  if (const std::optional<QString> why = emptySendFolder(folder)) throw GenerationError(*why);
}

}  // namespace

std::optional<QString> emptySendFolder(const QString& folder) {
  const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QFileInfo& info : files) {
    // The request is not made from the tables again: it waits until a send delivers it.
    if (info.fileName() == kLivestockFile) continue;
    QFile file(info.absoluteFilePath());
    if (!file.remove())
      return QStringLiteral("송신 폴더의 파일 \"%1\"을 지울 수 없습니다.\r%2").arg(info.absoluteFilePath(), file.errorString());
  }
  return std::nullopt;
}

bool consentExchangeOn(db::Connection& connection) {
  const QVariant version = connection.scalar(QStringLiteral("SELECT SENDVERSION FROM BankCode WHERE Id = '11'"));
  return version.toString().trimmed().toInt() == 1;
}

std::optional<QString> consentCutOff(db::Connection& connection, const Clock& clock, const BusinessCalendar& calendar) {
  const QDateTime now = clock.now();
  if (calendar.isHoliday(now.date())) return QStringLiteral("오늘은 공휴일입니다.출금동의 신청을 하실수 없습니다");
  if (now.time() >= QTime(18, 0, 0) &&
      connection.scalar(QStringLiteral("SELECT COUNT(*) FROM TongRegister WHERE Status IN (0, 4)")).toLongLong() > 0)
    return QStringLiteral("출금동의 데이타가 존재 합니다. \r\n가온은 당일 출금동의 신청시 18시까지 가능하므로,\r\n"
                          "평일 18시 이전에 재송신하세요");
  return std::nullopt;
}

bool generateSendDocuments(OutboundRun& run, const Clock& clock, Messages& messages) {
  emptyOrThrow(run.sendFolder);
  // The generators report through a counter on the way to the caller's report.
  CountingReport counting(run.report);
  OutboundRun counted(run.connection, counting, run.generatedAt, run.sendFolder, run.loginId);
  counted.chooseDivisor = run.chooseDivisor;
  counted.progress = run.progress;
  auto takeOver = [&] {
    run.withdrawalRowsWritten = counted.withdrawalRowsWritten;
    run.notices << counted.notices;
  };
  // Each generator is all or nothing and leaves nothing behind when it fails: a kind that
  // cannot be made stops alone, and the documents of the other kinds still go.
  auto build = [&](bool (*generator)(OutboundRun&)) {
    try {
      generator(counted);
    } catch (const GenerationCancelled&) {
      throw;
    } catch (const GenerationError& e) {
      run.failures << e.message();
    }
  };
  try {
    bool consent = false;
    std::optional<QString> held;
    try {
      consent = consentExchangeOn(run.connection);
      if (consent) held = consentCutOff(run.connection, clock, BusinessCalendar());
    } catch (const db::DbError& e) {
      throw GenerationError(QStringLiteral("출금동의 송신 여부를 읽을 수 없습니다.\r") + e.message());
    }
    // First, so that a request that cannot go stops the run before anything is stamped.
    BuildLivestockRequest(counted);
    if (consent && held) messages.information(*held);
    if (consent && !held) build(BuildConsentDocuments);
    build(BuildDepositDocuments);
    build(BuildWithdrawalDocuments);
    build(BuildAptDocuments);
    // Nothing at all could be made: the run fails with the first reason.
    if (counting.lines == 0 && !run.failures.isEmpty()) {
      const QString why = run.failures.join(QStringLiteral("\r\r"));
      run.failures.clear();
      throw GenerationError(why);
    }
  } catch (const GenerationError&) {
    takeOver();
    // The first failure is the one to show.
    emptySendFolder(run.sendFolder);
    throw;
  }
  takeOver();
  return counting.lines > 0;
}

}  // namespace documents
