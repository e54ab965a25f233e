#pragma once
// The records of the documents we send to the bank, described as data. The transfer kinds
// (deposit, withdrawal, apartment) share one format of 198-byte records; consent requests use
// 98-byte records. Every line ends in CR LF after its record. The bank returns the same
// records with its results filled in, so the fields it fills (the parent account, the transfer
// flag, the result codes) are named here too, for the result processors.

#include <QByteArray>
#include <QHash>
#include <QString>

#include "common/FixedRecord.h"

namespace documents {

using RecordValues = QHash<QString, QByteArray>;

constexpr int kTransferRecordLength = 198;
constexpr int kConsentRecordLength = 98;

// Transfer documents: S (start), D (data) for deposits and withdrawals, D for apartment
// batches (the batch key field split into key, building and unit), E (end).
const RecordLayout& transferStartLayout();
const RecordLayout& transferDetailLayout();
const RecordLayout& apartmentDetailLayout();
const RecordLayout& transferEndLayout();

// Consent request documents: S, D, E.
const RecordLayout& consentStartLayout();
const RecordLayout& consentDetailLayout();
const RecordLayout& consentEndLayout();

// Every layout above, for the checks that run over all of them.
QList<const RecordLayout*> outboundLayouts();

// The one routine every record goes through: the record of `layout` from `values` (CP949
// bytes by field name; a field without a value takes its constant), followed by CR LF.
QByteArray recordLine(const RecordLayout& layout, const RecordValues& values);

}  // namespace documents
