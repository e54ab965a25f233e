/*
 * Maps each report kind number 1 to 7 to the business name the console shows; any other number, 0
 * included, gets the unknown-kind name.
 */
#include "client/documents/EdiInfo.h"

QString ediKindName(int kind) {
  switch (kind) {
    case 1: return QStringLiteral("대량입금");
    case 2: return QStringLiteral("대량출금");
    case 3: return QStringLiteral("아파트뱅킹");
    case 4: return QStringLiteral("CMS자금수납");
    case 5: return QStringLiteral("CMS받을어음");
    case 6: return QStringLiteral("통장거래내역");
    case 7: return QStringLiteral("출금동의신청");
    default: return QStringLiteral("알수없음");
  }
}
