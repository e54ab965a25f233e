/*
 * Builds the label and value lines of the usage information dialog. The values come from the
 * library settings read into a TEdiConfig, the program folder, the institution count, the firm's
 * account-check setting and the clock.
 */
#include "client/app/utilities/UsageInfo.h"

#include "client/app/AppContext.h"
#include "client/app/AppNames.h"
#include "client/app/EdiConfig.h"
#include "common/Clock.h"

namespace utilities {

// Twenty-four-hour time with seconds. TfmUsageInfo calls this again on every tick of its timer.
QString usageTime(const QDateTime& now) { return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QList<UsageLine> usageInformation(const AppContext& context, std::optional<qint64> institutions) {
  // Missing keys leave the defaults of a first run, as the library itself would use them.
  TEdiConfig c;
  readEdiConfig(context.registry, context.folders.program, c);
  // joined(a, b) gives "a (b)", so a setting is shown next to its companion value.
  auto joined = [](const QString& a, const QString& b) { return a + QStringLiteral(" (") + b + u')'; };
  QString users;
  // No count means the query failed, which is shown as unreadable. A count of zero and a positive
  // count each get their own wording.
  if (!institutions)
    users = QStringLiteral("읽을 수 없음");
  else if (*institutions == 0)
    users = QStringLiteral("설정되어 있지 않음");
  else
    users = QString::number(*institutions) + QStringLiteral(" 개 설정되어 있음");
  // The order is the dialog's order. The time must stay last, because TfmUsageInfo refreshes its
  // last value label. The password is shown only as present or absent.
  return {
      {QStringLiteral("프로그램 버젼"), app::kTitle},
      {QStringLiteral("통합Orin텔레콤ID"), c.loginId},
      {QStringLiteral("비밀번호"), c.password.isEmpty() ? QStringLiteral("없음") : QStringLiteral("있음")},
      {QStringLiteral("통신 설정"), joined(c.port, c.speed)},
      {QStringLiteral("접속 형태 1"), joined(c.connect1, c.phone1)},
      {QStringLiteral("접속 형태 2"), joined(c.connect2, c.phone2)},
      {QStringLiteral("송신 경로"), c.sendDir},
      {QStringLiteral("수신 경로"), c.recvDir},
      {QStringLiteral("프로그램 경로"), context.folders.program},
      {QStringLiteral("이용기관 설정"), users},
      {QStringLiteral("계좌번호 검사"), context.firm.accountCheck() ? QStringLiteral("자료 입력시 계좌번호 검사 수행")
                                                                 : QStringLiteral("자료 입력시 계좌번호 검사 안함")},
      {QStringLiteral("현재 시각"), usageTime(context.clock.now())},
  };
}

}  // namespace utilities
