/*
 * Records a send's documents in a tab-separated text file before the upload, together with the
 * delivery records the server already had for them. Later, a fresh delivery list is compared with
 * that baseline to judge each document arrived, missing or unknown. Documents and records are
 * matched only by upper-cased name, receiver and size. serialise and parse read and write the same
 * line format. SendIntentFile saves the text through QSaveFile and syncs its folder, and load
 * reports a file it cannot read as damaged.
 */
#include "client/console/SendIntent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

#include "client/console/SendResults.h"
#include "common/Cp949.h"
#include "common/Texts.h"

namespace console {
namespace {

const QByteArray kMagic = "FbTarn send intent 1";
const QString kTimestamp = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// What the delivery list shows of a document.
QString keyOf(const QString& name, const QString& receiver, qint64 size) {
  // Name and receiver are upper-cased, so "to110", "abc", 1200 gives the same key as "TO110",
  // "ABC", 1200, namely "TO110|ABC|1200".
  return name.toUpper() + u'|' + receiver.toUpper() + u'|' + QString::number(size);
}
QString keyOf(const documents::SentDocument& d) { return keyOf(d.name, d.receiver, d.size); }
QString keyOf(const DeliveryRecord& r) { return keyOf(r.name, r.receiver, r.size); }

// Text that CP949 cannot encode is written as UTF-8 instead.
QByteArray encoded(const QString& text) { return cp949::encode(text).value_or(text.toUtf8()); }

QByteArray line(const QList<QByteArray>& fields) {
  QByteArray out;
  for (qsizetype i = 0; i < fields.size(); ++i) {
    if (i) out += '\t';
    out += fields[i];
  }
  return out + "\r\n";
}

}  // namespace

std::optional<QList<DeliveryRecord>> readDeliveryList(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  QList<DeliveryRecord> out;
  for (QByteArray l : f.readAll().split('\n')) {
    if (l.endsWith('\r')) l.chop(1);
    if (l.trimmed().isEmpty()) continue;
    const TResultRecord r = readResultRecord(l);
    // The send time is parsed by readResultRecord and formatted back as yyMMddHHmm. That is the
    // same form the baseline stores, so records from both compare as equal strings.
    out << DeliveryRecord{r.docName, r.receiverId, r.sendTime.toString(QStringLiteral("yyMMddHHmm")), r.size, r.error};
  }
  return out;
}

QList<DeliveryRecord> recordsOf(const QList<documents::SentDocument>& documents, const QList<DeliveryRecord>& list) {
  QSet<QString> keys;
  for (const documents::SentDocument& d : documents) keys.insert(keyOf(d));
  QList<DeliveryRecord> out;
  for (const DeliveryRecord& r : list)
    if (keys.contains(keyOf(r))) out << r;
  return out;
}

QList<Arrival> arrivals(const SendIntent& intent, const std::optional<QList<DeliveryRecord>>& list) {
  // Every document starts as Unknown. Without a current list, or without a baseline read before
  // the upload, nothing more can be told.
  QList<Arrival> out(intent.documents.size(), Arrival::Unknown);
  if (!list || !intent.baselineKnown) return out;
  // Records by document and send time, now and before the upload: what is new is the
  // difference. Records the server dropped meanwhile only leave the baseline, and never count
  // as new.
  QHash<QString, QHash<QString, int>> now, before;
  for (const DeliveryRecord& r : *list) ++now[keyOf(r)][r.sent];
  for (const DeliveryRecord& r : intent.baseline) ++before[keyOf(r)][r.sent];
  QHash<QString, int> sentNow;  // documents of the intent per key
  for (const documents::SentDocument& d : intent.documents) ++sentNow[keyOf(d)];
  for (qsizetype i = 0; i < intent.documents.size(); ++i) {
    const QString key = keyOf(intent.documents[i]);
    int fresh = 0;
    const QHash<QString, int> times = now.value(key), old = before.value(key);
    // Counts are compared per send time, not as totals, so a record dropped at one time cannot
    // hide a new one at another. E.g. baseline {1030:1} and now {1030:1, 1102:1} give fresh 1.
    for (auto t = times.constBegin(); t != times.constEnd(); ++t) fresh += std::max(0, t.value() - old.value(t.key()));
    // Zero new records means missing. New records equal to the number of intent documents with
    // this key means arrived. Any other count stays Unknown, e.g. two like documents with fresh 1,
    // or one with fresh 2.
    if (fresh == 0) out[i] = Arrival::Missing;
    else if (fresh == sentNow.value(key)) out[i] = Arrival::Arrived;
  }
  return out;
}

QByteArray SendIntent::serialise() const {
  QByteArray out = kMagic + "\r\n";
  out += line({"GeneratedAt", generatedAt.toString(kTimestamp).toLatin1()});
  out += line({"WrittenAt", writtenAt.toString(kTimestamp).toLatin1()});
  out += line({"Baseline", baselineKnown ? "1" : "0"});
  // Each Document line has nine fields, the count parse() requires. An invalid transfer date is
  // written as an empty field.
  for (const documents::SentDocument& d : documents)
    out += line({"Document", encoded(d.file), QByteArray::number(d.kind), encoded(d.name), encoded(d.receiver),
                 QByteArray::number(d.size), d.digest, encoded(d.institution),
                 d.transferDate.isValid() ? texts::isoDate(d.transferDate).toLatin1() : QByteArray()});
  for (const DeliveryRecord& r : baseline)
    out += line({"Delivered", encoded(r.name), encoded(r.receiver), r.sent.toLatin1(), QByteArray::number(r.size)});
  out += line({"End"});
  return out;
}

std::optional<SendIntent> SendIntent::parse(const QByteArray& bytes) {
  QList<QByteArray> lines = bytes.split('\n');
  for (QByteArray& l : lines)
    if (l.endsWith('\r')) l.chop(1);
  // The first line must equal the magic text exactly once its CR is dropped.
  if (lines.isEmpty() || lines.front() != kMagic) return std::nullopt;
  SendIntent intent;
  bool ended = false;
  // The loop stops at End, so the empty piece after the last CR LF, and anything else after End,
  // is never checked.
  for (qsizetype i = 1; i < lines.size() && !ended; ++i) {
    const QList<QByteArray> f = lines[i].split('\t');
    auto text = [&](int n) { return n < f.size() ? cp949::decodeLossy(f[n]) : QString(); };
    if (f[0] == "GeneratedAt" && f.size() == 2) {
      intent.generatedAt = QDateTime::fromString(text(1), kTimestamp);
    } else if (f[0] == "WrittenAt" && f.size() == 2) {
      intent.writtenAt = QDateTime::fromString(text(1), kTimestamp);
    } else if (f[0] == "Baseline" && f.size() == 2) {
      intent.baselineKnown = f[1] == "1";
    } else if (f[0] == "Document" && f.size() == 9) {
      documents::SentDocument d;
      d.file = text(1);
      d.kind = f[2].toInt();
      d.name = text(3);
      d.receiver = text(4);
      d.size = f[5].toLongLong();
      d.digest = f[6];
      d.institution = text(7);
      d.transferDate = texts::fromIsoDate(text(8));
      intent.documents << d;
    } else if (f[0] == "Delivered" && f.size() == 5) {
      intent.baseline << DeliveryRecord{text(1), text(2), text(3), f[4].toLongLong(), {}};
    } else if (f[0] == "End" && f.size() == 1) {
      ended = true;
    } else {
      // A line with an unknown tag or a wrong field count rejects the whole file rather than being
      // skipped.
      return std::nullopt;
    }
  }
  // A file cut off before End, or one without a readable generation time, counts as unreadable.
  if (!ended || !intent.generatedAt.isValid()) return std::nullopt;
  return intent;
}

SendIntentFile::SendIntentFile(const QString& dataFolder) : path_(QDir(dataFolder).filePath(QStringLiteral("SendIntent.dat"))) {}

bool SendIntentFile::exists() const { return QFileInfo::exists(path_); }

bool SendIntentFile::save(const SendIntent& intent, QString* why) const {
  const QByteArray bytes = intent.serialise();
  QSaveFile f(path_);
  // commit() syncs the file before it takes the intent's name.
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
    if (why) *why = QStringLiteral("송신 기록 파일 \"%1\"을 쓸 수 없습니다.\r%2").arg(path_, f.errorString());
    return false;
  }
  // The new name itself is on disk only once its folder is.
  const int folder = ::open(QFile::encodeName(QFileInfo(path_).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // If the folder cannot be opened, the sync is skipped and save still returns true.
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

std::optional<SendIntent> SendIntentFile::load(bool* damaged) const {
  if (damaged) *damaged = false;
  QFile f(path_);
  if (!f.exists()) return std::nullopt;
  std::optional<SendIntent> intent;
  if (f.open(QIODevice::ReadOnly)) intent = SendIntent::parse(f.readAll());
  // A file that exists but cannot be opened is reported as damaged, just like one that does not
  // parse.
  if (!intent && damaged) *damaged = true;
  return intent;
}

// A missing file counts as removed, so removing twice returns true both times.
bool SendIntentFile::remove() const { return !QFile::exists(path_) || QFile::remove(path_); }

}  // namespace console
