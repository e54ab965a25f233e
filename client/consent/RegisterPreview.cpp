#include "client/consent/RegisterPreview.h"

#include "client/db/Sql.h"

namespace consent {
namespace {

// A row is without consent when no register row of its institution, bank, account and payer
// number has status 2. Compared field by field: a concatenation could join two different
// rows into one text, and a register row with an empty field would hide every other row.
const char kQuery[] =
    "SELECT b.GiganID10, a.BankCode, a.BankNo, a.NapbuNo FROM Tong22 a JOIN Tong21 b ON b.TongID = a.TongID "
    "WHERE b.State = 1 AND NOT EXISTS (SELECT 1 FROM TongRegister r WHERE r.Giganid = TRIM(b.GiganID10) "
    "AND r.Bankcd = TRIM(a.BankCode) AND r.Bankno = REPLACE(TRIM(a.BankNo), '-', '') "
    "AND r.NapbuNO = TRIM(a.NapbuNo) AND r.Status = 2) "
    "UNION ALL "
    "SELECT b.GiganID10, a.BankCode, a.BankNo, a.NapbuNo FROM Apt2 a JOIN Apt1 b ON b.AptID = a.AptID "
    "WHERE b.State = 1 AND NOT EXISTS (SELECT 1 FROM TongRegister r WHERE r.Giganid = TRIM(b.GiganID10) "
    "AND r.Bankcd = TRIM(a.BankCode) AND r.Bankno = REPLACE(TRIM(a.BankNo), '-', '') "
    "AND r.NapbuNO = TRIM(COALESCE(a.Dong, '')) || TRIM(COALESCE(a.Ho, '')) AND r.Status = 2)";

}  // namespace

RegisterPreview RegisterPreview::load(db::Connection& connection) {
  db::Query query(connection, QString::fromLatin1(kQuery));
  query.execOrThrow();
  RegisterPreview preview;
  while (query.next())
    preview.rows_ << PreviewRow{query.value(0).toString().trimmed(), query.value(1).toString().trimmed(),
                                query.value(2).toString().trimmed(), query.value(3).toString().trimmed()};
  return preview;
}

QString RegisterPreview::countText() const { return QStringLiteral("출금동의등록이 안된 자료(건):") + QString::number(rows_.size()); }

QString RegisterPreview::caption() { return QStringLiteral("출금동의 안된 자료 목록"); }

QStringList RegisterPreview::titles() {
  return {QStringLiteral("기관코드"), QStringLiteral("은행코드"), QStringLiteral("계좌번호"), QStringLiteral("납부자번호")};
}

const QStringList& RegisterPreview::notes() {
  static const QStringList n{QStringLiteral("출금동의 안된 이체자료는 출금이체 은행 송신시,"),
                             QStringLiteral("출금이체 실패가 됩니다."),
                             QStringLiteral("먼저 출금동의 신청을 작성 하시고, 송신하세요"),
                             QStringLiteral("출금동의 안된 이체자료가 목록에 있으면 안됩니다."),
                             QStringLiteral("출금동의 처리시간(신청후->결과수신)은 최대 2일 소요될 수 있습니다."),
                             QStringLiteral("출금동의신청은 하루에 한번 18시 이전에 송신하시면 됩니다(최초 1회)")};
  return n;
}

QString RegisterPreview::exportTitle() { return QStringLiteral("<출금동의등록이 안된 목록>"); }

}  // namespace consent
