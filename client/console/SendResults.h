#pragma once
// The send-result view's screen logic (the dialog TfmEdiResult shows it): the delivery-result
// list the library leaves in the result folder ("RptEDI", one 88-character record per line),
// read line by line into a grid, the selected row explained in plain words from the
// institution table, and a fresh list fetched through the library on request. It writes
// nothing: the file stays as the library left it and the database is only read.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class AccountChecks;
class Messages;
class TesselApi;
struct Folders;

namespace db {
class Connection;
}

namespace console {

// One delivery record as the view reads it.
struct TResultRecord {
  QString docName;      // 정보명
  bool text = false;    // the form is "텍스트"
  QString receiverId;
  QDateTime sendTime;
  QDateTime receiveTime;  // 1990-01-01 00:00 when the receiver has not fetched it
  qint32 count = 0;       // 수신횟수
  qint32 size = 0;        // bytes
  QString error;          // empty when delivered normally
};

// Reads one line of the list (CP949 bytes without its line end) by its byte positions.
TResultRecord readResultRecord(const QByteArray& line);
// The diagnostic transfers to the operator ("FNZIP", "FNTXT"): "ZIP" or "TXT" as characters 3
// to 5 of the name, upper-cased.
bool isSupportTransfer(const QString& docName);
// The data count of a text document of at least two records that is no support transfer: its
// records less the header and trailer records, size / recordLength - 2; nothing (shown blank)
// otherwise. The view gives the record length of the client's own transfer documents (200
// bytes: 198 and CR LF); other documents are counted in 80-byte records.
std::optional<int> dataCount(const TResultRecord& record, int recordLength = 80);
// "오 류" when the record carries an error text, else "정 상".
QString resultStatus(const TResultRecord& record);
// "YYYY-MM-DD  hh:nn" (two blanks).
QString resultTimeText(const QDateTime& time);
// The receive time as the grid shows it: empty while the receiver has not fetched the document
// (the empty field reads as 1990-01-01 00:00).
QString receiveTimeText(const TResultRecord& record);

// The detail panel of the selected row; every field empty for the empty row.
struct ResultDetail {
  QString work;          // 작업 내역
  QString receiverId;
  QString receiverName;  // 수 신 자
  QString count;         // 수신횟수, "#,##0"
  QString dataCount;     // 건
  QString size;          // 자료크기, "#,##0" when above 0
  QString result;        // 처리결과
};

class SendResultView {
 public:
  struct Services {
    db::Connection& connection;
    const Folders& folders;
    Messages& messages;
    TesselApi& api;
    const AccountChecks* accounts = nullptr;  // without it accounts are shown as stored
  };

  static const QString kCaption;  // "송신 결과 조회"
  static const QString kTitle;    // "최근 송신 내역 :"
  // "정보명", "수신자 ID", "송 신 시 각", "수 신 시 각", "건 수", "상 태".
  static const QStringList& columnTitles();
  // The count column's data cells are right-aligned, every other cell centred.
  static bool rightAligned(int column) { return column == 4; }

  explicit SendResultView(Services services);

  // Loads the list file. Without a file: the no-file message, and the grid keeps what it showed.
  // With `closingMessage` the message naming the file's time follows the load.
  void load(bool closingMessage);
  // " 재수신": the library fetches a fresh list; then the list is loaded again. False (with its
  // message) when the library received none.
  bool reReceive();

  // The grid: at least one (empty) row.
  int rowCount() const { return static_cast<int>(rows_.size()); }
  QString cellText(int row, int column) const;
  int currentRow() const { return current_; }
  // Selecting a row refreshes the count label and the detail.
  void setCurrentRow(int row);
  // "3 / 12", or "자료 없음" while the first row is empty.
  QString countLabel() const;
  const ResultDetail& detail() const { return detail_; }
  // "%s 현재 송신결과 내역", empty before the first load.
  const QString& message() const { return message_; }
  // The record of a grid row (nothing for the empty row).
  std::optional<TResultRecord> record(int row) const;
  // The list file ("RptEDI" in the result folder, matched without regard to case), empty when
  // there is none.
  QString listFile() const;

  // Called after every row added while loading, and after every other change.
  std::function<void()> changed;

 private:
  struct Row {
    int line = -1;  // the list line it shows, -1 for the empty row
    QStringList cells;
  };
  // What a document name stands for: the work text and the length of its records.
  struct Work {
    QString text;
    int recordLength = 80;
  };
  void notify();
  void fillDetail();
  const Work& work(const QString& docName) const;
  QString receiverName(const QString& receiverId) const;
  // The first institution whose `field` equals `value`: the values of `wanted`, or nothing.
  std::optional<QStringList> institution(const QString& field, const QString& value, const QStringList& wanted) const;

  Services s_;
  mutable QHash<QString, Work> works_;  // per load
  QList<QByteArray> lines_;
  QList<Row> rows_;
  int current_ = 0;
  ResultDetail detail_;
  QString message_;
};

}  // namespace console
