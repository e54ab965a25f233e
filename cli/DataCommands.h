#pragma once
// What the commands over the program folder's database share: opening it, the clock option,
// and printing the console's report lines as records.

#include <QStringList>

#include "cli/Cli.h"
#include "client/documents/EdiInfo.h"

namespace db {
class TDM1;
}

namespace cli {

// A system message as one console text (its "\r" line breaks made newlines, trimmed).
QString plainText(const QString& text);

// "--at YYYY-MM-DD HH:MM:SS" fixes the clock. Nothing when `text` is a timestamp; otherwise the
// exit code of the usage error already reported.
std::optional<int> setClockFromText(CliContext& context, const QString& text);

// Opens and upgrades the database of the program folder's data folder. kExitOk, or the exit
// code of the failure already reported.
int openDataModule(CliContext& context, db::TDM1& module);

// The console's report lines as records: kind, institution name, document name, count, amount.
// `prefix` fields come first (the command's list name, say).
class ReportRecords final : public EdiReport {
 public:
  explicit ReportRecords(CliContext& context, QStringList prefix = {}) : context_(context), prefix_(std::move(prefix)) {}
  void addLine(const TEdiInfo& info) override;
  int lines() const { return lines_; }

 private:
  CliContext& context_;
  QStringList prefix_;
  int lines_ = 0;
};

// Notices of a run, one per line on stderr.
void printNotices(CliContext& context, const QStringList& notices);

}  // namespace cli
