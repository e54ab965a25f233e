// Bulk withdrawal documents (Tong21 / Tong22 into "Tong21_" files).

#include "client/db/Sql.h"
#include "client/documents/OutboundDocuments.h"
#include "client/documents/TransferDocuments.h"
#include "client/documents/WithdrawalFields.h"

namespace documents {

// Fund code: the fund kind, zero-padded; no fund name; the payer number trimmed.
void withdrawalFields(RecordValues& values, const TransferDetail& detail, const TransferBatch&, const FundNames&) {
  values.insert(QStringLiteral("FundCode"), recordText(detail.gubun.trimmed()));
  values.insert(QStringLiteral("PayerNumber"), recordText(detail.payerNumber.trimmed()));
}

bool withdrawalUsesAccountDigit(const TransferDetail&) { return true; }

namespace {

const TransferKind& withdrawalKind() {
  static const TransferKind kind{
      2,
      QStringLiteral("대량출금"),
      QStringLiteral("Tong21"),
      QStringLiteral("Tong22"),
      QStringLiteral("TongID"),
      QStringLiteral("Tong2ID"),
      QString(),
      QString(),
      QStringLiteral("Tong21_"),
      QStringLiteral("TOID210"),
      QStringLiteral("TONG2OUT"),
      QStringLiteral("TO2BCODE"),
      "2",
      "21",
      "2",
      &transferDetailLayout,
      /*apartmentKey=*/false,
      /*readsFundNames=*/false,
      /*countsOtherBanks=*/false,
      /*writesWithdrawalRows=*/true,
      nullptr,
      nullptr,
      &withdrawalFields,
      &withdrawalUsesAccountDigit,
  };
  return kind;
}

}  // namespace

bool BuildWithdrawalDocuments(OutboundRun& run) { return buildTransferDocuments(run, withdrawalKind()); }

}  // namespace documents
