/*
 * Turns a payroll file into fixed-width text lines. parsePayroll finds the header length, the
 * institution name and the data records, and payrollLine rebuilds each data record as one line.
 * convertPayroll reads and checks the source first, then asks for a fund kind through a callback,
 * writes every line with CR LF and puts the target in place whole. chooseFundKind supplies that
 * fund kind from the CodeV table; an empty result stops the conversion.
 */
#include "client/import/Payroll.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

#include "client/db/Sql.h"
#include "common/FixedField.h"
#include "common/Messages.h"

namespace imports {
namespace {

const QByteArray kFirstRecord("220000001");

// Larger than any payroll a body pays; a bigger file is not one and is not read into memory.
constexpr qint64 kMaxPayrollBytes = qint64(256) << 20;

QByteArray trimmedField(const QByteArray& record, int position, int length) {
  return record.mid(position - 1, length).trimmed();
}

QString quoted(const QString& path) { return u'"' + QDir::toNativeSeparators(path) + u'"'; }

QString unreadable(const QString& path) { return QStringLiteral("파일 ") + quoted(path) + QStringLiteral("을 읽을 수 없습니다."); }
QString unsuitable(const QString& path) {
  return QStringLiteral("파일 ") + quoted(path) + QStringLiteral("의 형식이 적절하지 않습니다.");
}
QString unwritable(const QString& path) { return QStringLiteral("파일 ") + quoted(path) + QStringLiteral("에 기록할 수 없습니다."); }

// H: 80 when the first record follows at once; otherwise 80 plus the bytes that do not fill a
// record (a line break after the header, say). Only the first 100 bytes are looked at.
std::optional<int> headerLength(const QByteArray& bytes) {
  const QByteArray head = bytes.left(100);
  if (head.mid(80, 9) == kFirstRecord) return 80;
  // When records follow after a gap, the gap is the file size modulo the record length. E.g. a
  // two-byte line break after the header, with records longer than 82 bytes, gives 82.
  const int h = 80 + static_cast<int>(bytes.size() % kPayrollRecordLength);
  if (head.mid(h, 9) == kFirstRecord) return h;
  return std::nullopt;
}

}  // namespace

std::optional<PayrollFile> parsePayroll(const QByteArray& bytes) {
  const std::optional<int> h = headerLength(bytes);
  // A file with nothing after its header is refused.
  if (!h || *h >= bytes.size()) return std::nullopt;
  PayrollFile file;
  file.headerLength = *h;
  file.institution = bytes.mid(2, 34);
  // Removes every space, inner ones included, from bytes 3 to 36.
  file.institution.replace(' ', QByteArray());
  // Bytes too few for a whole record at the end are ignored.
  for (qint64 at = *h; bytes.size() - at >= kPayrollRecordLength; at += kPayrollRecordLength) {
    const QByteArray record = bytes.mid(at, kPayrollRecordLength);
    if (record.startsWith("22")) file.dataRecords << record;
    else if (record[0] == '3' || record[1] == '3') continue;  // closing records
    else return std::nullopt;
  }
  return file;
}

QByteArray payrollBankCode(const QByteArray& bank, const QByteArray& account) {
  const bool allDigits = !bank.isEmpty() && std::all_of(bank.begin(), bank.end(), [](char c) { return c >= '0' && c <= '9'; });
  // Only all-digit bank codes 10 to 15 are replaced, chosen by the account's length; e.g. bank
  // "13" with a 12-digit account gives "10". Any other length keeps the code.
  if (!allDigits || bank.toInt() < 10 || bank.toInt() > 15) return bank;
  switch (account.size()) {
    case 11: return "11";
    case 12: return "10";
    case 14: return "12";
    default: return bank;
  }
}

QByteArray payrollLine(const QByteArray& record, const QByteArray& fundCode, const QByteArray& institution) {
  // Positions are 1-based, since trimmedField uses mid(position - 1).
  const QByteArray account = trimmedField(record, 33, 15);
  QByteArray line;
  line.reserve(kPayrollLineLength);
  // The line's columns in order, with these widths: bank 2, a space, 7, 8, account 15, a space, 8,
  // fund 2, institution 34.
  line += fixed::zero(payrollBankCode(trimmedField(record, 10, 2), account), 2);
  line += ' ';
  line += fixed::zero(trimmedField(record, 3, 7), 7);
  line += fixed::left(trimmedField(record, 16, 8), 8);
  line += fixed::left(account, 15);
  line += ' ';
  line += fixed::zero(trimmedField(record, 51, 8), 8);
  line += fixed::left(fundCode, 2);
  line += fixed::left(institution, 34);
  return line;
}

QStringList fundKindEntries(db::Connection& connection) {
  db::Query query(connection, QStringLiteral("SELECT Id, Name FROM CodeV ORDER BY Id"));
  // Throws db::DbError on failure; chooseFundKind catches it and reports it.
  query.execOrThrow();
  QStringList entries;
  while (query.next())
    entries << QStringLiteral("[") + query.value(0).toString() + QStringLiteral("] ") + query.value(1).toString();
  return entries;
}

QString fundKindCode(const QString& entry) {
  const int open = entry.indexOf(u'[');
  // Takes the two characters after the first '['; without one the code is empty.
  return open < 0 ? QString() : entry.mid(open + 1, 2);
}

QString chooseFundKind(db::Connection& connection, Messages& messages,
                       const std::function<std::optional<int>(const QStringList&)>& choose) {
  QStringList entries;
  try {
    entries = fundKindEntries(connection);
  } catch (const db::DbError& e) {
    messages.error(e.message());
    return {};
  }
  if (entries.isEmpty()) {
    messages.information(QStringLiteral("대량입금 자금구분 코드가 등록되어 있지 않습니다."));
    return {};
  }
  const std::optional<int> chosen = choose(entries);
  // A cancelled or out-of-range choice returns empty, which convertPayroll treats as a stop
  // without a further message.
  if (!chosen || *chosen < 0 || *chosen >= entries.size()) return {};
  return fundKindCode(entries[*chosen]);
}

bool convertPayroll(const QString& source, const QString& target, Messages& messages,
                    const std::function<QString()>& fundKind) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly) || in.size() < 0) {
    messages.information(unreadable(source));
    return false;
  }
  if (in.size() > kMaxPayrollBytes) {
    messages.information(unsuitable(source));
    return false;
  }
  const QByteArray bytes = in.readAll();
  if (in.error() != QFileDevice::NoError) {
    messages.information(unreadable(source));
    return false;
  }
  in.close();
  const std::optional<PayrollFile> payroll = parsePayroll(bytes);
  if (!payroll) {
    messages.information(unsuitable(source));
    return false;
  }

  const QString code = fundKind();
  if (code.isEmpty()) return false;

  const int total = static_cast<int>(payroll->dataRecords.size());
  // One progress step per data record.
  messages.showProgress(QStringLiteral("급여 파일 변환 중..."), 0, total, true);
  QByteArray out;
  out.reserve(static_cast<qsizetype>(total) * (kPayrollLineLength + 2));
  const QByteArray fund = code.toLatin1();
  for (const QByteArray& record : payroll->dataRecords) {
    out += payrollLine(record, fund, payroll->institution);
    out += "\r\n";
    messages.stepProgress();
  }
  // Written aside and put in place whole: a failure leaves the old target as it was.
  QSaveFile file(target);
  // Each step runs only if the one before it succeeded; the wait is closed whatever the outcome.
  const bool written = file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.commit();
  messages.closeWait();
  if (!written) {
    messages.information(unwritable(target));
    return false;
  }
  return true;
}

bool isPayrollFileName(const QString& path) {
  // Only the file name counts, in any letter case; the folder is ignored.
  return QFileInfo(path).fileName().toUpper() == QLatin1String("FJIRO.DAT");
}

}  // namespace imports
