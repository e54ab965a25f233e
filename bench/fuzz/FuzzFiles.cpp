// libFuzzer targets for the readers of whole files that come from outside. One binary per
// reader, chosen by FUZZ_READER at build time (CMakeLists.txt):
//   1 ini_file         an INI file: every value read, one written, the others unchanged
//   2 script_file      a modem script split into statements
//   3 payroll_file     a payroll file and the lines it converts into
//   4 text_records     a customer's fixed-width file as records, fields and sample lines
//   5 workbook         a workbook (.xlsx or .xls, told by its content) read to its rows
//   6 zip_archive      a backup archive listed and extracted under a bound
//   7 result_list      the result lists of the result folder and their records
//   8 receive_batch    a received batch split into the receive and result folders
//   9 server_envelope  a send file split by the server at its envelope headers
//  10 registry_update  UPREG.DAT applied to the library settings
//  11 registry_file    the registry store read and written back
//  12 xml_field        the fields of a reply and of a request read by the client and the server,
//                      and the server's reading of a request's conditions
//  13 layout_fields    the records of a customer's file through the field rules of each kind
//  14 script_run       a modem script run against a modem whose answers and files are the input
//  15 version_document the operator's version document, and the update information it leaves
//  16 send_folder      a document of the send folder through the send preparation (its envelope
//                      header checked or put in front, merged, compressed)
// Files go to the harness's own scratch folder (FuzzSupport.h) and nowhere else.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>

#include "bench/fuzz/FuzzSupport.h"
#include "bench/support/QuietMessages.h"
#include "common/Cp949.h"

#if FUZZ_READER == 1
#include "common/IniFile.h"
#elif FUZZ_READER == 2
#include "library/dialup/Script.h"
#elif FUZZ_READER == 3
#include "client/import/Payroll.h"
#elif FUZZ_READER == 4
#include "client/import/TextRecords.h"
#elif FUZZ_READER == 5
#include <pthread.h>
#include <signal.h>

// Present when the program is built with a sanitizer.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

#include "platform/spreadsheet/WorkbookReader.h"
#elif FUZZ_READER == 6
#include "platform/ziparchive/ZipArchive.h"
#elif FUZZ_READER == 7
#include "library/mailbox/ResultList.h"
#elif FUZZ_READER == 8
#include "library/config/Notifier.h"
#include "library/mailbox/ReceiveProcessing.h"
#elif FUZZ_READER == 9
#include "tools/vanserver/Envelope.h"
#elif FUZZ_READER == 10
#include "library/config/Notifier.h"
#include "library/config/ServerKeys.h"
#include "library/config/TesselApp.h"
#include "library/mailbox/RegistryUpdate.h"
#include "platform/registry/Registry.h"
#elif FUZZ_READER == 11
#include "platform/registry/RegistryFile.h"
#elif FUZZ_READER == 12
#include "library/protocol/XmlDocuments.h"
#include "tools/vanserver/ResultList.h"
#include "tools/vanserver/ServerXml.h"
#elif FUZZ_READER == 13
#include "client/app/Folders.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/batches/BatchKind.h"
#include "client/batches/CodeNames.h"
#include "client/db/Sql.h"
#include "client/import/LayoutConversion.h"
#include "client/import/TextRecords.h"
#elif FUZZ_READER == 14
#include "library/dialup/Interpreter.h"
#include "tests/library/dialup/FakePort.h"
#elif FUZZ_READER == 15
#include "platform/upgrade/VersionDocument.h"
#elif FUZZ_READER == 16
#include "library/config/Notifier.h"
#include "library/mailbox/SendPreparation.h"
#endif

using fuzz::check;

namespace {

// Overrides error() with an empty body, so errors that a reader reports through this sink are
// dropped for each fuzz input; the base is built with Confirm::AsOffered.
class SilentMessages final : public QuietMessages {
 public:
  SilentMessages() : QuietMessages(Confirm::AsOffered) {}
  void error(const QString&) override {}
};

// Every file below `folder` (relative paths), to tell that a reader wrote nowhere else.
[[maybe_unused]] QSet<QString> filesBelow(const QString& folder) {
  // AllEntries takes directories as well as files, Hidden and System take entries a plain listing
  // would miss, and paths are relative to `folder`, such as "out" and "out/a.txt". Callers
  // therefore meet the folder entries themselves and skip or allow them.
  QSet<QString> out;
  QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) out.insert(QDir(folder).relativeFilePath(it.next()));
  return out;
}

[[maybe_unused]] QString makeFolder(const QString& name) {
  // mkpath makes missing parents too and also succeeds when the folder is already there. The path
  // comes back without a trailing slash, so callers that need a folder prefix append u'/'
  // themselves.
  const QString path = fuzz::scratch() + u'/' + name;
  QDir().mkpath(path);
  return path;
}

}  // namespace

// Each input starts from a cleared scratch folder, so files left by an earlier input cannot change
// this run. A broken rule is reported through check, and the function returns 0 wherever it ends.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const QByteArray data = fuzz::bytesOf(bytes, size);
  fuzz::clearScratch();
#if FUZZ_READER == 1
  // First pass: every key of every section is read as a string, an integer and a bool, and its raw
  // value is kept so the later write can be compared against it.
  const QString path = fuzz::put(QStringLiteral("fuzz.ini"), data);
  QList<std::tuple<QString, QString, std::optional<QByteArray>>> before;
  {
    // This reader lives in its own block, so it is gone before the writer below opens the same
    // path.
    const IniFile ini(path);
    for (const QString& section : ini.sections()) {
      for (const QString& key : ini.keys(section)) {
        check(ini.valueExists(section, key), "a listed key does not exist");
        ini.readString(section, key);
        ini.readInteger(section, key, 0);
        ini.readBool(section, key, false);
        before.append({section, key, ini.readRaw(section, key)});
      }
    }
    ini.undecodableLines();
  }
  IniFile ini(path);
  // The value holds Hangul characters, so the read-back check covers non-ASCII text on its way
  // through the file.
  const bool written = ini.writeString(QStringLiteral("FUZZ"), QStringLiteral("KEY"), QStringLiteral("값 1"));
  // A write may fail, but then lastError must say why.
  check(written || !ini.lastError().isEmpty(), "a failed write without a reason");
  if (written) {
    // A fresh IniFile rereads the file from disk, so the comparison is with what was actually
    // written and not with the writer's memory.
    const IniFile again(path);
    check(again.readString(QStringLiteral("FUZZ"), QStringLiteral("KEY")) == QStringLiteral("값 1"), "written value not read back");
    // Every other value stays as it was.
    for (const auto& [section, key, raw] : before) {
      // Section and key are matched case-insensitively, so an entry that the write may have
      // replaced, such as "fuzz"/"key" in the input, is not held against it.
      if (section.compare(QLatin1String("FUZZ"), Qt::CaseInsensitive) == 0 && key.compare(QLatin1String("KEY"), Qt::CaseInsensitive) == 0)
        continue;
      check(again.readRaw(section, key) == raw, "a write changed another value");
    }
  }
#elif FUZZ_READER == 2
  const dialup::LoadedScript script = dialup::parseScript(data);
  // The two sides differ exactly when ok() and an empty error agree: success with no message, or
  // failure with one.
  check(script.ok() != !script.error.isEmpty(), "error and success at once");
  // Starting at 0 makes the first statement's line at least 1; after that lines must rise
  // strictly, so two statements on one line fail.
  int lastLine = 0;
  for (const dialup::Statement& s : script.statements) {
    check(s.args.size() <= dialup::kMaxArguments, "more arguments than a statement holds");
    check(s.line > lastLine, "statements out of line order");
    check(dialup::keywordOf(s.name) == s.keyword, "keyword and its name disagree");
    lastLine = s.line;
  }
  // The same bytes are also loaded from a file, where only a failure without a message counts as a
  // finding.
  const dialup::LoadedScript loaded = dialup::loadScript(fuzz::put(QStringLiteral("FUZZ.SCR"), data));
  check(loaded.ok() || !loaded.error.isEmpty(), "a failed load without a message");
#elif FUZZ_READER == 3
  // An input that is not taken as a payroll file yields nullopt. For one that is taken, the header
  // must lie inside the file, and every record and its converted line (institution code "01") must
  // have the fixed lengths.
  if (const std::optional<imports::PayrollFile> file = imports::parsePayroll(data)) {
    check(file->headerLength >= 0 && file->headerLength <= data.size(), "header beyond the file");
    for (const QByteArray& record : file->dataRecords) {
      check(record.size() == imports::kPayrollRecordLength, "a record of the wrong length");
      check(imports::payrollLine(record, "01", file->institution).size() == imports::kPayrollLineLength,
            "a converted line of the wrong length");
    }
  }
  const QString source = fuzz::put(QStringLiteral("FJIRO.DAT"), data);
  const QString target = fuzz::scratch() + QStringLiteral("/converted.txt");
  SilentMessages messages;
  // The callback supplies the code "01" that the conversion asks for. On success the output must
  // be whole lines of kPayrollLineLength bytes, each followed by two line-end bytes.
  if (imports::convertPayroll(source, target, messages, [] { return QStringLiteral("01"); })) {
    QFile out(target);
    check(out.open(QIODevice::ReadOnly), "converted file missing");
    const QByteArray text = out.readAll();
    check(text.size() % (imports::kPayrollLineLength + 2) == 0, "converted lines not 78 bytes and CR LF");
  } else {
    // The scratch folder was emptied at the start, so any target found here was left by this
    // failed conversion.
    check(!QFile::exists(target), "a failed conversion left a target");
  }
#elif FUZZ_READER == 4
  const QString path = fuzz::put(QStringLiteral("customer.txt"), data);
  const int lengths[] = {0, 1, 7, 78, 200};
  // The first byte picks the record length. For example 0x41 (65) gives 65 % 5 = 0, hence length
  // 0, and 0x43 (67) gives 2, hence 7. An empty input also gives 0, which the check below bounds
  // by kLineRecordLimit instead.
  const int recordLength = lengths[data.isEmpty() ? 0 : static_cast<unsigned char>(data[0]) % 5];
  imports::RecordReader reader(path, recordLength);
  // The file was written just above, so the reader must open it whatever its content.
  check(reader.ok(), "a readable file refused");
  qint64 total = 0;
  while (const std::optional<QByteArray> record = reader.next()) {
    total += record->size();
    check(recordLength > 0 ? record->size() <= recordLength : record->size() <= imports::kLineRecordLimit, "record too long");
    check(reader.position() <= reader.size(), "read past the end");
    const imports::RecordCut cut(*record);
    // Starts and lengths include -1 and values past a record's end. A field may come back shorter
    // but never longer than asked, and a negative length allows no bytes at all.
    for (int start : {-1, 0, 1, 2, 5, 77, 199})
      for (int length : {-1, 0, 1, 2, 3, 10, 300}) {
        const QByteArray field = cut.field(start, length);
        check(field.size() <= std::max(0, length), "field longer than asked");
      }
    const imports::SampleLine line = imports::sampleLine(*record, 80);
    // byteOf holds the byte offset of each shown character plus one for the end, such as 4 entries
    // for a 3-character text.
    check(line.byteOf.size() == line.text.size() + 1, "a byte offset per character and the end");
    for (int c = 0; c < line.text.size(); ++c) check(line.text[c] >= QChar(0x20) || line.text[c] == QChar(0x09), "control character shown");
    line.charsOf(1, 10);
    line.bytesOf(0, 5);
    imports::isBlankRecord(*record);
    imports::isHeadingRecord(*record);
  }
  // The sum counts only record bytes, so separators or skipped bytes keep it at or below the file
  // size.
  check(total <= data.size(), "more record bytes than the file holds");
  QString error;
  imports::sampleRecords(path, recordLength, 20, &error);
#elif FUZZ_READER == 5
  // The .xls reading forks a child for the library that reads it; a child that dies is the
  // reader's business (the file is damaged), not a finding, so the child leaves the fuzzer's
  // crash handlers behind.
  static const bool childHandlers = [] {
    // The static initialiser registers the child handler once per process. In a forked child it
    // clears the sanitizer's death callback when the weak symbol resolved, and resets the five
    // crash signals to their defaults, so a crash ends only that child.
    return pthread_atfork(nullptr, nullptr, [] {
      if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(nullptr);
      for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE}) ::signal(sig, SIG_DFL);
    }) == 0;
  }();
  // False when pthread_atfork could not register the handler.
  check(childHandlers, "no fork handler");
  const QString path = fuzz::put(QStringLiteral("book"), data);
  int last = 0;
  // Twelve columns are asked for; the callback returns true to keep reading. Row numbers must rise
  // strictly from 1 and stay within kMaxRows.
  const sheet::ReadResult result = sheet::readWorkbook(path, 12, [&](int row, const QStringList& cells) {
    check(row > last && row <= sheet::kMaxRows, "rows out of order");
    check(cells.size() == 12, "a row with another number of cells");
    last = row;
    return true;
  });
  check(result || !result.message.isEmpty(), "a failed reading without a message");
  // last stays 0 when no row came, so a successful reading only needs a non-negative lastRow then.
  check(!result || result.lastRow >= last, "last row before a delivered row");
#elif FUZZ_READER == 6
  const QString archive = fuzz::put(QStringLiteral("FN0412231530.zip"), data);
  const QString out = makeFolder(QStringLiteral("out"));
  // Snapshot before anything is extracted, so the loop below judges only entries the archive code
  // created.
  const QSet<QString> beforeFiles = filesBelow(fuzz::scratch());
  ziparchive::entries(archive);
  // 1 << 20 = 1,048,576 bytes may be written in all.
  const qint64 bound = 1 << 20;
  ziparchive::extractAll(archive, out, bound);
  qint64 written = 0;
  for (const QString& name : filesBelow(fuzz::scratch())) {
    if (beforeFiles.contains(name)) continue;
    check(name.startsWith(QLatin1String("out/")), "a file written outside the target folder");
    // Exactly one slash, as in "out/a.txt", keeps every new entry directly inside the target
    // folder.
    check(name.count(u'/') == 1, "a file written below the target folder");
    written += QFileInfo(fuzz::scratch() + u'/' + name).size();
  }
  check(written <= bound, "more bytes written than allowed");
#elif FUZZ_READER == 7
  // At most four fixed-length records from the start of the input, at offsets 0, L, 2L and 3L
  // while they lie inside it. The last may be short, because mid takes whatever remains.
  for (qsizetype at = 0; at < data.size() && at < 4 * mailbox::kResultRecordLength; at += mailbox::kResultRecordLength) {
    const mailbox::ResultRow row = mailbox::parseResultRecord(data.mid(at, mailbox::kResultRecordLength));
    check(!row.statusText().isEmpty(), "a row without a status");
  }
  mailbox::resultTime(data.left(10));
  const QString dir = makeFolder(QStringLiteral("result"));
  // The same bytes serve as both list files, so each ResultKind reads its own file of identical
  // content.
  fuzz::put(QStringLiteral("result/RPTEDI"), data);
  fuzz::put(QStringLiteral("result/rptrecv"), data);
  for (mailbox::ResultKind kind : {mailbox::ResultKind::Delivery, mailbox::ResultKind::Receive}) {
    const mailbox::ResultList list = mailbox::readResultList(dir, kind);
    // The row count is bounded by the bytes: a 10-byte file allows at most 10 / 2 + 1 = 6 rows.
    check(list.rows.size() <= static_cast<size_t>(data.size() / 2 + 1), "more rows than lines");
    list.summary();
    list.stampLabel();
  }
#elif FUZZ_READER == 8
  const QString recv = makeFolder(QStringLiteral("recv"));
  const QString result = makeFolder(QStringLiteral("result"));
  fuzz::put(QStringLiteral("recv/EDIBATCH"), data);
  SilentMessages messages;
  tessel::Notifier notifier(messages, false);
  // The lowest bit of the input size fills the third setting, so both of its values are exercised.
  mailbox::ReceiveProcessing processing({recv, result, static_cast<bool>(data.size() & 1)}, notifier);
  const int stored = processing.run();
  // Any value other than a positive count or one of the three named outcomes fails.
  check(stored >= 1 || stored == mailbox::kBatchMissing || stored == mailbox::kHeaderError || stored == mailbox::kCopyFailed,
        "an unknown result");
  for (const QString& name : filesBelow(fuzz::scratch())) {
    // filesBelow lists the folders themselves, so these top-level entries are skipped; every other
    // entry must sit directly in recv or result.
    if (name == QLatin1String("home") || name == QLatin1String("recv") || name == QLatin1String("result")) continue;
    check(name.startsWith(QLatin1String("recv/")) || name.startsWith(QLatin1String("result/")), "a file outside the mailbox folders");
    check(name.count(u'/') == 1, "a file below the mailbox folders");
  }
#elif FUZZ_READER == 9
  QString why;
  const QString work = makeFolder(QStringLiteral("work"));
  // The send file is split into the work folder under a bound of 1 << 20; nullopt means it was
  // refused and `why` says why.
  const auto documents = van::splitSendFile(fuzz::put(QStringLiteral("send"), data), work, qint64{1} << 20, &why);
  if (documents) {
    for (const van::SplitDocument& d : *documents) {
      check(d.envelope.receivers.size() <= van::kMaxReceivers, "too many receivers");
      // Each body must match the size its header gives and lie directly in the work folder:
      // absolutePath of the body is compared with the work folder's own absolute path.
      check(QFileInfo(d.bodyPath).size() == d.envelope.size, "a body of another size than its header says");
      check(QFileInfo(d.bodyPath).absolutePath() == QFileInfo(work).absoluteFilePath(), "a body outside the work folder");
      for (const QByteArray& r : d.envelope.receivers) check(r.size() <= 7, "a receiver longer than an ID");
    }
  } else {
    check(!why.isEmpty(), "a refusal without a reason");
  }
  for (const QByteArray& line : data.split('\n')) {
    QString reason;
    // Each line is also parsed as a header on its own. A trailing CR is cut, so a CR LF file
    // yields the same lines as an LF one.
    if (const std::optional<van::Envelope> e = van::Envelope::parse(line.endsWith('\r') ? line.chopped(1) : line, &reason))
      check(e->receivers.size() <= van::kMaxReceivers && e->size >= 0, "an unsound header accepted");
    else
      check(!reason.isEmpty(), "a header refused without a reason");
  }
#elif FUZZ_READER == 10
  const QString result = makeFolder(QStringLiteral("result"));
  // The update file goes where applyRegistryUpdate looks, under the result folder given to it.
  fuzz::put(QStringLiteral("result/UPREG.DAT"), data);
  Registry registry(fuzz::scratch() + QStringLiteral("/registry.ini"));
  tessel::TesselApp app(registry, QStringLiteral("FbTarn.exe"));
  SilentMessages messages;
  tessel::Notifier notifier(messages, false);
  const int applied = mailbox::applyRegistryUpdate(app, result, notifier);
  // Anything other than 0 or 1 fails.
  check(applied == 0 || applied == 1, "an unknown result");
  // An update must not create the key that app.key gives for kServerKeys.
  check(!registry.keyExists(app.key(tessel::kServerKeys)), "the server rewrote its own key");
  QFile::remove(registry.path());
#elif FUZZ_READER == 11
  QString problem;
  // Round trip: whatever parses is serialised and parsed again. The serialised text must be a
  // fixed point, though it need not equal the input.
  if (const std::optional<RegistryData> store = RegistryData::parse(data, &problem)) {
    const QByteArray text = store->serialise();
    QString again;
    const std::optional<RegistryData> reread = RegistryData::parse(text, &again);
    check(reread.has_value(), "the store's own text is refused");
    check(reread->serialise() == text, "the store's text changes when read back");
  } else {
    check(!problem.isEmpty(), "a damaged store without the bad line");
  }
#elif FUZZ_READER == 12
  // Each tag is read by the client's and the server's field readers. Only the client's value must
  // come back trimmed, and it is then decoded from CP949 without failing.
  for (const char* tag : {"TYPE", "CODE", "MSG", "NAME", "FILENAME", "FILESIZE", "USERID", "PASSWD", "STATUS", "TIME"}) {
    const QByteArray client = protocol::xml::field(data, tag);
    const QByteArray server = van::xml::field(data, tag);
    check(client.size() <= data.size() && server.size() <= data.size(), "a field longer than the document");
    check(client == client.trimmed(), "an untrimmed field");
    cp949::decodeLossy(client);
  }
  // The server's reading of a request's conditions.
  QString why;
  if (const std::optional<van::Conditions> c = van::Conditions::parse(data, &why)) {
    // A period has both ends or neither, and each end has exactly 12 characters.
    check(c->from.isEmpty() == c->to.isEmpty(), "a period with one end");
    check(c->from.isEmpty() || (c->from.size() == 12 && c->to.size() == 12), "a period end that is not YYYYMMDDhhmm");
    check(c->partner == c->partner.toUpper() && c->name == c->name.toUpper(), "conditions not upper case");
    // Called with fixed values only to run the matching code; its answer is not checked.
    c->matches("BANK001", "EW1", QStringLiteral("202405201200"), 0);
  } else {
    check(!why.isEmpty(), "conditions refused without a reason");
  }
#elif FUZZ_READER == 13
  // The codes a firm's database holds, in a database of the scratch folder made once.
  struct Codes {
    // Members are set up in declaration order, so kinds is ready when this body runs, and accounts
    // comes after kontra and folders, which it takes. The database file lies under home in the
    // scratch folder; each of the five tables gets the same five codes.
    Codes() : connection(QStringLiteral("FuzzCodes")) {
      const QString file = fuzz::scratch() + QStringLiteral("/home/codes.db");
      check(static_cast<bool>(connection.create(file)), "no code database");
      for (const char* table : {"BankCode", "CodeV", "CodeT", "CodeP", "CodeS"}) {
        connection.exec(QStringLiteral("CREATE TABLE %1 (Id TEXT, Name TEXT)").arg(QLatin1String(table)));
        connection.exec(QStringLiteral("INSERT INTO %1 VALUES ('01', '가'), ('02', '나'), ('11', '다'), ('20', '라'), ('88', '마')")
                            .arg(QLatin1String(table)));
      }
      // Each kind is mapped to its slot in names by comparing its pointer with kinds, so names[i]
      // holds the codes of kinds[i].
      for (const batches::BatchKind* kind : kinds) check(static_cast<bool>(names[kind == kinds[0] ? 0 : kind == kinds[1] ? 1 : 2].load(connection, *kind)), "codes not read");
    }
    const batches::BatchKind* kinds[3] = {&batches::BatchKind::deposit(), &batches::BatchKind::withdrawal(),
                                          &batches::BatchKind::apartment()};
    db::Connection connection;
    batches::CodeNames names[3];
    KontraLibrary kontra{fuzz::scratch()};  // no library there: every account passes its check
    Folders folders;
    AccountChecks accounts{kontra, folders};
  };
  // A function-local static: the database and the rules' helpers are built at the first input
  // only.
  static Codes codes;
  // 0 chooses deposit, 1 withdrawal and 2 apartment, as in kinds.
  const int which = data.isEmpty() ? 0 : static_cast<unsigned char>(data[0]) % 3;
  // Bank 1-3, payer 4-13, name 14-23, account 24-38, amount 39-52, fund 53-54, remark 55-74;
  // apartments: dong, ho, resident, bank, account, amount, (payer), holder, fund.
  const imports::Layout transfer{QStringLiteral("거래처"), 0, {{1, 3}, {4, 10}, {14, 10}, {24, 15}, {39, 14}, {53, 2}, {55, 20}}};
  // The pair {0, 0} stands where the bracketed payer is.
  const imports::Layout apartment{QStringLiteral("아파트"), 0,
                                  {{1, 4}, {5, 4}, {9, 10}, {19, 3}, {22, 15}, {37, 14}, {0, 0}, {51, 10}, {61, 2}}};
  const imports::FieldRules rules(*codes.kinds[which], which == 2 ? apartment : transfer, 1 + (data.size() % 3),
                                  codes.names[which], codes.accounts, which == 2 ? 5000000 : 0);
  // The first byte chose the kind; every line after it is one record, cut to kLineRecordLimit.
  for (const QByteArray& record : data.mid(1).split('\n')) {
    imports::DetailValues row;
    // An empty reason means the record was taken and `row` is filled; only then are its values
    // checked.
    const QString reason = rules.apply(record.left(imports::kLineRecordLimit), &row);
    if (reason.isEmpty()) {
      check(row.amount >= 0, "a negative amount taken");
      for (const QString* t : {&row.bankCode, &row.payer, &row.name, &row.account, &row.fund, &row.remark, &row.dong, &row.ho})
        check(cp949::canEncode(*t), "a value the code page cannot hold");
      check(which != 2 || row.amount <= 5000000, "an amount above the limit taken");
    }
  }
  imports::amountOfField(cp949::decodeLossy(data));
#elif FUZZ_READER == 14
  // The script up to the first NUL; after it what the modem and the host answer, which is also
  // the content of every file the host hands over.
  const qsizetype cut = data.indexOf('\0');
  // Split at the first NUL: "ATZ\0OK" gives the script "ATZ" and the answers "OK". Without a NUL
  // every answer is empty.
  const QByteArray text = cut < 0 ? data : data.left(cut);
  const QByteArray line = cut < 0 ? QByteArray() : data.mid(cut + 1);
  const dialup::LoadedScript script = dialup::parseScript(text);
  // Only a script that parses is run.
  if (!script.ok()) return 0;
  FakePort port;
  port.inbound = line;
  port.download = line;
  // For example a 10-byte answer gives 10 % 7 = 3, and the transfer fails.
  port.failTransfer = line.size() % 7 == 3;
  FakeHost host;
  host.cancelAfterPercents = 2000;  // a script that loops is stopped as the user would
  // Four answers to the script's questions, alternating yes, no, yes, no.
  for (int i = 0; i < 4; ++i) host.askAnswers.push_back(i % 2 == 0);
  host.otpAnswers.push_back(QByteArray("123456"));
  dialup::ScriptValues values;
  // The mode ranges over 20 to 27, chosen by the script's length.
  values.mode = 20 + static_cast<int>(text.size() % 8);
  values.loginId = "EDI0001";
  values.password = "secret1";
  values.modemInit = "ATZ";
  values.phone1 = "0123";
  values.phone2 = "4567";
  // Folders carry a trailing slash, as the interpreter is given them.
  values.outFolder = makeFolder(QStringLiteral("out")) + u'/';
  values.receiveFolder = makeFolder(QStringLiteral("recv")) + u'/';
  values.resultFolder = makeFolder(QStringLiteral("result")) + u'/';
  values.sendDue = line.size() % 2 == 1;
  // A send file named after the login holds the script's first 64 bytes; sendDue follows the
  // parity of the answers' length.
  fuzz::put(QStringLiteral("out/EDI0001.snd"), text.left(64));
  dialup::Interpreter interpreter(port, host, values);
  const int result = interpreter.run(script.statements);
  // Besides the two named outcomes, only values from -1 to -99 are accepted.
  check(result == dialup::kRunDone || result == dialup::kRunSwitchNumber || (result < 0 && result >= -99), "an unknown result");
  for (const QString& name : filesBelow(fuzz::scratch())) {
    // The prefix checks also match the folders' own entries, such as "out".
    check(name == QLatin1String("home") || name.startsWith(QLatin1String("out")) || name.startsWith(QLatin1String("recv")) ||
              name.startsWith(QLatin1String("result")),
          "a file outside the session folders");
  }
#elif FUZZ_READER == 15
  // A parsed document must carry a valid version that equals itself; the comparison with a fixed
  // version only runs the code.
  if (const std::optional<upgrade::VersionDocument> doc = upgrade::parseVersionDocument(data)) {
    check(upgrade::isVersion(doc->version), "a version that is not one");
    check(upgrade::compareVersions(doc->version, doc->version) == 0, "a version unequal to itself");
    upgrade::compareVersions(doc->version, QStringLiteral("4.0.0.4"));
    // What the check leaves for the client reads back as it was written.
    const upgrade::UpdateInfo info{doc->version, doc->package, doc->files, QStringLiteral("4.0.0.4"), QStringLiteral("20240520")};
    // The read back is checked only when the write succeeded.
    if (upgrade::writeUpdateInfo(fuzz::scratch(), QStringLiteral("QK"), info)) {
      const std::optional<upgrade::UpdateInfo> back = upgrade::readUpdateInfo(fuzz::scratch(), QStringLiteral("QK"));
      check(back && back->version == info.version && back->package == info.package && back->files == info.files,
            "the update information changes when read back");
    }
  }
  // The input itself is then read as the update file, without going through a write.
  fuzz::put(upgrade::kUpdateInfoFile, data);
  upgrade::readUpdateInfo(fuzz::scratch(), QStringLiteral("QK"));
#elif FUZZ_READER == 16
  // The first byte: which of the four options are on, and the document's name.
  const unsigned char options = data.isEmpty() ? 0 : static_cast<unsigned char>(data[0]);
  // Bits of the first byte: 1, 2, 4 and 8 turn on the four checks, 16 sets the registration's
  // flag, and 32 names the document PAY.TXT, the registered name. For example 0x21 means header
  // check on and PAY.TXT.
  mailbox::SendSettings settings;
  settings.loginId = QStringLiteral("EDI0001");
  settings.sendDir = makeFolder(QStringLiteral("send")) + u'/';
  settings.resultDir = makeFolder(QStringLiteral("result")) + u'/';
  // The output folder lies inside the send folder, so its files pass the "send" prefix check
  // below.
  settings.outDir = makeFolder(QStringLiteral("send/OUT")) + u'/';
  settings.headerCheck = options & 1;
  settings.headerValCheck = options & 2;
  settings.errorCheck = options & 4;
  settings.compressCheck = options & 8;
  settings.registrations.push_back({QStringLiteral("PAY.TXT"), static_cast<bool>(options & 16), QStringLiteral("EW1"),
                                    QStringLiteral("BANK001;BANK002;")});
  const QString name = (options & 32) ? QStringLiteral("PAY.TXT") : QStringLiteral("DOC.TXT");
  // The rest of the input after the option byte becomes the document.
  fuzz::put(QStringLiteral("send/") + name, data.mid(1));
  SilentMessages messages;
  tessel::Notifier notifier(messages, true);
  mailbox::SendPreparation preparation(settings, notifier);
  const mailbox::PrepareResult r = preparation.run(false);
  // Success must leave SENDFILE.TMP in the output folder, and failure must carry a negative code.
  check(r.ok ? QFile::exists(settings.outDir + QStringLiteral("SENDFILE.TMP")) : r.code < 0, "a result that says neither");
  for (const QString& file : filesBelow(fuzz::scratch())) {
    check(file == QLatin1String("home") || file.startsWith(QLatin1String("send")) || file.startsWith(QLatin1String("result")),
          "a file outside the mailbox folders");
  }
#else
#error "FUZZ_READER selects the reader"
#endif
  // libFuzzer expects 0; reader 14 also returns 0 early for a script that does not parse.
  return 0;
}
