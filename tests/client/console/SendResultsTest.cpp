// The send-result view: the delivery-result list as vanserver writes it, read into the grid and
// the detail panel (data counts, times, status, the work and receiver explanations from the
// institution table), the messages around a missing list and a failed re-receive, the same
// records read alike by the library's own delivery view, and the dialog on screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include "client/app/ActivityLog.h"
#include "client/app/AppContext.h"
#include "client/app/FirmSettings.h"
#include "client/app/Folders.h"
#include "client/app/forms/ScreenCatalog.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/app/utilities/TesselApi.h"
#include "client/console/SendResults.h"
#include "client/console/forms/SendResultDialog.h"
#include "client/console/forms/TfmEdiResult.h"
#include "client/db/TDM1.h"
#include "common/Clock.h"
#include "library/mailbox/ResultList.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "tests/support/ScriptedChoosers.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TempHome.h"
#include "tools/vanserver/ResultList.h"

using console::SendResultView;
using console::TResultRecord;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The library's ResultReceiveNoDlg: writes what the test wants and returns its code.
class ResultLibrary final : public TesselApi {
 public:
  int envSetup(const QString&) override { return 1; }
  int send(const QString&) override { return 1; }
  int receive(const QString&) override { return 1; }
  int sendReceive(const QString&, int*, int*) override { return 1; }
  int reReceive(const QString&) override { return 1; }
  int resultReceiveNoDlg(const QString& app) override {
    names << app;
    return fetch ? fetch() : 0;
  }
  std::function<int()> fetch;
  QStringList names;
};

// A record as vanserver writes it (send time 2025-01-02 09:30).
QByteArray record(const char* name, char type, const char* receiver, qint64 size, int count = 1,
                  const QString& error = {}) {
  return van::resultRecord(name, type, receiver, QStringLiteral("20250102093000"),
                           count > 0 ? QStringLiteral("20250102094500") : QString(), count, size, error);
}

class SendResults : public ::testing::Test {
 protected:
  void SetUp() override {
    folders_ = Folders::initial(home_.program());
    ASSERT_TRUE(QDir().mkpath(folders_.result));
    module_ = std::make_unique<db::TDM1>(folders_.data, binFolder() + QStringLiteral("/BlankDB.bin"));
    ASSERT_TRUE(module_->openAndUpgrade(folders_.data).ok);
    // A deposit, a withdrawal and an apartment institution, each with its own document name.
    db::Connection& c = module_->connection();
    c.execOrThrow(QStringLiteral(
        "INSERT INTO UserCode (Name, TOID, TONGOUT, TOBCODE, BankNoT1, TOID2, TONG2OUT, TO2BCODE, BankNoT2) VALUES "
        "('가온상사', 'GA000001', 'TO110', 'GAONBNK', '301-12-345678', 'GA000002', 'TO210', 'GAONBN2', '01100001234567')"));
    c.execOrThrow(QStringLiteral("INSERT INTO UserCode (Name, APID, APOUT, APBCODE) VALUES ('보담아파트', 'AP000001', 'AP110', 'APTBANK')"));
  }

  void writeList(const QByteArray& content, const QString& name = QStringLiteral("RPTEDI")) {
    QFile f(folders_.result + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  std::unique_ptr<SendResultView> view() {
    return std::make_unique<SendResultView>(
        SendResultView::Services{module_->connection(), folders_, messages_, library_, &accounts_});
  }
  static QStringList cells(SendResultView& v, int row) {
    QStringList out;
    for (int c = 0; c < 6; ++c) out << v.cellText(row, c);
    return out;
  }
  static QString detail(const console::ResultDetail& d) {
    return QStringList{d.work, d.receiverId, d.receiverName, d.count, d.dataCount, d.size, d.result}.join(u'|');
  }

  TempHome home_;
  Folders folders_;
  std::unique_ptr<db::TDM1> module_;
  ScriptedMessages messages_;
  ResultLibrary library_;
  KontraLibrary kontra_{binFolder()};
  AccountChecks accounts_{kontra_, folders_};
};

const QString kHint = QStringLiteral("\r\r가장 최신의 송신 결과 내역을 조회하시려면 \"재수신\" 버튼을 눌러 재수신하시기 바랍니다.\r");

TEST(ResultRecords, FieldsCountsAndStatus) {
  struct Case {
    const char* what;
    QByteArray line;
    QString dataCount;  // "-" for blank
    QString status;
  };
  const Case cases[] = {
      {"text, 8,000 bytes", record("TO110", 'N', "GAONBNK", 8000), "98", "정 상"},
      {"text, 160 bytes", record("TO110", 'N', "GAONBNK", 160), "0", "정 상"},
      {"text, 159 bytes", record("TO110", 'N', "GAONBNK", 159), "-", "정 상"},
      {"binary, 8,000 bytes", record("TO110", 'B', "GAONBNK", 8000), "-", "정 상"},
      {"support transfer", record("FNTXT", 'N', "HELP005", 8000), "-", "정 상"},
      {"support transfer, lower case", record("fnzip", 'N', "HELP005", 8000), "-", "정 상"},
      {"refused", record("TO110", 'N', "GAONBNK", 400, 1, QStringLiteral("검증번호오류")), "3", "오 류"},
  };
  for (const Case& c : cases) {
    const TResultRecord r = console::readResultRecord(c.line.chopped(2));
    const std::optional<int> n = console::dataCount(r);
    EXPECT_EQ(n ? QString::number(*n) : QStringLiteral("-"), c.dataCount) << c.what;
    EXPECT_EQ(console::resultStatus(r), c.status) << c.what;
  }
  const TResultRecord r = console::readResultRecord(record("TO110", 'N', "GAONBNK", 8000, 3).chopped(2));
  EXPECT_EQ(r.docName, QStringLiteral("TO110"));
  EXPECT_TRUE(r.text);
  EXPECT_EQ(r.receiverId, QStringLiteral("GAONBNK"));
  EXPECT_EQ(r.sendTime, QDateTime(QDate(2025, 1, 2), QTime(9, 30)));
  EXPECT_EQ(r.receiveTime, QDateTime(QDate(2025, 1, 2), QTime(9, 45)));
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.size, 8000);
  // Damaged fields: numbers that are none read as 0, times that are none as midnight.
  QByteArray damaged = record("TO110", 'N', "GAONBNK", 8000);
  damaged.replace(31, 10, "2501029977").replace(53, 5, "x1   ").replace(62, 4, "abcd");
  const TResultRecord d = console::readResultRecord(damaged);
  EXPECT_EQ(d.sendTime, QDateTime(QDate(2025, 1, 2), QTime(0, 0)));
  EXPECT_EQ(d.count, 0);
  EXPECT_EQ(d.size, 0);
}

// vanserver's records, the client's view and the library's delivery view agree on every field
// both read.
TEST(ResultRecords, ReadAlikeByTheLibrarysDeliveryView) {
  for (const QByteArray& line : {record("TO110", 'N', "GAONBNK", 8000, 2), record("FNZIP", 'B', "HELP005", 123456, 0),
                                 record("TO210", 'N', "NOBODY1", 999999999, 0, QStringLiteral("수신자ID 오류"))}) {
    const TResultRecord client = console::readResultRecord(line.chopped(2));
    const mailbox::ResultRow library = mailbox::parseResultRecord(line);
    EXPECT_EQ(client.docName, library.docName);
    EXPECT_EQ(client.text, library.form == QStringLiteral("텍스트"));
    EXPECT_EQ(client.receiverId, library.partner);
    EXPECT_EQ(QString::number(client.count), library.count);
    EXPECT_EQ(QString::number(client.size), library.size);
    EXPECT_EQ(client.error, library.error);
    EXPECT_EQ(client.count == 0 && client.error.isEmpty(), library.status == mailbox::ResultRow::Status::Waiting);
  }
}

TEST_F(SendResults, GridAndDetailExplainEachDocument) {
  writeList(record("TO110", 'N', "GAONBNK", 8000, 2) + record("TO210", 'N', "GAONBN2", 400, 0) +
            record("AP110", 'B', "APTBANK", 300) + record("XX999", 'N', "SOMEONE", 0, 0, QStringLiteral("수신자ID 오류")) +
            record("XX998", 'N', "SOMEONE", 8000) +
            record("FNZIP", 'B', "HELP005", 52000) + record("FNTXT", 'N', "ZENLO01", 900));
  auto v = view();
  v->load(true);
  ASSERT_EQ(v->rowCount(), 7);
  // The client's own transfer documents count 200-byte records: 8,000 bytes are 38 details.
  EXPECT_EQ(cells(*v, 0), (QStringList{"TO110", "GAONBNK", "2025-01-02  09:30", "2025-01-02  09:45", "38", "정 상"}));
  // Not fetched yet: no receive time.
  EXPECT_EQ(cells(*v, 1), (QStringList{"TO210", "GAONBN2", "2025-01-02  09:30", "", "0", "정 상"}));
  EXPECT_EQ(cells(*v, 3), (QStringList{"XX999", "SOMEONE", "2025-01-02  09:30", "", "", "오 류"}));
  // A document of no institution is counted in 80-byte records.
  EXPECT_EQ(cells(*v, 4).at(4), QStringLiteral("98"));
  EXPECT_EQ(v->countLabel(), QStringLiteral("1 / 7"));

  const char* const details[] = {
      "대량입금 (가온상사, GA000001, 301-12-345678)|GAONBNK|가온 전산부|2|38|8,000|정상 처리",
      "대량출금 (가온상사, GA000002, 011000-01-234567)|GAONBN2|가온 전산부|0|0|400|정상 처리",
      "아파트뱅킹 (보담아파트, AP000001)|APTBANK|가온 전산부|1||300|정상 처리",
      "알수없음 (해당 정보명이 등록되어 있지 않음)|SOMEONE|일반 이용자|0|||수신자ID 오류",
      "알수없음 (해당 정보명이 등록되어 있지 않음)|SOMEONE|일반 이용자|1|98|8,000|정상 처리",
      "DB 자료보내기 (장애처리용)|HELP005|통합Orin텔레콤 HELP-DESK|1||52,000|정상 처리",
      "파일 보내기 (장애처리용)|ZENLO01|통합Orin텔레콤 HELP-DESK|1||900|정상 처리",
  };
  for (int row = 0; row < 7; ++row) {
    v->setCurrentRow(row);
    EXPECT_EQ(detail(v->detail()), QString::fromUtf8(details[row])) << row;
  }
  EXPECT_EQ(v->countLabel(), QStringLiteral("7 / 7"));

  const QString stamp = QFileInfo(folders_.result + QStringLiteral("RPTEDI")).lastModified().toString(
      QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  EXPECT_EQ(v->message(), stamp + QStringLiteral(" 현재 송신결과 내역"));
  EXPECT_EQ(messages_.log(),
            QStringList{QStringLiteral("information: 이 자료는 %1 현재의 송신 결과 내역입니다.").arg(stamp) + kHint});
}

TEST_F(SendResults, MissingEmptyAndRefreshedLists) {
  auto v = view();
  // No list: the message every time, the grid keeps its empty row.
  v->load(true);
  v->load(true);
  EXPECT_EQ(messages_.texts(QStringLiteral("information")),
            QStringList(2, QStringLiteral("현재 수신되어 있는 송신 결과 파일이 없습니다.") + kHint));
  EXPECT_EQ(v->rowCount(), 1);
  EXPECT_EQ(v->countLabel(), QStringLiteral("자료 없음"));

  // An empty list (any letter case of the name): the empty grid, the empty panel, its time.
  writeList({}, QStringLiteral("RptEdi"));
  messages_.clear();
  v->load(false);
  EXPECT_EQ(v->countLabel(), QStringLiteral("자료 없음"));
  EXPECT_EQ(detail(v->detail()), QStringLiteral("||||||"));
  EXPECT_TRUE(v->message().endsWith(QStringLiteral(" 현재 송신결과 내역")));
  EXPECT_TRUE(messages_.log().isEmpty());

  // A failed re-receive keeps what was shown.
  QFile::remove(folders_.result + QStringLiteral("RptEdi"));
  writeList(record("TO110", 'N', "GAONBNK", 8000) + "\r\n" + record("TO210", 'N', "GAONBN2", 400));
  v->load(false);
  ASSERT_EQ(v->rowCount(), 2);  // the empty line between is taken over by the next record
  v->setCurrentRow(1);
  messages_.clear();
  EXPECT_FALSE(v->reReceive());
  EXPECT_EQ(messages_.log(), QStringList{QStringLiteral("information: 수신한 송신 결과 파일이 없습니다.") + kHint});
  EXPECT_EQ(v->rowCount(), 2);
  EXPECT_EQ(v->detail().receiverId, QStringLiteral("GAONBN2"));

  // A successful one loads the fresh list without the closing message.
  library_.fetch = [this] {
    writeList(record("AP110", 'N', "APTBANK", 1000));
    return 1;
  };
  messages_.clear();
  EXPECT_TRUE(v->reReceive());
  EXPECT_TRUE(messages_.log().isEmpty());
  EXPECT_EQ(cells(*v, 0).mid(0, 2), (QStringList{"AP110", "APTBANK"}));
  EXPECT_EQ(v->rowCount(), 1);
  EXPECT_EQ(v->detail().dataCount, QStringLiteral("3"));
  EXPECT_EQ(library_.names, (QStringList{"FbTarn.exe", "FbTarn.exe"}));
}

TEST_F(SendResults, DialogOnScreen) {
  writeList(record("TO110", 'N', "GAONBNK", 8000, 2) + record("FNZIP", 'B', "HELP005", 52000, 0));
  auto v = view();
  console::TfmEdiResult form(*v);
  // The closing message comes once the dialog shows; the test answers it by closing the form.
  bool checked = false;
  QObject::connect(&form, &console::TfmEdiResult::shownAndLoaded, &form, [&] {
    {
      EXPECT_TRUE(form.loaded());
      EXPECT_EQ(form.windowTitle(), QStringLiteral("송신 결과 조회"));
      EXPECT_EQ(form.countLabel()->text(), QStringLiteral("1 / 2"));
      EXPECT_EQ(form.grid()->rowCount(), 2);
      EXPECT_EQ(form.grid()->item(0, 4)->text(), QStringLiteral("38"));
      EXPECT_TRUE(form.grid()->item(0, 4)->textAlignment() & Qt::AlignRight);
      EXPECT_TRUE(form.grid()->item(0, 0)->textAlignment() & Qt::AlignHCenter);
      EXPECT_EQ(form.detailField(QStringLiteral("size"))->text(), QStringLiteral("8,000"));
      form.grid()->setCurrentCell(1, 0);
      EXPECT_EQ(form.countLabel()->text(), QStringLiteral("2 / 2"));
      EXPECT_EQ(form.detailField(QStringLiteral("receiverName"))->text(), QStringLiteral("통합Orin텔레콤 HELP-DESK"));
      EXPECT_EQ(form.detailField(QStringLiteral("count"))->text(), QStringLiteral("0"));
      if (const QByteArray dir = qgetenv("FBTARN_SCREENS_DIR"); !dir.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        form.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/send-results.png"));
      }
      checked = true;
      form.reReceiveButton()->click();  // the library has none: its message, the rows stay
      EXPECT_EQ(form.grid()->rowCount(), 2);
      form.closeButton()->click();
    }
  });
  QTimer::singleShot(20000, &form, &QDialog::reject);  // never hang
  form.exec();
  EXPECT_TRUE(checked);
  EXPECT_EQ(messages_.texts(QStringLiteral("information")).size(), 2);
}

// The main menu's entry opens the dialog over the client's own context: the list of the result
// folder, the accounts in their display form.
TEST_F(SendResults, TheMainMenuEntryOpensTheDialog) {
  writeList(record("TO110", 'N', "GAONBNK", 8000, 2));
  Registry registry(home_.registryPath());
  FirmSettings firm(folders_.settingsFile);
  ScriptedChoosers choosers;
  SystemShell shell;
  FixedClock clock(QDateTime(QDate(2025, 1, 2), QTime(10, 0)));
  ActivityLog log(folders_.program, clock);
  AppContext context{folders_, registry, firm, log, messages_, choosers, clock, shell};
  context.accounts = &accounts_;
  ScreenCatalog catalog;
  console::registerSendResults(catalog, context, *module_, nullptr);
  ASSERT_TRUE(catalog.hasAction(Command::SendResults));

  QString work;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* form = qobject_cast<console::TfmEdiResult*>(QApplication::activeModalWidget());
    if (!form || !form->loaded()) return;
    work = form->detailField(QStringLiteral("work"))->text();
    form->closeButton()->click();
  });
  closer.start(10);
  QTimer::singleShot(20000, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();  // never hang
  });
  MenuItem entry;
  entry.command = Command::SendResults;
  EXPECT_TRUE(catalog.run(entry));
  EXPECT_EQ(work, QStringLiteral("대량입금 (가온상사, GA000001, 301-12-345678)"));
  EXPECT_EQ(messages_.texts(QStringLiteral("information")).size(), 1);
}

}  // namespace
