/*
 * Converts a fixed-width file into the detail rows of an open batch or template. convertFile first
 * loads the kind's code names, which FieldRules checks bank and fund codes against. It then reads
 * records through RecordReader and inserts every record that passes the rules, all inside one
 * transaction with running DataNo numbers. Records that fail are kept with their reasons and
 * written to Temp/Error.txt after the commit. FieldRules runs a list of steps chosen by the batch
 * kind, each taking one grid row of the layout, and answers with the first failing step's reason.
 */
#include "client/import/LayoutConversion.h"

#include <QDir>
#include <QSaveFile>

#include "client/app/ActivityLog.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/batches/BatchDetails.h"
#include "client/batches/BatchKind.h"
#include "client/db/Sql.h"
#include "client/import/TextRecords.h"
#include "common/Cp949.h"
#include "common/Messages.h"
#include "platform/shell/Shell.h"

namespace imports {
namespace {

using Take = FieldRules::Take;
using batches::BatchKind;

QString s(const char* text) { return QString::fromUtf8(text); }

// The widths of the stored fields.
constexpr int kDongWidth = 5, kHoWidth = 5, kNameWidth = 20, kPayerWidth = 24, kAccountWidth = 15, kRemarkWidth = 20;
// The amount field of the bank's detail records.
constexpr int kAmountDigits = 13;

// Bytes of 0x80 and above, the CP949 multi-byte parts, are neither control nor blank.
bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }
bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; }

// The field's text: trimmed (blanks and control bytes at both ends removed) or with its leading
// blanks kept (the stored text fields drop trailing blanks either way). Nothing when it is not
// CP949, holds a control byte or does not fit `width` bytes.
std::optional<QString> fieldText(const RecordCut& cut, const FieldPos& pos, bool trim, int width) {
  QByteArray bytes = cut.field(pos.start, pos.length);
  qsizetype begin = 0, end = bytes.size();
  // Leading blanks go only when trim is set; trailing blanks and control bytes always go.
  if (trim)
    while (begin < end && isBlankOrControl(bytes.at(begin))) ++begin;
  while (end > begin && isBlankOrControl(bytes.at(end - 1))) --end;
  // The width is checked on the stripped bytes: "  101 " keeps "101", three bytes, within the dong
  // width of 5.
  if (end - begin > width) return std::nullopt;
  bytes = bytes.mid(begin, end - begin);
  for (char c : bytes)
    if (isControl(c)) return std::nullopt;
  return cp949::decode(bytes);
}

// Only ASCII digits count, and empty text is refused.
bool allDigits(const QString& text) {
  for (QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return !text.isEmpty();
}

// The order matters. Bank runs before Account because the account check needs the bank code, and
// Dong and Ho run before Payer, which builds an apartment batch's payer from them. Row -1 means no
// field is read from the file.
QList<FieldRules::Step> stepsOf(const BatchKind& kind) {
  if (kind.isApartment)
    return {{Take::Dong, 0},  {Take::Ho, 1},      {Take::Resident, 2}, {Take::Bank, 3},   {Take::Payer, kind.isTemplate ? 6 : -1},
            {Take::Account, 4}, {Take::Amount, 5}, {Take::Fund, 8},     {Take::Remark, 7}};
  QList<FieldRules::Step> steps{{Take::Bank, 0},    {Take::Payer, 1}, {Take::Name, 2},
                                {Take::Account, 3}, {Take::Amount, 4}, {Take::Fund, 5}};
  // The salary step reads no field; it takes the kind chosen in the dialog.
  if (kind.salary) steps.append({Take::Salary, -1});
  steps.append({Take::Remark, 6});
  return steps;
}

// The wait text, for every row at first and every hundredth of a long run.
void showConverted(Messages& messages, bool deposit, int count) {
  // Counts 0 to 99 are all shown; from 100 on only multiples are, so 150 is skipped and 200 is
  // shown.
  if (count >= 100 && count % 100 != 0) return;
  messages.showWait(deposit ? QStringLiteral("자료 변환 중...현재 %1 건 처리").arg(count)
                            : QStringLiteral("자료 변환 중...현재 %1건 처리").arg(count));
}

// IcheYebu and State are literals. The :name placeholder fills Bigo and :remark fills Kita.
// convertFile binds :salary, :dong and :ho under the same kind conditions that add them here.
QString insertStatement(const BatchKind& kind) {
  QStringList columns{kind.tables.key, s("BankCode"), s("BankNo"),  s("IcheDate"), s("IcheMoney"), s("IcheYebu"),
                      s("NapbuNo"),    s("State"),    s("DataNo"),  s("Bigo"),     s("Gubun"),     s("Kita")};
  QStringList values{s(":h"), s(":bank"), s(":account"), s(":date"), s(":amount"), s("'Z'"),
                     s(":payer"), s("1"), s(":data"), s(":name"), s(":fund"), s(":remark")};
  if (kind.salary) {
    columns << s("Salary");
    values << s(":salary");
  }
  if (kind.isApartment) {
    columns << s("Dong") << s("Ho");
    values << s(":dong") << s(":ho");
  }
  return s("INSERT INTO %1 (%2) VALUES (%3)").arg(kind.tables.detail, columns.join(s(", ")), values.join(s(", ")));
}

QString fileMessage(const QString& path, const QString& what, const QString& why) {
  // "\r" starts the reason on its own line of the message.
  return QStringLiteral("파일 \"%1\"%2\r%3").arg(QDir::toNativeSeparators(path), what, why);
}

}  // namespace

ConversionTarget ConversionTarget::of(batches::BatchDetails& details) {
  // The kind is kept as a pointer into the details screen, so the target must not outlive it.
  return {&details.kind(), details.headerId(), details.headerDate(), details.caption(), details.amountLimit()};
}

FieldRules::FieldRules(const BatchKind& kind, const Layout& layout, int salary, const batches::CodeNames& codes,
                       const AccountChecks& accounts, qint64 amountLimit)
    : kind_(kind), layout_(layout), salary_(salary), codes_(codes), accounts_(accounts), amountLimit_(amountLimit),
      steps_(stepsOf(kind)) {}

// Any sign or decimal point, full-width forms and triangles included, refuses the whole field;
// every other non-digit, such as a comma or a blank, is dropped. "1,234,000" gives 1234000, "-500"
// gives nothing and "000" gives 0.
std::optional<qint64> amountOfField(const QString& text) {
  static const QString signsAndPoints = QStringLiteral("+-.△▲－−．");
  QString digits;
  for (QChar c : text) {
    if (signsAndPoints.contains(c)) return std::nullopt;
    if (c >= u'0' && c <= u'9') digits += c;
  }
  while (digits.size() > 1 && digits.startsWith(u'0')) digits.remove(0, 1);
  if (digits.isEmpty() || digits.size() > kAmountDigits) return std::nullopt;
  return digits.toLongLong();
}

QString FieldRules::apply(const QByteArray& record, DetailValues* row) const {
  const RecordCut cut(record);
  const bool collection = kind_.collection;
  auto text = [&](int r, bool trim, int width) -> std::optional<QString> {
    // A negative row maps to the empty position, whose start of 0 marks a field absent from the
    // file.
    return fieldText(cut, r < 0 ? FieldPos{} : layout_.field(r), trim, width);
  };
  // The first failing step returns its reason at once. Values already set in row stay there, but
  // convertFile drops such a row.
  for (const Step& step : steps_) {
    switch (step.take) {
      case Take::Dong:
      case Take::Ho: {
        const bool dong = step.take == Take::Dong;
        const std::optional<QString> v = text(step.row, true, dong ? kDongWidth : kHoWidth);
        if (!v) return dong ? s("동 오류") : s("호 오류");
        (dong ? row->dong : row->ho) = *v;
        break;
      }
      case Take::Resident:
      case Take::Name: {
        const std::optional<QString> v = text(step.row, true, kNameWidth);
        if (!v) return step.take == Take::Resident ? s("입주자 오류") : s("성명 오류");
        row->name = *v;
        break;
      }
      case Take::Bank: {
        const std::optional<QString> v = text(step.row, true, 2 + 1);  // one more byte: refused below, not cut
        QString code = v.value_or(QString());
        // A one-digit code is padded: "4" becomes "04".
        if (code.size() == 1) code.prepend(u'0');
        if (!v || code.size() != 2 || !allDigits(code)) return s("은행코드 오류");
        const int number = code.toInt();
        // Collection kinds refuse "00".
        if (collection && number < 1) return s("은행코드 오류");
        // Codes of banks that merged into others.
        if (code == QLatin1String("21") || code == QLatin1String("26")) {
          code = s("88");
          row->mergedBank = true;
        } else if (code == QLatin1String("22") || code == QLatin1String("24")) {
          code = s("20");
        }
        if (collection) {
          // The two-digit codes compare as text, so this keeps only 10 to 16.
          if (code < QLatin1String("10") || code > QLatin1String("16")) return s("타행계좌 처리불가");
        } else if (!codes_.hasBank(code)) {
          return code == QLatin1String("88") ? s("은행코드 오류 -  신규 신한은행 코드 [88] 추가 요망.") : s("은행코드 오류");
        }
        row->bankCode = code;
        break;
      }
      case Take::Payer: {
        const QString reason = kind_.isApartment && kind_.isTemplate ? s("주민등록번호 오류") : s("납부자번호 오류");
        if (step.row < 0) {  // the apartment batches know a payer by building and unit
          // Dong "101" and ho "1203" give the payer "1011203".
          row->payer = row->dong + row->ho;
          break;
        }
        // Twice the width is read so that apartment dashes can be removed first: "900101-1234567"
        // is 14 bytes read and 13 stored.
        std::optional<QString> v = text(step.row, true, kPayerWidth + kPayerWidth);
        if (!v) return reason;
        if (kind_.isApartment) v->remove(u'-');
        if (cp949::byteLength(*v) > kPayerWidth) return reason;
        row->payer = *v;
        break;
      }
      case Take::Account: {
        // Leading blanks are kept and the width is effectively open. Dashes and blanks are
        // removed, and at most 15 digits remain.
        const std::optional<QString> raw = text(step.row, false, 255);
        if (!raw) return s("계좌번호 오류");
        QString digits = *raw;
        digits.remove(u'-');
        digits.remove(u' ');
        if (!allDigits(digits) || digits.size() > kAccountWidth) return s("계좌번호 오류");
        // Apartment kinds check the digits only; other kinds pass the text as read, dashes
        // included.
        const bool checked = kind_.isApartment ? accounts_.accountValid(row->bankCode, digits)
                             : collection && row->bankCode == QLatin1String("88")
                                 ? true
                                 : accounts_.accountValid(row->bankCode, *raw);
        if (!checked) return s("계좌번호 오류");
        row->account = digits;
        break;
      }
      case Take::Amount: {
        const std::optional<QString> v = text(step.row, true, 255);
        const std::optional<qint64> amount = v ? amountOfField(*v) : std::nullopt;
        if (!amount) return s("이체금액 오류");
        // The limit applies only to apartment kinds and only when positive. With a limit of
        // 1000000, 1000001 is refused and 1000000 passes.
        if (kind_.isApartment && amountLimit_ > 0 && *amount > amountLimit_) return s("이체금액 한도 초과");
        row->amount = *amount;
        break;
      }
      case Take::Fund: {
        // Same padding as the bank code; collection kinds also need a positive number, and every
        // kind needs a registered fund code.
        const std::optional<QString> v = text(step.row, true, 2 + 1);
        QString code = v.value_or(QString());
        if (code.size() == 1) code.prepend(u'0');
        if (!v || code.size() != 2) return s("자금구분코드 오류");
        if (collection) {
          bool number = false;
          if (code.toInt(&number) <= 0 || !number) return s("자금구분코드 오류");
        }
        if (!codes_.hasFund(code)) return s("미등록 자금구분코드");
        row->fund = code;
        break;
      }
      case Take::Salary:
        // The kind comes from the dialog for the whole file, so one out-of-range value refuses
        // every record.
        if (salary_ < 1 || salary_ > 3) return s("급여구분코드 오류");
        row->salary = salary_;
        break;
      case Take::Remark: {
        // Only the apartment 예금주명 is trimmed at the front; a transfer remark keeps its leading
        // blanks.
        const std::optional<QString> v = text(step.row, kind_.isApartment, kRemarkWidth);
        if (!v) return kind_.isApartment ? s("예금주명 오류") : s("비고 오류");
        row->remark = *v;
        break;
      }
    }
  }
  // An empty reason means the record passed every step.
  return QString();
}

QByteArray errorReportBytes(const QList<QByteArray>& records, const QStringList& reasons) {
  QByteArray out;
  for (qsizetype i = 0; i < records.size(); ++i)
    out += records[i] + cp949::encode(QStringLiteral("   오류 : ") + reasons.value(i)).value_or(QByteArray()) + "\r\n";
  return out;
}

ConversionResult convertFile(const ConversionServices& services, const ConversionTarget& target, const Layout& layout,
                             const QString& file, int salary) {
  const BatchKind& kind = *target.kind;
  // A deposit batch changes the wait wording and is the only kind told about merged bank codes.
  const bool deposit = kind.id == batches::KindId::Deposit;
  Messages& messages = services.messages;
  db::Connection& c = services.connection;
  ConversionResult result;
  services.log.log(target.caption + QStringLiteral(" 자료변환시작") + QStringLiteral(", FileName ") + file);
  // The result is returned as it stands, with ok false, after the wait closes, the log records the
  // failure and the message is shown.
  auto failed = [&](const QString& message) {
    messages.closeWait();
    services.log.log(target.caption + QStringLiteral(" 자료변환 실패, ") + message, true);
    messages.error(message);
    return result;
  };

  batches::CodeNames codes;
  // Code names are loaded before the file is opened, since every bank and fund check depends on
  // them.
  if (const db::Status st = codes.load(c, kind); !st) return failed(st.message);
  const FieldRules rules(kind, layout, salary, codes, services.accounts, target.amountLimit);
  RecordReader reader(file, layout.recordLength);
  if (!reader.ok()) return failed(fileMessage(file, QStringLiteral("을 읽을 수 없습니다."), reader.error()));

  QList<QByteArray> badRecords;
  QStringList reasons;
  bool merged = false;
  {
    // Every insert happens in one transaction, committed only after the whole file has been read.
    db::Transaction transaction(c);
    if (!transaction.active()) return failed(transaction.beginStatus().message);
    qint64 dataNo = 0;
    try {
      // Numbering continues after the header's existing rows: with 5 rows already there, the first
      // new DataNo is 5.
      dataNo = c.scalar(QStringLiteral("SELECT Count(*) FROM %1 WHERE %2 = :h").arg(kind.tables.detail, kind.tables.key),
                        {{QStringLiteral(":h"), target.headerId}})
                   .toLongLong();
    } catch (const db::DbError& e) {
      return failed(e.message());
    }
    db::Query insert(c, insertStatement(kind));
    // Header id and date are bound once; the per-row values are bound again for each record.
    insert.bind(QStringLiteral(":h"), target.headerId).bind(QStringLiteral(":date"), target.headerDate);
    showConverted(messages, deposit, 0);
    while (std::optional<QByteArray> record = reader.next()) {
      // Blank records are skipped and counted neither as converted nor as errors.
      if (isBlankRecord(*record)) continue;
      DetailValues row;
      QString reason = rules.apply(*record, &row);
      if (reason.isEmpty()) {
        insert.bind(QStringLiteral(":bank"), row.bankCode)
            .bind(QStringLiteral(":account"), row.account)
            .bind(QStringLiteral(":amount"), row.amount)
            .bind(QStringLiteral(":payer"), row.payer)
            .bind(QStringLiteral(":data"), dataNo)
            .bind(QStringLiteral(":name"), row.name)
            .bind(QStringLiteral(":fund"), row.fund)
            .bind(QStringLiteral(":remark"), row.remark);
        if (kind.salary) insert.bind(QStringLiteral(":salary"), row.salary);
        if (kind.isApartment) insert.bind(QStringLiteral(":dong"), row.dong).bind(QStringLiteral(":ho"), row.ho);
        // DataNo advances only on a successful insert, so the numbers stay consecutive.
        if (const db::Status st = insert.exec(); st) {
          ++dataNo;
          ++result.converted;
          merged = merged || row.mergedBank;
          showConverted(messages, deposit, result.converted);
          continue;
        } else {
          services.log.log(st.text(), true);
          // A failed insert is logged in full, while the report shows only a general reason.
          reason = QStringLiteral("알수없는 오류");
        }
      }
      badRecords << *record;
      reasons << reason;
    }
    // A read error part way through gives no commit, and converted is reset to 0 to match.
    if (!reader.ok()) {
      result.converted = 0;
      return failed(fileMessage(file, QStringLiteral("을 끝까지 읽을 수 없습니다. 아무 자료도 변환되지 않았습니다."), reader.error()));
    }
    if (const db::Status st = transaction.commit(); !st) {
      result.converted = 0;
      return failed(st.message);
    }
  }
  messages.closeWait();
  result.ok = true;
  // The error count covers rules failures and failed inserts alike.
  result.errors = static_cast<int>(reasons.size());
  services.log.log(target.caption + QStringLiteral(" 자료변환") + QStringLiteral(", Name ") + layout.name +
                   QStringLiteral(", Cnt %1").arg(result.converted) + QStringLiteral(", Error %1").arg(result.errors));

  // The report is written after the commit, so failing to write it leaves result.ok true.
  if (result.errors > 0) {
    const QString path = QDir(services.tempFolder).filePath(QStringLiteral("Error.txt"));
    QDir().mkpath(services.tempFolder);
    QSaveFile report(path);
    // QSaveFile replaces Error.txt only when the whole report was written.
    if (report.open(QIODevice::WriteOnly) && report.write(errorReportBytes(badRecords, reasons)) >= 0 && report.commit()) {
      result.errorReport = path;
      const QString question =
          QStringLiteral("총 %1 건의 자료에서 오류가 발견되었습니다.\r오류 내역은 파일 \"%2\" 에 저장되었습니다.\r\r오류 내역 파일을 열람하시겠습니까?")
              .arg(result.errors)
              .arg(QDir::toNativeSeparators(path));
      // The question defaults to no, and the file is opened only when a shell was provided.
      if (messages.confirm(question, false) && services.shell) services.shell->openDocument(path);
    } else {
      messages.error(fileMessage(path, QStringLiteral("에 기록할 수 없습니다."), report.errorString()) +
                     QStringLiteral("\r총 %1 건의 자료에서 오류가 발견되었습니다.").arg(result.errors));
    }
  }
  // The count is always shown, even 0.
  messages.information(QStringLiteral("%1 건의 자료가 변환되었습니다.").arg(result.converted));
  if (deposit && merged) messages.information(QStringLiteral("은행코드 21,26은 조흥/신한은행 통합으로 88로 자동으로 바뀌었습니다."));
  return result;
}

}  // namespace imports
