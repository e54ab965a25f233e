/*
 * Runs read-only checks on the waiting transfer batches (State 1) before a send. sameDayCutOff
 * looks for waiting batches dated today, but only after 17:00. TCheckSendDate works through each
 * kind's table and, through Messages, asks the user about two things: out-of-range transfer dates,
 * and dates already used by batches sent before (State 2). It returns at the first refusal. The
 * texts are static so the console can reuse the captions and refusal lines.
 */
#include "client/console/SendChecks.h"

#include "client/app/calendar/BusinessCalendar.h"
#include "client/db/Sql.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "common/Texts.h"

namespace console {
namespace {

const QString kBreak = QStringLiteral("\r\n");

QString cutOffMessage(const QString& kind) {
  return kind + QStringLiteral(" 당일이체 데이타가 존재 합니다. \r\n가온은 당일이체시 오후 5시00분까지 가능하므로 데이타를 삭제또는 수정후 "
                               "송신하십시오");
}

}  // namespace

std::optional<QString> sameDayCutOff(db::Connection& connection, const Clock& clock) {
  const QDateTime now = clock.now();
  // Exactly 17:00:00 still passes; only a later time runs the queries.
  if (now.time() <= QTime(17, 0, 0)) return std::nullopt;
  const struct {
    const char* table;
    const char* code;
    const char* kind;
  } kinds[] = {{"Tong1", "TOID10", "대량입금"}, {"Tong21", "TOID210", "대량출금"}, {"Apt1", "APID10", "아파트뱅킹"}};
  for (const auto& k : kinds) {
    const qint64 count =
        connection
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 a WHERE a.IcheDate = :today AND a.State = 1 "
                                   "AND EXISTS (SELECT 1 FROM UserCode b WHERE b.%2 = a.GiganID10)")
                        .arg(QString::fromLatin1(k.table), QString::fromLatin1(k.code)),
                    {{QStringLiteral(":today"), now.date()}})
            .toLongLong();
    // The first kind with any such batch decides the message, and the later kinds are not queried.
    if (count >= 1) return cutOffMessage(QString::fromUtf8(k.kind));
  }
  return std::nullopt;
}

QString TCheckSendDate::rangeCaption() { return QStringLiteral("이체일자 설정범위 오류-가온(은행코드:11,12)"); }

// The limit in this text is the fixed "7", while check() counts a date when daysBetween(date,
// today) is above 6. With count 3 the text names 3 batches.
QString TCheckSendDate::rangeText(const QString& kindName, qint64 count) {
  return QStringLiteral(" 설정범위를 초과한 [") + kindName + QStringLiteral("]자료가 ") + QString::number(count) +
         QStringLiteral("건 있습니다. ") + kBreak + kBreak + kBreak +
         QStringLiteral(" 가온으로 전송되는 이체자료의 이체일자 설정범위는 송신일로부터 ") + QStringLiteral("7") +
         QStringLiteral("일 이내입니다.  ") + kBreak + kBreak +
         QStringLiteral(" 이 자료는 이체처리가 정상적으로 이루어지지 않을 수 있습니다. ") + kBreak + kBreak +
         QStringLiteral(" 이체자료의 송신을 계속 진행하시겠습니까?") + kBreak + kBreak + kBreak +
         QStringLiteral("    예(Y) : [송신대기]상태인 이체자료의 전송을 계속 진행합니다. ") + kBreak + kBreak +
         QStringLiteral("    아니오(N) : [송신대기]상태인 이체자료의 전송을 중단합니다. ");
}

QString TCheckSendDate::sameDateCaption(const QString& kindName) {
  return QStringLiteral("[주의:") + kindName + QStringLiteral("] ") + QStringLiteral("동일한 이체일로 송신된 이체자료 확인필요");
}

QString TCheckSendDate::sameDateText() {
  return QStringLiteral("동일한 일자에 대해, 동일한 기관코드로 여러건의 이체를 신청할 경우 \r\n\r\n맨 마지막에 신청(전송)한 자료만 "
                        "이체처리가 되니 \r\n\r\n반드시 해당내용을 확인 후 처리하시기 바랍니다.\r\n\r\n\r\n    예(Y) : "
                        "[송신대기]상태인 이체자료의 전송을 계속 진행합니다. \r\n\r\n    아니오(N) : [송신대기]상태인 이체자료의 "
                        "전송을 중단합니다. ");
}

QString TCheckSendDate::rangeRefusal(const QString& kindName) { return QStringLiteral("이체일자 범위초과: ") + kindName; }

QString TCheckSendDate::sameDateRefusal(const QString& kindName) {
  return QStringLiteral("동일한 이체일로 송신된 [") + kindName + QStringLiteral("]이체자료가 있습니다.");
}

TCheckSendDate::Result TCheckSendDate::run() {
  const struct {
    const char* table;
    const char* kind;
  } kinds[] = {{"Apt1", "아파트뱅킹"}, {"Tong1", "대량입금"}, {"Tong21", "대량출금"}};
  for (const auto& k : kinds) {
    const Result r = check(QString::fromLatin1(k.table), QString::fromUtf8(k.kind));
    if (r.outcome != Outcome::Passed) return r;
  }
  return {};
}

TCheckSendDate::Result TCheckSendDate::check(const QString& table, const QString& kindName) {
  const QDate today = clock_.today();
  qint64 beyond = 0;
  {
    // The scope closes this query before the message box and the count query below run.
    db::Query dates(connection_, QStringLiteral("SELECT IcheDate FROM %1 WHERE State = 1 ORDER BY IcheDate").arg(table));
    dates.execOrThrow();
    while (dates.next()) {
      const QDate date = texts::fromIsoDate(dates.value(0).toString());
      // Dates that do not parse are skipped rather than counted as out of range.
      if (date.isValid() && BusinessCalendar::daysBetween(date, today) > 6) ++beyond;
    }
  }
  // Any answer but Yes refuses, including closing the box. No is the default button.
  if (beyond != 0 && messages_.box(rangeText(kindName, beyond), rangeCaption(), MsgIcon::Warning,
                                   MsgButton::Yes | MsgButton::No, MsgButton::No) != MsgButton::Yes)
    return {Outcome::OutOfRange, kindName};

  // Batches sent before for a transfer date of a waiting one (whatever the institution).
  const qint64 sameDate =
      connection_
          .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE State = 2 AND IcheDate IN "
                                 "(SELECT DISTINCT IcheDate FROM %1 WHERE State = 1)")
                      .arg(table))
          .toLongLong();
  // The question is asked only when at least one sent batch shares a date with a waiting one;
  // otherwise the kind passes without a prompt.
  if (sameDate > 0 && messages_.box(sameDateText(), sameDateCaption(kindName), MsgIcon::Warning,
                                    MsgButton::Yes | MsgButton::No, MsgButton::No) != MsgButton::Yes)
    return {Outcome::SameDate, kindName};
  return {};
}

}  // namespace console
