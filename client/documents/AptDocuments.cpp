// Apartment banking documents (Apt1 / Apt2 into "Apt_" files): written as withdrawals, with the
// batch key encoded in base 62 and followed by the building and the unit.

#include "client/db/Sql.h"
#include "client/documents/OutboundDocuments.h"
#include "client/documents/TransferDocuments.h"
#include "client/documents/WithdrawalFields.h"

namespace documents {
namespace {

void apartmentFields(RecordValues& values, const TransferDetail& detail, const TransferBatch& batch,
                     const FundNames& funds) {
  withdrawalFields(values, detail, batch, funds);
  values.insert(QStringLiteral("Dong"), recordText(detail.dong.trimmed()));
  values.insert(QStringLiteral("Ho"), recordText(detail.ho.trimmed()));
}

const TransferKind& apartmentKind() {
  static const TransferKind kind{
      3,
      QStringLiteral("아파트뱅킹"),
      QStringLiteral("Apt1"),
      QStringLiteral("Apt2"),
      QStringLiteral("AptID"),
      QStringLiteral("Apt2ID"),
      QString(),
      QStringLiteral(", Dong, Ho"),
      QStringLiteral("Apt_"),
      QStringLiteral("APID10"),
      QStringLiteral("APOUT"),
      QStringLiteral("APBCODE"),
      "2",
      "21",
      "2",
      &apartmentDetailLayout,
      /*apartmentKey=*/true,
      /*readsFundNames=*/false,
      /*countsOtherBanks=*/false,
      /*writesWithdrawalRows=*/true,
      nullptr,
      [](const db::Query& q, int column, TransferDetail& detail) {
        detail.dong = q.value(column).toString();
        detail.ho = q.value(column + 1).toString();
      },
      &apartmentFields,
      &withdrawalUsesAccountDigit,
  };
  return kind;
}

}  // namespace

bool BuildAptDocuments(OutboundRun& run) { return buildTransferDocuments(run, apartmentKind()); }

}  // namespace documents
