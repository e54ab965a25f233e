/*
 * Holds the row checks of the consent register and the lookups they need. readInstitutions builds
 * the institution list from UserCode, and checkRow tests a typed or imported row against that list
 * and a loaded BankNames, stopping at the first failure. keyOf and rowExists then give the
 * normalized key and the duplicate lookup that a writer runs before storing.
 */
#include "client/consent/RegisterChecks.h"

#include "common/Cp949.h"

namespace consent {
namespace {

// Empty text passes, so callers test for emptiness first, as checkRow does.
bool allDigits(const QString& text) {
  for (QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// Only ASCII letters and digits count, so Hangul or full-width characters are refused.
bool lettersAndDigits(const QString& text) {
  for (QChar c : text)
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) return false;
  return true;
}

}  // namespace

db::Status readInstitutions(db::Connection& connection, QList<InstitutionEntry>* entries) {
  entries->clear();
  db::Query q(connection, QStringLiteral("select name,toid210,apid10  from usercode   group by name,toid210,apid10"));
  // On a failed query the list stays cleared and the status is returned.
  if (db::Status s = q.exec(); !s) return s;
  while (q.next()) {
    const QString name = q.value(0).toString();
    const QString withdrawal = q.value(1).toString().trimmed();
    const QString apartment = q.value(2).toString().trimmed();
    // A UserCode name with both codes yields two entries, one per kind; a blank code adds none.
    if (!withdrawal.isEmpty()) entries->append({QStringLiteral("대량출금-") + name, withdrawal, false});
    if (!apartment.isEmpty()) entries->append({QStringLiteral("아파트-") + name, apartment, true});
  }
  return db::Status::success();
}

const InstitutionEntry* institutionFor(const QList<InstitutionEntry>& entries, const QString& code) {
  const QString trimmed = code.trimmed();
  // Entry codes were trimmed when read, so the given code is trimmed before comparing; the first
  // match wins.
  for (const InstitutionEntry& e : entries)
    if (e.code == trimmed) return &e;
  return nullptr;
}

std::optional<Refusal> checkRow(const RowInput& row, const BankNames& banks,
                                const QList<InstitutionEntry>& institutions) {
  const QString bank = row.bank.trimmed();
  if (bank.isEmpty()) return Refusal{QStringLiteral("은행명(은행코드) 항목이 누락되었습니다."), QStringLiteral("Bankcd")};
  if (!banks.hasBank(bank)) return Refusal{QStringLiteral("은행코드가 적절하지 않습니다."), QStringLiteral("Bankcd")};
  // The account is checked in its stored form: "123-456 78" becomes "12345678", eight digits.
  const QString account = storedAccount(row.account);
  if (account.isEmpty()) return Refusal{QStringLiteral("계좌번호 항목이 누락되었습니다."), QStringLiteral("Bankno")};
  if (!allDigits(account))
    return Refusal{QStringLiteral("계좌번호는 숫자로 입력하십시오."), QStringLiteral("Bankno")};
  if (account.size() > 14)
    return Refusal{QStringLiteral("계좌번호는 '-'를 빼고 14자리 이내로 입력하십시오."), QStringLiteral("Bankno")};
  const QString resident = row.residentNumber.trimmed();
  if (resident.isEmpty()) return Refusal{QStringLiteral("주민번호/납부자번호를 입력하세요"), QStringLiteral("JuminNO")};
  if (!allDigits(resident) || (resident.size() != 13 && resident.size() != 10))
    return Refusal{QStringLiteral("주민번호는 13자리, 사업자번호는 10자리 숫자로 입력하세요."), QStringLiteral("JuminNO")};
  const QString payer = row.payer.trimmed();
  if (payer.isEmpty()) return Refusal{QStringLiteral("납부자번호를 입력하세요"), QStringLiteral("NapbuNO")};
  // Case is not checked here; keyOf upper-cases the payer number before it is stored.
  if (!lettersAndDigits(payer))
    return Refusal{QStringLiteral("납부자번호는 영문자와 숫자로만 입력하세요."), QStringLiteral("NapbuNO")};
  if (payer.size() > 13) return Refusal{QStringLiteral("납부자번호는 13자리 이내로 입력하세요."), QStringLiteral("NapbuNO")};
  if (row.institution.trimmed().isEmpty()) return Refusal{QStringLiteral("기관업체를 선택하세요"), QStringLiteral("Giganid")};
  const InstitutionEntry* institution = institutionFor(institutions, row.institution);
  if (!institution) return Refusal{QStringLiteral("기관업체를 선택하세요"), QStringLiteral("Giganid")};
  // Runs only after the institution is known, since the 10-character limit applies to apartment
  // entries alone.
  if (institution->apartment && payer.size() > 10)
    return Refusal{QStringLiteral("아파트 납부자번호는 동,호 10자리 이내로 입력하세요."), QStringLiteral("NapbuNO")};
  if (!cp949::canEncode(row.name)) return Refusal{cp949::unencodableMessage(row.name), QStringLiteral("NAME")};
  // Counts CP949 bytes, two per Hangul syllable, so ten Hangul or twenty ASCII letters fit;
  // canEncode runs first so the length is measured only on text the code page can hold.
  if (cp949::byteLength(row.name.trimmed()) > 20)
    return Refusal{QStringLiteral("성명은 한글 10자(영문 20자) 이내로 입력하세요."), QStringLiteral("NAME")};
  return std::nullopt;
}

RegisterKey keyOf(const RowInput& row) {
  return {row.institution.trimmed(), row.bank.trimmed(), storedAccount(row.account), storedPayer(row.payer)};
}

bool rowExists(db::Connection& connection, const RegisterKey& key, db::Status* status) {
  db::Query q(connection, QStringLiteral("SELECT napbuno FROM TongRegister WHERE Giganid = :Giganid AND   bankcd  = :bankcd "
                                         "AND   bankno  = :bankno AND   napbuno = :napbuno"));
  q.bind({{QStringLiteral(":Giganid"), key.institution},
          {QStringLiteral(":bankcd"), key.bank},
          {QStringLiteral(":bankno"), key.account},
          {QStringLiteral(":napbuno"), key.payer}});
  *status = q.exec();
  // False both when no row matches and when the query fails; callers tell the two apart through
  // *status.
  return *status && q.next();
}

}  // namespace consent
