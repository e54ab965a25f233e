// Bulk deposit documents (Tong1 / Tong2 into "Tong1_" files).

#include "client/db/Sql.h"
#include "client/documents/BankGroup.h"
#include "client/documents/OutboundDocuments.h"
#include "client/documents/TransferDocuments.h"

namespace documents {
namespace {

// Fund code and name: "BG" carries its own text in the remark; a fund kind of CodeV gives
// "0" + its code and its name; anything else "999" and the batch's salary kind.
void depositFields(RecordValues& values, const TransferDetail& detail, const TransferBatch& batch, const FundNames& funds) {
  const QString gubun = detail.gubun.trimmed();
  QByteArray code = "999";
  QString name;
  if (gubun == QLatin1String("BG")) {
    name = detail.remark.trimmed();
  } else if (const auto fund = funds.constFind(detail.gubun); fund != funds.constEnd()) {
    code = "0" + gubun.toLatin1();
    name = fund->trimmed();
  } else {
    switch (batch.salary.isNull() ? 0 : batch.salary.toInt()) {
      case 1: name = QStringLiteral("급여"); break;
      case 2: name = QStringLiteral("기타입금"); break;
      case 3: name = QStringLiteral("정부지원"); break;
      default: break;
    }
  }
  values.insert(QStringLiteral("FundCode"), code);
  values.insert(QStringLiteral("FundName"), recordText(name));  // cut to 12 bytes, never inside a character
  values.insert(QStringLiteral("PayerNumber"), recordText(detail.payerNumber));
  // The detail's salary kind as one digit, 0 when none is set.
  values.insert(QStringLiteral("Salary"), QByteArray::number(detail.salary.isNull() ? 0 : detail.salary.toInt()));
}

// The account digit counts for the central association and its cooperatives (10 to 17).
bool depositUsesAccountDigit(const TransferDetail& detail) {
  const int code = bankCodeValue(detail.bankCode);
  return code >= 10 && code <= 17;
}

const TransferKind& depositKind() {
  static const TransferKind kind{
      1,
      QStringLiteral("대량입금"),
      QStringLiteral("Tong1"),
      QStringLiteral("Tong2"),
      QStringLiteral("TongID"),
      QStringLiteral("Tong2ID"),
      QStringLiteral(", Salary"),
      QStringLiteral(", Kita, Salary"),
      QStringLiteral("Tong1_"),
      QStringLiteral("TOID10"),
      QStringLiteral("TONGOUT"),
      QStringLiteral("TOBCODE"),
      "1",
      "11",
      "1",
      &transferDetailLayout,
      /*apartmentKey=*/false,
      /*readsFundNames=*/true,
      /*countsOtherBanks=*/true,
      /*writesWithdrawalRows=*/false,
      [](const db::Query& q, int column, TransferBatch& batch) { batch.salary = q.value(column); },
      [](const db::Query& q, int column, TransferDetail& detail) {
        detail.remark = q.value(column).toString();
        detail.salary = q.value(column + 1);
      },
      &depositFields,
      &depositUsesAccountDigit,
  };
  return kind;
}

}  // namespace

bool BuildDepositDocuments(OutboundRun& run) { return buildTransferDocuments(run, depositKind()); }

}  // namespace documents
