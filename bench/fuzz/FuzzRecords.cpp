// libFuzzer targets for the readers of the records that come from outside. One binary per
// reader, chosen by FUZZ_READER at build time (see run.sh):
//   1 result_file     a whole transfer result file, 200-byte or short, into an accepting sink
//   2 result_record   one 200-byte S and D record of each kind
//   3 short_record    one short S and D record of each kind, in layout A and B
//   4 consent_record  one consent result S and D record and its result code
//   5 account_line    one account-data line of each kind as S, D and E
//   6 field_text      a field decoded strictly, and an apartment batch key
// Every reader either returns values that can be stored and written back (text the code page
// holds, no control characters, times and dates that exist, amounts that are not negative) or
// throws RecordError; anything else is a finding.
#include <QByteArray>
#include <QDate>
#include <QTime>
#include <QVariant>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

#include "client/documents/InboundRecords.h"
#include "client/documents/TransferResults.h"
#include "common/Cp949.h"

using namespace documents;

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

void text(const QString& t) {
  check(cp949::canEncode(t), "text the code page cannot hold");
  for (QChar c : t) check(c.unicode() >= 0x20 && c.unicode() != 0x7F && c != QChar::ReplacementCharacter, "control character");
}

void start(const ResultStart& s) {
  for (const QString* t : {&s.bankCode, &s.institution, &s.pass, &s.parentAccount}) text(*t);
  check(s.transferDate.isValid() && s.sendDate.isValid() && s.lastTransferDate.isValid(), "invalid date");
  check(s.sendTime.isValid() || s.sendTime.isNull(), "invalid time");
  check(s.batchNumber >= 0, "negative batch number");
}

void detail(const ResultDetail& d) {
  for (const QString* t : {&d.gubun, &d.fundName, &d.bankCode, &d.account, &d.payerNumber, &d.dong, &d.ho, &d.flag, &d.resultCode})
    text(*t);
  check(d.sequence >= 0 && d.batchNumber >= 0 && d.amount >= 0 && d.salary >= 0, "negative number");
  check(d.keyTime.isValid() || d.keyTime.isNull(), "invalid key time");
  check(d.transferDate.isValid() || d.transferDate.isNull(), "invalid date");
}

class Sink final : public ResultSink {
 public:
  bool accepts(const QString& institution) override {
    text(institution);
    return !institution.startsWith(u'X');
  }
  void section(const ResultStart& s) override {
    start(s);
    // A section without details may be followed by the next one; one with details is closed.
    check(!open_ || details_ == 0, "a section with details not closed");
    open_ = true;
    details_ = 0;
  }
  void detail(const ResultDetail& d, const TransferKey& key) override {
    ::detail(d);
    check(open_, "detail outside a section");
    check(key.time.isValid(), "invalid batch key time");
    ++details_;
  }
  void end() override {
    check(open_, "end outside a section");
    open_ = false;
  }

  bool complete() const { return !open_ || details_ == 0; }

 private:
  bool open_ = false;
  int details_ = 0;
};

const ResultKind kKinds[] = {ResultKind::Deposit, ResultKind::Withdrawal, ResultKind::Apartment};

// The record padded or cut to `length`, as the file readers hand it over.
[[maybe_unused]] QByteArray recordOf(const QByteArray& data, int length) { return data.leftJustified(length, ' ', true); }

template <typename F>
void tolerant(F f) {
  try {
    f();
  } catch (const RecordError& e) {
    check(!e.message().isEmpty(), "error without a message");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const QByteArray data(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
#if FUZZ_READER == 1
  if (data.isEmpty()) return 0;
  const ResultKind kind = kKinds[static_cast<unsigned char>(data[0]) % 3];
  Sink sink;
  tolerant([&] {
    readTransferResults(data.mid(1), kind, sink);
    // A file read to its end leaves no section with details unclosed.
    check(sink.complete(), "a cut section was read as complete");
  });
#elif FUZZ_READER == 2
  const QByteArray record = recordOf(data, 198);
  for (ResultKind kind : kKinds) {
    tolerant([&] { start(readResultStart(record, kind)); });
    tolerant([&] { detail(readResultDetail(record, kind)); });
  }
#elif FUZZ_READER == 3
  const QByteArray record = recordOf(data, 78);
  for (ResultKind kind : kKinds) {
    tolerant([&] { start(readShortStart(record, kind)); });
    for (bool layoutA : {true, false}) tolerant([&] { detail(readShortDetail(record, kind, layoutA)); });
  }
#elif FUZZ_READER == 4
  const QByteArray record = recordOf(data, 98);
  tolerant([&] { text(readConsentInstitution(record)); });
  tolerant([&] {
    const ConsentResult r = readConsentResult(record);
    for (const QString* t : {&r.bankCode, &r.account, &r.payerNumber, &r.flag, &r.resultCode}) text(*t);
    check(r.account.size() <= 16, "account longer than its field");
    check(consentResultCode(r.resultCode) >= 0, "negative code");
  });
#elif FUZZ_READER == 5
  for (const AccountDataKind* kind : accountDataKinds()) {
    const QByteArray line = recordOf(data, kind->lineLength);
    for (const ColumnLayout* layout : {&kind->start, &kind->detail, kind->end}) {
      if (!layout) continue;
      tolerant([&] {
        const std::vector<QVariant> values = layout->read(line);
        check(values.size() == static_cast<size_t>(layout->columns().size()), "a value per column");
        for (const QVariant& v : values) {
          if (v.typeId() == QMetaType::QString) text(v.toString());
          if (v.typeId() == QMetaType::QDate) check(v.toDate().isValid(), "invalid date");
          if (v.typeId() == QMetaType::QTime) check(v.toTime().isValid(), "invalid time");
        }
      });
    }
  }
#elif FUZZ_READER == 6
  tolerant([&] { text(fieldText(data, 0, static_cast<int>(data.size()))); });
  tolerant([&] {
    const TransferKey key = apartmentKey(QString::fromLatin1(data.left(5)));
    check(key.time.isValid() && key.number >= 0 && key.number <= 999, "apartment key out of range");
  });
#else
#error "FUZZ_READER selects the reader"
#endif
  return 0;
}
