#pragma once
// The D fields that withdrawal and apartment documents write alike.

#include "client/documents/TransferDocuments.h"

namespace documents {

void withdrawalFields(RecordValues& values, const TransferDetail& detail, const TransferBatch& batch,
                      const FundNames& funds);
bool withdrawalUsesAccountDigit(const TransferDetail& detail);

}  // namespace documents
