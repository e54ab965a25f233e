#pragma once
// The checks every row of the consent register passes before it is stored, whether typed on the
// screen or imported: the bank, the account, the resident number, the payer number and the
// institution, each refused with its message and the field to correct. A bad row never reaches
// the bank's document, where a payer number the batches cannot match, or a resident number the
// bank cannot read, would fail the registration days later.

#include <QList>
#include <QString>
#include <optional>

#include "client/consent/RegisterRows.h"
#include "client/db/Sql.h"

namespace consent {

// An entry of the institution list: "대량출금-" or "아파트-" + the institution's name.
struct InstitutionEntry {
  QString caption;
  QString code;
  bool apartment = false;
};
// Every withdrawal (TOID210) and apartment (APID10) institution of UserCode, one entry per
// code and name.
db::Status readInstitutions(db::Connection& connection, QList<InstitutionEntry>* entries);
const InstitutionEntry* institutionFor(const QList<InstitutionEntry>& entries, const QString& code);

// A row as typed or read: texts before they are stored.
struct RowInput {
  QString bank;
  QString account;
  QString name;
  QString institution;
  QString residentNumber;
  QString payer;
};

struct Refusal {
  QString message;
  QString field;  // "Bankcd", "Bankno", "NAME", "Giganid", "JuminNO", "NapbuNO"
};

// In this order: bank code missing or unknown, account missing or not digits (with "-" and blanks
// allowed) or longer than 14 digits, resident number missing or not 10 or 13 digits, payer number
// missing or not letters and digits or longer than 13 (10 for apartments, whose batches carry it
// as building and unit), institution missing or unknown, text the bank's code page cannot hold.
std::optional<Refusal> checkRow(const RowInput& row, const BankNames& banks,
                                const QList<InstitutionEntry>& institutions);

// The key a row is stored under.
RegisterKey keyOf(const RowInput& row);

// Whether a row with the key exists (the duplicate check of a new row).
bool rowExists(db::Connection& connection, const RegisterKey& key, db::Status* status);

}  // namespace consent
