/*
 * Helpers shared by the data commands. plainText turns a system message into one trimmed console
 * line. setClockFromText swaps in a fixed clock. openDataModule opens and upgrades the data
 * folder's database. ReportRecords prints report lines as records. Each failure is reported
 * through the context and handed back as an exit code, so callers only return it.
 */
#include "cli/DataCommands.h"

#include <memory>

#include "cli/ConsoleMessages.h"
#include "client/db/TDM1.h"
#include "common/Clock.h"
#include "common/Texts.h"

namespace cli {

QString plainText(const QString& text) { return ConsoleMessages::consoleText(text).trimmed(); }

std::optional<int> setClockFromText(CliContext& context, const QString& text) {
  const QDateTime at = texts::fromIsoTimestamp(text);
  if (!at.isValid()) return context.usage(QStringLiteral("시각은 YYYY-MM-DD HH:MM:SS 형식이어야 합니다: %1").arg(text));
  context.setClock(std::make_unique<FixedClock>(at));
  return std::nullopt;
}

int openDataModule(CliContext& context, db::TDM1& module) {
  const QString data = context.folders().data;
  try {
    // A failed Status and a thrown DbError end the same way: a reported failure with the context's
    // exit code.
    if (const db::Status s = module.openAndUpgrade(data); !s) return context.fail(plainText(s.text()));
  } catch (const db::DbError& e) {
    return context.fail(plainText(e.message()));
  }
  return kExitOk;
}

void ReportRecords::addLine(const TEdiInfo& info) {
  ++lines_;
  // The prefix fields come before the five report fields, and lines_ counts every line recorded.
  context_.record(prefix_ + QStringList{QString::number(info.kind), info.name, info.fileInfo, QString::number(info.count),
                                        QString::number(info.amount)});
}

void printNotices(CliContext& context, const QStringList& notices) {
  for (const QString& notice : notices) context.err << plainText(notice) << '\n';
}

}  // namespace cli
