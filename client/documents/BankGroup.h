#pragma once
// Bank groups of a two-digit bank code as the bank's documents count them: the central
// association (10 and 11), the member cooperatives (12 to 15) and every other bank.

#include <QString>

namespace documents {

enum class BankGroup { Central, Member, Other };

// By the numeric value of the code (trimmed; a code that is not a number is another bank's).
int bankCodeValue(const QString& code);
BankGroup bankGroup(const QString& code);

// The bank code of a transfer D record: "011" for the central association, "012" for the
// member cooperatives, any other code as stored, zero-padded to three ("04" gives "004").
QString transferBankCode(const QString& code);
// The bank code of a consent D record: "11", "12", or the code zero-padded to two.
QString consentBankCode(const QString& code);
// The account of a consent D record: the digits of `bankNo`, for the central association and
// its cooperatives zero-padded (or cut) to fourteen. The bank answers with the same field, so
// a result finds its register row by this form and the bank code above.
QString consentAccount(const QString& bankCode, const QString& bankNo);

}  // namespace documents
