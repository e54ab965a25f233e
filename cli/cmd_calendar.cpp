// fbtarn-cli calendar: the business calendar.
//   calendar lunar FROM TO                  per day: solar date, lunar date, leap 1|0, month length 30|29
//   calendar holidays FROM TO               per holiday: date, reason (weekend, solar, lunar,
//                                           substitute, listed; a listed day also its text)
//   calendar next-business-day DATE         the first business day after DATE
//   calendar latest-transfer-date DATE      the ninth business day after DATE
//   calendar days-between D1 D2             D1 minus D2 in calendar days
// Dates are YYYY-MM-DD from 1900-01-01 to 2099-12-31. The listed days come from Holidays.txt
// beside the executables and in the program folder; a line of them that cannot be read is
// named on stderr.

#include <QCoreApplication>

#include "cli/Cli.h"
#include "client/app/calendar/BusinessCalendar.h"
#include "common/Texts.h"

namespace {

QString isoLunar(const LunarDate& lunar) {
  return QStringLiteral("%1-%2-%3")
      .arg(lunar.year, 4, 10, QLatin1Char('0'))
      .arg(lunar.month, 2, 10, QLatin1Char('0'))
      .arg(lunar.day, 2, 10, QLatin1Char('0'));
}

// The calendar is meant for the dates of transfers; far outside this span the mean-element
// model of the moon means nothing.
const QDate kFirstDate(1900, 1, 1);
const QDate kLastDate(2099, 12, 31);

// The dates of `args`; a usage error names the first text that is not a date in the span.
bool readDates(CliContext& context, const QStringList& args, QList<QDate>& dates, int* code) {
  for (const QString& text : args) {
    const QDate date = texts::fromIsoDate(text);
    if (!date.isValid()) {
      *code = context.usage(QStringLiteral("날짜는 YYYY-MM-DD 형식이어야 합니다: %1").arg(text));
      return false;
    }
    if (date < kFirstDate || date > kLastDate) {
      *code = context.usage(QStringLiteral("날짜는 %1부터 %2까지 지정할 수 있습니다: %3")
                                .arg(texts::isoDate(kFirstDate), texts::isoDate(kLastDate), text));
      return false;
    }
    dates << date;
  }
  return true;
}

int runCalendar(CliContext& context, const QStringList& args) {
  if (args.isEmpty()) return context.usage(QString());
  const QString verb = args.first();
  const QStringList rest = args.mid(1);
  const bool range = verb == QLatin1String("lunar") || verb == QLatin1String("holidays");
  const bool oneDate = verb == QLatin1String("next-business-day") || verb == QLatin1String("latest-transfer-date");
  const bool twoDates = verb == QLatin1String("days-between");
  if (!range && !oneDate && !twoDates) return context.usage(QStringLiteral("알 수 없는 calendar 명령입니다: %1").arg(verb));
  if (rest.size() != (oneDate ? 1 : 2)) return context.usage(QString());
  QList<QDate> dates;
  int code = kExitOk;
  if (!readDates(context, rest, dates, &code)) return code;

  QStringList problems;
  const BusinessCalendar calendar(
      ListedHolidays::installed(context.programFolder(), QCoreApplication::applicationDirPath(), &problems));
  for (const QString& problem : problems) context.err << "경고: " << problem << '\n';
  if (range) {
    if (dates[0] > dates[1]) return context.usage(QStringLiteral("시작일이 종료일보다 늦습니다: %1 %2").arg(rest[0], rest[1]));
    for (QDate day = dates[0]; day <= dates[1]; day = day.addDays(1)) {
      if (verb == QLatin1String("lunar")) {
        const LunarDate lunar = calendar.lunar().lunarDate(day);
        context.record({texts::isoDate(day), isoLunar(lunar), lunar.leap ? QStringLiteral("1") : QStringLiteral("0"),
                        lunar.longMonth ? QStringLiteral("30") : QStringLiteral("29")});
      } else {
        const HolidayReason reason = calendar.holidayReason(day);
        if (reason == HolidayReason::Listed) context.record({texts::isoDate(day), holidayReasonText(reason), calendar.listedReason(day)});
        else if (reason != HolidayReason::None) context.record({texts::isoDate(day), holidayReasonText(reason)});
      }
    }
    return kExitOk;
  }
  if (twoDates) {
    context.record({QString::number(BusinessCalendar::daysBetween(dates[0], dates[1]))});
    return kExitOk;
  }
  const QDate answer = verb == QLatin1String("next-business-day") ? calendar.nextBusinessDay(dates[0])
                                                                  : calendar.latestTransferDate(dates[0]);
  if (!answer.isValid()) return context.fail(QStringLiteral("영업일을 찾을 수 없습니다: %1").arg(rest[0]));
  context.record({texts::isoDate(answer)});
  return kExitOk;
}

}  // namespace

FBTARN_CLI_COMMAND("calendar",
                   "calendar lunar FROM TO | calendar holidays FROM TO | calendar next-business-day DATE | "
                   "calendar latest-transfer-date DATE | calendar days-between D1 D2  (날짜는 YYYY-MM-DD, 1900-01-01부터 2099-12-31까지)",
                   "영업일 달력: 음력 변환, 휴일, 다음 영업일, 최종 이체가능일, 날짜 차이", runCalendar);
