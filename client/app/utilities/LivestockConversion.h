#pragma once
// The two conversions for livestock-cooperative accounts (bank code "16") of the apartment
// details. The request lists every such account for the bank's computer centre, one line "D16"
// and the account number, in the file Send/Convert; the centre's answer, the file Recv/Convert,
// gives each account's new bank and number by character positions, and the details are changed
// to them.

#include <QString>
#include <optional>

class Messages;
namespace db {
class Connection;
}

namespace utilities {

inline const QString kLivestockBank = QStringLiteral("16");

// One line of the answer: positions 4-16 the old account, 33-34 the new bank code, and the new
// account at 20-31 for bank "11", else at 18-31 (positions counted from 1). None for a damaged
// line: too short, characters outside ASCII or text after position 34, an old account of other
// than digits and hyphens, a new account or bank code of other than digits.
struct LivestockAnswer {
  QString oldAccount;
  QString bankCode;
  QString newAccount;
};
std::optional<LivestockAnswer> parseLivestockAnswer(const QString& line);

// "축협->가온전산실로": asks first; writes Send/Convert when there are livestock accounts, else
// says there are none. The number of lines written (0 when nothing was written).
int requestLivestockConversion(Messages& messages, db::Connection& connection, const QString& programFolder);

// "축협->가온계좌로 변환": applies Recv/Convert in one transaction and says how many details
// changed; says so when the answer is not there. A file with a damaged line changes nothing and
// names the line. The number of details changed, none on failure.
std::optional<int> applyLivestockAnswer(Messages& messages, db::Connection& connection, const QString& programFolder);

}  // namespace utilities
