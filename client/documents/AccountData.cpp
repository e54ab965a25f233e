// Account data: CMS fund receipts, notes receivable and bankbook history, stored for the
// inquiry screens. A file is a run of CR LF lines; each document is an S line, D lines and an
// E line, and a line's kind is told by its length alone, so one file may mix kinds. Lines of
// other lengths are skipped between documents; within a document such a line has gained or
// lost a byte, and like a D or E line without its S line, a document without its E line, or
// anything after the empty line that ends the file, it fails the whole file: a damaged file
// is never stored in part.
//
// A document that repeats a stored one (the same institution, transfer date, transfer time
// and, for receipts and notes, account) replaces the stored copy: its details are removed and
// the header rewritten when the first new detail arrives, all in the file's transaction, so
// the stored copy is never removed without its replacement, and a repeated document without
// details leaves it as it was.

#include <QHash>
#include <array>
#include <memory>

#include "client/db/Sql.h"
#include "client/documents/InboundDocuments.h"
#include "client/documents/InboundFiles.h"
#include "client/documents/InboundRecords.h"

namespace documents {
namespace {

// The bankbook history's day totals: transaction codes and the count and amount columns they
// add to.
struct DayTotal {
  std::initializer_list<int> codes;
  const char* countColumn;
  const char* amountColumn;
};
const std::array<DayTotal, 8> kDayTotals{{{{10}, "Day_Ip_No", "Day_Ip_Mon"},
                                          {{11}, "Day_Mo_No", "Day_Mo_Mon"},
                                          {{15}, "Kis_Ip_No", "Kis_Ip_Mon"},
                                          {{16, 17}, "Kis_No_No", "Kis_No_Mon"},
                                          {{20}, "Dang_Ji_No", "Dang_Ji_Mon"},
                                          {{21}, "Dang_Mo_No", "Dang_Mo_Mon"},
                                          {{25}, "Kis_Ji_No", "Kis_Ji_Mon"},
                                          {{26, 27}, "Kis_JiNo_No", "Kis_JiNo_Mon"}}};

int dayTotalOf(int code) {
  for (size_t i = 0; i < kDayTotals.size(); ++i)
    for (int c : kDayTotals[i].codes)
      if (c == code) return static_cast<int>(i);
  return -1;
}

// ":c0, :c1, ..." and "A = :c0, B = :c1, ..." over columns.
QString placeholders(const QStringList& columns) {
  QStringList out;
  for (int i = 0; i < columns.size(); ++i) out << QStringLiteral(":c%1").arg(i);
  return out.join(QStringLiteral(", "));
}
QString assignments(const QStringList& columns) {
  QStringList out;
  for (int i = 0; i < columns.size(); ++i) out << QStringLiteral("%1 = :c%2").arg(columns[i]).arg(i);
  return out.join(QStringLiteral(", "));
}
void bindValues(db::Query& q, const std::vector<QVariant>& values) {
  for (size_t i = 0; i < values.size(); ++i) q.bind(QStringLiteral(":c%1").arg(i), values[i]);
}

// The statements of one kind, prepared when the file first holds a line of that kind.
struct KindStatements {
  KindStatements(db::Connection& c, const AccountDataKind& k)
      : find(c, findSql(k)),
        next(c, QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(k.idColumn, k.headerTable)),
        insertHeader(c, QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (:id, '11', %5)")
                            .arg(k.headerTable, k.idColumn, k.bankColumn, k.start.columns().join(QStringLiteral(", ")),
                                 placeholders(k.start.columns()))),
        rewriteHeader(c, QStringLiteral("UPDATE %1 SET %2 = '11', %3 WHERE %4 = :id")
                             .arg(k.headerTable, k.bankColumn, assignments(k.start.columns()), k.idColumn)),
        deleteDetails(c, QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(k.detailTable, k.idColumn)),
        deleteHeader(c, QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(k.headerTable, k.idColumn)),
        insertDetail(c, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (:id, %4)")
                            .arg(k.detailTable, k.idColumn, k.detail.columns().join(QStringLiteral(", ")),
                                 placeholders(k.detail.columns()))),
        countDetails(c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :id").arg(k.detailTable, k.idColumn)),
        writeTotals(c, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :id")
                           .arg(k.headerTable, assignments(totalColumns(k)), k.idColumn)) {}

  static QString findSql(const AccountDataKind& k) {
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :gigan AND Trans_Dt = :date AND Trans_Ti = :time")
                      .arg(k.idColumn, k.headerTable, k.institutionColumn);
    if (k.keyHasAccount) sql += QStringLiteral(" AND Bank_No = :account");
    return sql + QStringLiteral(" ORDER BY %1 LIMIT 1").arg(k.idColumn);
  }

  static QStringList totalColumns(const AccountDataKind& k) {
    if (k.end) return k.end->columns();
    QStringList columns;
    for (const DayTotal& d : kDayTotals)
      columns << QString::fromLatin1(d.countColumn) << QString::fromLatin1(d.amountColumn);
    return columns;
  }

  db::Query find, next, insertHeader, rewriteHeader, deleteDetails, deleteHeader, insertDetail, countDetails, writeTotals;
};

// A line's trouble at a place of its own (not at the line's start).
struct PlacedError {
  qint64 byte;
  QString message;
};

// The document of one kind being read.
struct Document {
  qint64 id = 0;
  bool repeated = false;     // the header is a stored copy, not yet replaced
  std::vector<QVariant> start;  // the S line's values
  qint64 details = 0;
  std::array<qint64, 2 * kDayTotals.size()> dayTotals{};
};

class AccountApplier {
 public:
  AccountApplier(InboundRun& run, const ReceivedFile& file, QList<TEdiInfo>& lines)
      : run_(run), file_(file), lines_(lines) {
    // The name of the first institution that receives documents under this name.
    db::Query q(run.connection, QStringLiteral("SELECT Name FROM UserCode WHERE UPPER(TRIM(COALESCE(HY1, ''))) = :name OR "
                                               "UPPER(TRIM(COALESCE(HY2, ''))) = :name OR "
                                               "UPPER(TRIM(COALESCE(HY3, ''))) = :name ORDER BY Rec LIMIT 1"));
    q.bind(QStringLiteral(":name"), file.fileName.toUpper());
    stored(q.exec());
    if (q.next()) name_ = q.value(0).toString().trimmed();
  }

  void apply(const QByteArray& data) {
    const QList<QByteArray> lines = data.split('\n');
    FileProgress progress(run_.progress, QStringLiteral("[수신자료] %1 자료를 저장하고 있습니다.").arg(file_.fileName),
                          static_cast<int>(lines.size()));
    qint64 at = 0;  // where the line starts in the file
    for (int i = 0; i < lines.size(); at += lines[i].size() + 1, ++i) {
      progress.step();
      QByteArray line = lines[i];
      if (line.endsWith('\r')) line.chop(1);
      try {
        if (line.isEmpty()) {
          if (i == lines.size() - 1) break;  // the end of the file after the last line's LF
          // An empty line ends the file; whatever follows it must be blank too.
          if (const AccountDataKind* k = openKind())
            throw RecordError(QStringLiteral("%1 자료가 끝(E) 줄 없이 끝납니다. 파일이 잘렸을 수 있습니다.").arg(kindName(*k)));
          for (qsizetype j = at; j < data.size(); ++j) {
            const char c = data.at(j);
            if (c != '\r' && c != '\n' && c != ' ' && c != '\x1a' && c != '\0')
              throw RecordError(QStringLiteral("빈 줄 뒤에 자료가 더 있습니다."));
          }
          break;
        }
        const AccountDataKind* kind = accountKindOfLength(static_cast<int>(line.size()));
        if (!kind) {
          // Lines of other lengths are skipped between documents; within one, a line that does
          // not end where its kind's lines end (named by that place) has lost or gained a byte.
          if (const AccountDataKind* k = openKind())
            throw PlacedError{at + k->lineLength + 1,
                              QStringLiteral("줄의 길이가 %1바이트입니다. %2 자료의 줄은 %3바이트여야 합니다. 바이트가 더해졌거나 "
                                             "빠진 줄입니다.")
                                  .arg(line.size())
                                  .arg(kindName(*k))
                                  .arg(k->lineLength)};
          continue;
        }
        switch (line.at(0)) {
          case 'S': startDocument(*kind, line); break;
          case 'D': addDetail(*kind, line); break;
          case 'E': endDocument(*kind, line); break;
          default: break;
        }
      } catch (const RecordError& e) {
        throw RecordError(placeText(i + 1, at + 1) + QStringLiteral(": ") + e.message());
      } catch (const PlacedError& e) {
        throw RecordError(placeText(i + 1, e.byte) + QStringLiteral(": ") + e.message);
      }
    }
    if (const AccountDataKind* k = openKind())
      throw RecordError(QStringLiteral("%1 자료의 끝(E) 줄이 없습니다. 파일이 잘렸을 수 있습니다.").arg(kindName(*k)));
  }

 private:
  static int slot(const AccountDataKind& k) { return static_cast<int>(k.kind); }

  static QString kindName(const AccountDataKind& k) { return ediKindName(k.ediKind); }

  // The kind of a document that is open (its E line not yet read), if any.
  const AccountDataKind* openKind() const {
    for (const AccountDataKind* k : accountDataKinds())
      if (documents_[slot(*k)]) return k;
    return nullptr;
  }

  KindStatements& statements(const AccountDataKind& k) {
    auto& s = statements_[slot(k)];
    if (!s) s = std::make_unique<KindStatements>(run_.connection, k);
    return *s;
  }

  void startDocument(const AccountDataKind& k, const QByteArray& line) {
    std::optional<Document>& current = documents_[slot(k)];
    if (current) throw RecordError(QStringLiteral("앞 자료의 끝(E) 줄 없이 새 자료가 시작됩니다."));
    KindStatements& s = statements(k);
    Document doc;
    doc.start = k.start.read(line);
    const QStringList& columns = k.start.columns();
    const QVariant time = doc.start[columns.indexOf(QStringLiteral("Trans_Ti"))];
    // Without a transfer time a document cannot be told from another: always a new one.
    if (!time.isNull()) {
      s.find.bind(QStringLiteral(":gigan"), doc.start[columns.indexOf(k.institutionColumn)])
          .bind(QStringLiteral(":date"), doc.start[columns.indexOf(QStringLiteral("Trans_Dt"))])
          .bind(QStringLiteral(":time"), time);
      if (k.keyHasAccount) s.find.bind(QStringLiteral(":account"), doc.start[columns.indexOf(QStringLiteral("Bank_No"))]);
      stored(s.find.exec());
      if (s.find.next()) {
        doc.id = s.find.value(0).toLongLong();
        doc.repeated = true;
      }
      s.find.finish();
    }
    if (!doc.repeated) {
      stored(s.next.exec());
      doc.id = s.next.next() ? s.next.value(0).toLongLong() : 1;
      s.next.finish();
      s.insertHeader.bind(QStringLiteral(":id"), doc.id);
      bindValues(s.insertHeader, doc.start);
      stored(s.insertHeader.exec());
    }
    current = std::move(doc);
  }

  void addDetail(const AccountDataKind& k, const QByteArray& line) {
    std::optional<Document>& current = documents_[slot(k)];
    if (!current) throw RecordError(QStringLiteral("%1 자료(D) 줄 앞에 시작(S) 줄이 없습니다.").arg(kindName(k)));
    Document& doc = *current;
    KindStatements& s = statements(k);
    const std::vector<QVariant> values = k.detail.read(line);
    if (doc.repeated && doc.details == 0) {
      // The first detail of a repeated document: the stored copy gives way to it.
      s.deleteDetails.bind(QStringLiteral(":id"), doc.id);
      stored(s.deleteDetails.exec());
      s.rewriteHeader.bind(QStringLiteral(":id"), doc.id);
      bindValues(s.rewriteHeader, doc.start);
      stored(s.rewriteHeader.exec());
    }
    s.insertDetail.bind(QStringLiteral(":id"), doc.id);
    bindValues(s.insertDetail, values);
    stored(s.insertDetail.exec());
    ++doc.details;
    if (k.kind == AccountKind::History) {
      const QStringList& columns = k.detail.columns();
      const int total = dayTotalOf(values[columns.indexOf(QStringLiteral("Gubun"))].toString().toInt());
      if (total >= 0) {
        doc.dayTotals[2 * total] += 1;
        doc.dayTotals[2 * total + 1] += values[columns.indexOf(QStringLiteral("Trade_Mon"))].toLongLong();
      }
    }
  }

  void endDocument(const AccountDataKind& k, const QByteArray& line) {
    std::optional<Document>& current = documents_[slot(k)];
    if (!current) throw RecordError(QStringLiteral("%1 끝(E) 줄 앞에 시작(S) 줄이 없습니다.").arg(kindName(k)));
    const Document doc = std::move(*current);
    current.reset();
    KindStatements& s = statements(k);
    if (doc.details == 0) {
      // A document without details leaves nothing behind; a repeated one leaves the stored copy.
      if (!doc.repeated) {
        s.deleteHeader.bind(QStringLiteral(":id"), doc.id);
        stored(s.deleteHeader.exec());
      }
      return;
    }
    s.writeTotals.bind(QStringLiteral(":id"), doc.id);
    if (k.end) {
      bindValues(s.writeTotals, k.end->read(line));
    } else {
      std::vector<QVariant> totals(doc.dayTotals.begin(), doc.dayTotals.end());
      bindValues(s.writeTotals, totals);
    }
    stored(s.writeTotals.exec());
    s.countDetails.bind(QStringLiteral(":id"), doc.id);
    stored(s.countDetails.exec());
    const qint64 count = s.countDetails.next() ? s.countDetails.value(0).toLongLong() : 0;
    s.countDetails.finish();
    lines_.push_back(TEdiInfo{k.ediKind, name_, file_.fileName, count, 0});
  }

  InboundRun& run_;
  const ReceivedFile& file_;
  QList<TEdiInfo>& lines_;
  QString name_;
  std::array<std::unique_ptr<KindStatements>, 3> statements_;
  std::array<std::optional<Document>, 3> documents_;
};

}  // namespace

bool ProcessAccountData(InboundRun& run) {
  // Each name once, even when it stands in more than one column: a file is stored once.
  QStringList names;
  for (const char* column : {"HY1", "HY2", "HY3"})
    for (const QString& name : documentNames(run.connection, QString::fromLatin1(column)))
      if (!names.contains(name)) names << name;
  const QList<ReceivedFile> files = receivedFiles(run.receiveFolder, names);
  for (const ReceivedFile& file : files) {
    const QByteArray data = readReceivedFile(file);
    applyInOneTransaction(run, QStringLiteral("수신자료"), file,
                          [&](QList<TEdiInfo>& lines) { AccountApplier(run, file, lines).apply(data); });
  }
  return !files.isEmpty();
}

}  // namespace documents
