/*
 * Checks documents sent to the bank and builds its answers. Transfer documents use 198-byte
 * records and consent documents 98-byte records, each ended by CR LF. Both are split into records
 * and walked as sections of S, then D records, then E. A failed check throws Refused, and the
 * answer function catches it and returns ok false with an empty body. An accepted document is
 * answered with a copy of its own bytes, patched so each D record carries a Y/N flag and a code. A
 * transfer's S records can also get the parent account. The livestock request is line-based and
 * gets a new body. answerDocument picks the checker by the route's kind.
 */
#include "tools/vanserver/bank/BankDocuments.h"

#include <QDate>
#include <QStringList>

#include <cstdio>

namespace van::bank {
namespace {

// A check that failed: the short text and what exactly was wrong.
struct Refused {
  QString refusal;
  QString detail;
};

QByteArray field(const QByteArray& record, int offset, int length) { return record.mid(offset, length); }

bool allDigits(const QByteArray& text) {
  if (text.isEmpty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

qint64 numberAt(const QByteArray& record, int offset, int length, int line, const char* what) {
  const QByteArray text = field(record, offset, length);
  if (!allDigits(text))
    throw Refused{kFormatError, QStringLiteral("%1번째 레코드: %2 \"%3\"이(가) 숫자가 아닙니다.")
                                    .arg(line)
                                    .arg(QString::fromUtf8(what), QString::fromLatin1(text))};
  // At most 15 digits are ever read, which fits in qint64.
  return text.toLongLong();
}

QDate dateAt(const QByteArray& record, int offset, int line, const char* what) {
  // Qt rejects dates that do not exist, so "20240230" fails as well as non-digits.
  const QDate d = QDate::fromString(QString::fromLatin1(field(record, offset, 8)), QStringLiteral("yyyyMMdd"));
  if (!d.isValid())
    throw Refused{kFormatError,
                  QStringLiteral("%1번째 레코드: %2이(가) 날짜가 아닙니다.").arg(line).arg(QString::fromUtf8(what))};
  return d;
}

void expect(bool condition, const QString& refusal, int line, const QString& what) {
  if (!condition) throw Refused{refusal, QStringLiteral("%1번째 레코드: %2").arg(line).arg(what)};
}

// The records of a body of fixed-size lines, each CR LF terminated.
QList<QByteArray> records(const QByteArray& body, int length) {
  // With length 198 each record is 200 bytes: a 600-byte body holds three, while an empty body or
  // one of 599 bytes is refused with kLengthError.
  const int size = length + 2;
  if (body.isEmpty() || body.size() % size != 0)
    throw Refused{kLengthError, QStringLiteral("문서 크기 %1바이트가 %2바이트 레코드의 배수가 아닙니다.").arg(body.size()).arg(size)};
  QList<QByteArray> out;
  for (qsizetype at = 0; at < body.size(); at += size) {
    const QByteArray line = body.mid(at, size);
    // A CR or LF inside the data part means some line was short and shifted the rest; the record
    // number counts from 1 by byte position.
    if (!line.endsWith("\r\n") || line.left(length).contains('\r') || line.left(length).contains('\n'))
      throw Refused{kLengthError, QStringLiteral("%1번째 레코드가 %2바이트가 아닙니다.").arg(at / size + 1).arg(length)};
    out << line.left(length);
  }
  return out;
}

QByteArray lastCharacter(const QByteArray& account) {
  const QByteArray t = account.trimmed();
  return t.isEmpty() ? QByteArray() : t.right(1);
}

// Totals of one S..E run of a transfer document.
struct Totals {
  qint64 count = 0, amount = 0, weights = 0;
  qint64 centralCount = 0, centralAmount = 0, memberCount = 0, memberAmount = 0, otherCount = 0, otherAmount = 0;
};

}  // namespace

// Only the last non-blank character counts, so "1234-569 " is refused and "1234-568" accepted.
bool refusedAccount(const QByteArray& account) { return lastCharacter(account) == "9"; }

bool isCheckDivisor(int p) {
  // The divisor must be an odd prime from 1009 to 1721, found by trial division by odd numbers up
  // to its square root; 1009 passes, while 1011, which is 3 times 337, fails.
  if (p < 1009 || p > 1721 || p % 2 == 0) return false;
  for (int d = 3; d * d <= p; d += 2)
    if (p % d == 0) return false;
  return true;
}

QByteArray detailCheck(qint64 r, int divisor) {
  // The first four decimals of r / divisor, by long division.
  QByteArray out;
  // For example, r = 1020 and divisor 1009 give rest 11, then digits 0, 1, 0, 9, so the result is
  // "0109".
  qint64 rest = r % divisor;
  for (int i = 0; i < 4; ++i) {
    rest *= 10;
    out += static_cast<char>('0' + rest / divisor);
    rest %= divisor;
  }
  return out;
}

QByteArray fileCheck(qint64 x, qint64 y) {
  char text[128];
  // With 18 decimals printed, the four taken are cut rather than rounded; for example, 1006/1010 =
  // 0.99603... gives "9960".
  std::snprintf(text, sizeof text, "%.18f", static_cast<double>(x) / static_cast<double>(y));
  const QByteArray t(text);
  return t.mid(t.indexOf('.') + 1, 4);
}

Answer answerTransfer(const QByteArray& body, Kind kind, const QByteArray& parentAccount) {
  Answer a;
  const bool deposit = kind == Kind::Deposit;
  // Only Deposit takes '1' and "11"; every other kind that reaches here takes the withdrawal codes
  // '2' and "21".
  const char business = deposit ? '1' : '2';
  const QByteArray job = deposit ? "11" : "21";
  try {
    const QList<QByteArray> lines = records(body, 198);
    // The answer is the input patched in place; `at` is the record's start within it, since every
    // record takes 200 bytes with its CR LF.
    QByteArray out = body;
    bool open = false;
    int divisor = 0, day = 0, sequence = 0, sections = 0;
    QByteArray institution;
    Totals t;
    for (int i = 0; i < lines.size(); ++i) {
      const QByteArray& r = lines[i];
      const int line = i + 1;
      const qsizetype at = qsizetype(i) * 200;
      switch (r.at(0)) {
        case 'S': {
          expect(!open, kFormatError, line, QStringLiteral("앞 구간의 끝(E) 레코드 없이 시작(S) 레코드가 옵니다."));
          expect(field(r, 0, 8) == "S9990111", kFormatError, line, QStringLiteral("시작 레코드의 구분이 \"S9990111\"이 아닙니다."));
          expect(r.at(18) == business && field(r, 19, 2) == job, kFormatError, line,
                 QStringLiteral("업무구분이 이 문서의 업무와 다릅니다."));
          institution = field(r, 8, 10).trimmed();
          expect(!institution.isEmpty(), kFormatError, line, QStringLiteral("기관코드가 없습니다."));
          // Only the day of the transfer date enters the check numbers; the sending date is
          // checked for validity alone.
          day = dateAt(r, 21, line, "이체일자").day();
          dateAt(r, 29, line, "송신일자");
          divisor = static_cast<int>(numberAt(r, 37, 4, line, "검증값"));
          expect(isCheckDivisor(divisor), kCheckError, line, QStringLiteral("검증값 %1은 쓸 수 없는 값입니다.").arg(divisor));
          // The parent account fills bytes 41 to 56 of the answer's S record, blank-padded or cut
          // to 16.
          if (!parentAccount.isEmpty()) out.replace(at + 41, 16, parentAccount.leftJustified(16, ' ', true));
          open = true;
          ++sections;
          // Sequence numbers and totals start again in each section.
          sequence = 0;
          t = Totals{};
          break;
        }
        case 'D': {
          expect(open, kFormatError, line, QStringLiteral("시작(S) 레코드 밖의 자료(D) 레코드입니다."));
          ++sequence;
          // Sequence numbers must run 1, 2, 3 and so on within a section.
          expect(numberAt(r, 1, 7, line, "일련번호") == sequence, kFormatError, line,
                 QStringLiteral("일련번호가 %1이어야 합니다.").arg(sequence));
          expect(field(r, 8, 10).trimmed() == institution, kFormatError, line, QStringLiteral("기관코드가 시작 레코드와 다릅니다."));
          expect(r.at(18) == '1' && r.at(19) == business, kFormatError, line, QStringLiteral("업무구분이 이 문서의 업무와 다릅니다."));
          const QByteArray bank = field(r, 23, 3);
          numberAt(r, 23, 3, line, "은행코드");
          const QByteArray account = field(r, 26, 16);
          const qint64 amount = numberAt(r, 42, 13, line, "금액");
          // Deposits to the central association and its members (codes 10 to 17) and every
          // withdrawal weigh the last digit of the account; other deposits the bank code.
          const bool weighsDigit = !deposit || bank == "011" || bank == "012" || bank == "016" || bank == "017";
          int k = 0;
          if (weighsDigit) {
            const QByteArray last = lastCharacter(account);
            expect(allDigits(last), kFormatError, line, QStringLiteral("계좌번호가 숫자로 끝나지 않습니다."));
            k = last.at(0) - '0';
          }
          // For example, amount 1000, transfer day 15, k 5 and divisor 1009 give detailCheck(1020,
          // 1009) = "0109", which must stand at bytes 149 to 152.
          expect(field(r, 149, 4) == detailCheck(amount + day + k, divisor), kCheckError, line,
                 QStringLiteral("검증번호가 맞지 않습니다."));
          ++t.count;
          t.amount += amount;
          t.weights += weighsDigit ? k : bank.toLongLong();
          // Only "011" counts as central and "012" as member; "016", "017" and every other code
          // count as other.
          if (bank == "011") ++t.centralCount, t.centralAmount += amount;
          else if (bank == "012") ++t.memberCount, t.memberAmount += amount;
          else ++t.otherCount, t.otherAmount += amount;

          const bool refused = refusedAccount(account);
          // The answer's D record gets the Y/N flag at byte 154 and the four-byte code at 155 to
          // 158.
          out[at + 154] = refused ? 'N' : 'Y';
          out.replace(at + 155, 4, refused ? kRefusedCode : kAcceptedCode);
          ++a.records;
          a.amount += amount;
          if (!refused) ++a.accepted;
          break;
        }
        case 'E': {
          expect(open, kFormatError, line, QStringLiteral("시작(S) 레코드 없는 끝(E) 레코드입니다."));
          // For a withdrawal the other-bank count and amount must be written as zero.
          const qint64 others = deposit ? t.otherCount : 0, othersAmount = deposit ? t.otherAmount : 0;
          const struct {
            int offset, length;
            qint64 value;
            const char* what;
          } sums[] = {{1, 7, t.count + 2, "레코드수"},     {8, 7, t.count, "건수"},
                      {15, 15, t.amount, "총금액"},        {30, 7, t.centralCount, "중앙회 건수"},
                      {37, 15, t.centralAmount, "중앙회 금액"}, {52, 7, t.memberCount, "조합 건수"},
                      {59, 15, t.memberAmount, "조합 금액"},   {74, 7, others, "타행 건수"},
                      {81, 15, othersAmount, "타행 금액"}};
          for (const auto& s : sums) {
            const qint64 written = numberAt(r, s.offset, s.length, line, s.what);
            expect(written == s.value, kTotalsError, line,
                   QStringLiteral("%1 %2이(가) 자료(D) 레코드의 합 %3과 다릅니다.")
                       .arg(QString::fromUtf8(s.what))
                       .arg(written)
                       .arg(s.value));
          }
          // For example, one D record of amount 1000 with weight 5 and divisor 1009 gives
          // fileCheck(1006, 1010) = "9960".
          expect(field(r, 96, 4) == fileCheck(t.count + t.amount + t.weights, t.count + divisor), kCheckError, line,
                 QStringLiteral("파일 검증번호가 맞지 않습니다."));
          open = false;
          break;
        }
        default:
          expect(false, kFormatError, line, QStringLiteral("레코드 구분 \"%1\"을 알 수 없습니다.").arg(QLatin1Char(r.at(0))));
      }
    }
    // A last section without its E record refuses the whole document.
    expect(!open, kFormatError, static_cast<int>(lines.size()), QStringLiteral("끝(E) 레코드가 없습니다."));
    expect(sections > 0, kFormatError, 1, QStringLiteral("시작(S) 레코드가 없습니다."));
    a.ok = true;
    a.body = out;
  } catch (const Refused& r) {
    // Resetting drops the partial counts and body, so a refused answer carries only the refusal
    // and its detail.
    a = Answer{};
    a.refusal = r.refusal;
    a.detail = r.detail;
  }
  return a;
}

Answer answerConsent(const QByteArray& body) {
  Answer a;
  try {
    const QList<QByteArray> lines = records(body, 98);
    QByteArray out = body;
    bool open = false;
    int sequence = 0, sections = 0;
    qint64 registrations = 0, cancellations = 0;
    for (int i = 0; i < lines.size(); ++i) {
      const QByteArray& r = lines[i];
      const int line = i + 1;
      const qsizetype at = qsizetype(i) * 100;
      switch (r.at(0)) {
        case 'S':
          expect(!open, kFormatError, line, QStringLiteral("앞 구간의 끝(E) 레코드 없이 시작(S) 레코드가 옵니다."));
          // A consent S record must begin "SE1", with "11" at byte 13 and '1' at byte 23.
          expect(field(r, 0, 3) == "SE1" && field(r, 13, 2) == "11" && r.at(23) == '1', kFormatError, line,
                 QStringLiteral("출금동의 신청의 시작 레코드가 아닙니다."));
          expect(!field(r, 3, 10).trimmed().isEmpty(), kFormatError, line, QStringLiteral("기관코드가 없습니다."));
          dateAt(r, 15, line, "신청일자");
          // In the answer, "SE1..." becomes "S1E...".
          out.replace(at + 1, 2, "1E");
          open = true;
          ++sections;
          sequence = 0;
          registrations = cancellations = 0;
          break;
        case 'D': {
          expect(open, kFormatError, line, QStringLiteral("시작(S) 레코드 밖의 자료(D) 레코드입니다."));
          ++sequence;
          expect(numberAt(r, 1, 7, line, "일련번호") == sequence, kFormatError, line,
                 QStringLiteral("일련번호가 %1이어야 합니다.").arg(sequence));
          numberAt(r, 8, 2, line, "은행코드");
          const char request = r.at(26);
          expect(request == '1' || request == '2', kFormatError, line, QStringLiteral("신청구분이 1 또는 2가 아닙니다."));
          (request == '1' ? registrations : cancellations) += 1;
          const QByteArray account = field(r, 10, 16);
          expect(!account.trimmed().isEmpty(), kFormatError, line, QStringLiteral("계좌번호가 없습니다."));
          expect(!field(r, 62, 20).trimmed().isEmpty(), kFormatError, line, QStringLiteral("납부자번호가 없습니다."));
          const bool refused = refusedAccount(account);
          // The answer's D record gets the Y/N flag at byte 43 and the code at 44 to 47.
          out[at + 43] = refused ? 'N' : 'Y';
          out.replace(at + 44, 4, refused ? kRefusedCode : kAcceptedCode);
          ++a.records;
          if (!refused) ++a.accepted;
          break;
        }
        case 'E': {
          expect(open, kFormatError, line, QStringLiteral("시작(S) 레코드 없는 끝(E) 레코드입니다."));
          // The E record must give the D count plus 2 and the registration and cancellation counts
          // of its own section.
          expect(numberAt(r, 1, 7, line, "레코드수") == sequence + 2 && numberAt(r, 8, 7, line, "신규건수") == registrations &&
                     numberAt(r, 15, 7, line, "해지건수") == cancellations,
                 kTotalsError, line, QStringLiteral("끝 레코드의 건수가 자료(D) 레코드와 다릅니다."));
          open = false;
          break;
        }
        default:
          expect(false, kFormatError, line, QStringLiteral("레코드 구분 \"%1\"을 알 수 없습니다.").arg(QLatin1Char(r.at(0))));
      }
    }
    expect(!open, kFormatError, static_cast<int>(lines.size()), QStringLiteral("끝(E) 레코드가 없습니다."));
    expect(sections > 0, kFormatError, 1, QStringLiteral("시작(S) 레코드가 없습니다."));
    a.ok = true;
    a.body = out;
  } catch (const Refused& r) {
    a = Answer{};
    a.refusal = r.refusal;
    a.detail = r.detail;
  }
  return a;
}

QByteArray livestockAccount(const QByteArray& oldAccount) {
  QByteArray digits;
  for (char c : oldAccount)
    if (c >= '0' && c <= '9') digits += c;
  // For example, "123-45-678901" keeps its digits "12345678901", whose last ten give
  // "792345678901"; "12-3" gives "790000000123".
  return "79" + digits.right(10).rightJustified(10, '0');
}

Answer answerLivestock(const QByteArray& body) {
  Answer a;
  QStringList damaged;
  int number = 0;
  // Splitting on LF and dropping a trailing CR accepts both CR LF and LF lines; blank lines still
  // count in the line numbers.
  for (QByteArray line : body.split('\n')) {
    ++number;
    if (line.endsWith('\r')) line.chop(1);
    if (line.trimmed().isEmpty()) continue;
    const QByteArray account = line.mid(3).trimmed();
    // A sound line is "D16" followed by 1 to 13 characters of digits and '-', with at least one
    // digit.
    bool sound = line.startsWith("D16") && !account.isEmpty() && account.size() <= 13;
    int digits = 0;
    for (char c : account) {
      if (c >= '0' && c <= '9') ++digits;
      else if (c != '-') sound = false;
    }
    if (!sound || digits == 0) {
      damaged << QStringLiteral("%1번째 줄").arg(number);
      continue;
    }
    // The 12-character new account is zero-padded to 14, so "123-45-678901" is answered as
    // "D16123-45-678901 00792345678901 11".
    a.body += "D16" + account.leftJustified(13, ' ') + ' ' + livestockAccount(account).rightJustified(14, '0') + " 11\r\n";
    ++a.records;
    ++a.accepted;
  }
  // Unreadable lines get no answer line but are named in the detail; the document still succeeds
  // if any line was sound.
  if (!damaged.isEmpty())
    a.detail = QStringLiteral("축협계좌 변환 요청의 읽을 수 없는 줄(답하지 않음): ") + damaged.join(QStringLiteral(", "));
  // With no sound line the document is refused with kFormatError and gets no body.
  if (a.records == 0) {
    a.body.clear();
    a.refusal = kFormatError;
    if (a.detail.isEmpty()) a.detail = QStringLiteral("축협계좌 변환 요청에 계좌가 없습니다.");
    return a;
  }
  a.ok = true;
  return a;
}

Answer answerDocument(const Route& route, const QByteArray& body) {
  switch (route.kind) {
    case Kind::Consent: return answerConsent(body);
    case Kind::Livestock: return answerLivestock(body);
    // Deposit, Withdrawal and Apartment land here; Bank::delivered passes only routes that
    // outboundRoute returned, which are always outbound kinds.
    default: return answerTransfer(body, route.kind, route.parentAccount);
  }
}

}  // namespace van::bank
