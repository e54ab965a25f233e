// The console's side of a send that may be cut off at any moment: what is about to go is
// written down before the upload (writeIntent), and a send whose state was never recorded is
// settled with the EDI server's delivery list before the next one (settleInterruptedSend), so
// that every document reaches the bank once: never twice, and never not at all.

#include <QDir>
#include <QFile>

#include "client/app/ActivityLog.h"
#include "client/app/AppNames.h"
#include "client/app/Folders.h"
#include "client/app/utilities/TesselApi.h"
#include "client/console/EdiConsole.h"
#include "client/console/SendState.h"
#include "client/db/Sql.h"
#include "client/documents/EdiInfo.h"
#include "client/documents/LivestockRequest.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "common/Texts.h"

namespace console {
namespace {

// "TO110 (대량입금, 기관 9000000001, 이체일 2024-05-17)"
QString documentText(const documents::SentDocument& d) {
  if (documents::isLivestockRequest(d)) return d.name + QStringLiteral(" (") + documents::kLivestockRequestName + u')';
  QString text = d.name + QStringLiteral(" (") + ediKindName(d.kind) + QStringLiteral(", 기관 ") + d.institution;
  if (d.transferDate.isValid()) text += QStringLiteral(", 이체일 ") + texts::isoDate(d.transferDate);
  return text + u')';
}

QString lines(const QList<documents::SentDocument>& documents) {
  QStringList out;
  for (const documents::SentDocument& d : documents) out << QStringLiteral("  ") + documentText(d);
  return out.join(u'\r');
}

// The result folder's delivery list, whatever the case of its name.
QString deliveryListName(const QDir& folder) {
  for (const QString& name : folder.entryList(QDir::Files))
    if (name.compare(QLatin1String("RptEDI"), Qt::CaseInsensitive) == 0) return name;
  return {};
}

// Send results that say the upload never started: preparation, settings, password, window.
bool neverUploaded(int sendResult) {
  return sendResult != -1 && sendResult != -999;
}

}  // namespace

QString EdiConsole::resendQuestion(const QString& documents) {
  return QStringLiteral("지난 송신이 끝나지 않은 채 중단되었고, 그때 송신한 아래 자료가 은행에 전달되었는지 확인하지 "
                        "못하였습니다.\r\r%1\r\r이미 전달된 자료를 다시 송신하면 같은 이체가 한 번 더 처리됩니다. "
                        "\"송신 결과 조회\"로 전달 여부를 먼저 확인하십시오.\r\r"
                        "전달되지 않은 것이 확실할 때만 \"예\"를 누르십시오. 이 자료를 다시 송신하시겠습니까?")
      .arg(documents);
}

std::optional<QList<DeliveryRecord>> EdiConsole::fetchDeliveryList() {
  const QDir folder(s_.folders.result);
  // The list the result folder holds stays until a new one has come.
  const QString before = deliveryListName(folder);
  const QString aside = before.isEmpty() ? QString() : folder.filePath(before + QStringLiteral(".prev"));
  if (!aside.isEmpty()) {
    QFile::remove(aside);
    QFile::rename(folder.filePath(before), aside);
  }
  const int result = s_.api.resultReceiveNoDlg(app::kApplicationName);
  const QString now = deliveryListName(folder);
  std::optional<QList<DeliveryRecord>> list;
  // Received, or the server had no delivery record at all.
  if (result > 0) list = now.isEmpty() ? std::optional(QList<DeliveryRecord>{}) : readDeliveryList(folder.filePath(now));
  if (!aside.isEmpty()) {
    if (now.isEmpty() && !list) QFile::rename(aside, folder.filePath(before));
    else QFile::remove(aside);
  }
  return list;
}

bool EdiConsole::settleInterruptedSend() {
  const SendIntentFile file(s_.folders.data);
  if (!file.exists()) return true;
  bool damaged = false;
  const std::optional<SendIntent> intent = file.load(&damaged);
  QList<documents::SentDocument> waiting;
  if (intent) {
    try {
      for (const documents::SentDocument& d : intent->documents) {
        // The request waits as long as the send folder holds it; the batches by their rows.
        const bool waits = documents::isLivestockRequest(d) ? documents::livestockRequestWaits(s_.folders.send, d)
                                                            : waitingRows(s_.connection, intent->generatedAt, d) > 0;
        if (waits) waiting << d;
      }
    } catch (const db::DbError& e) {
      s_.log.log(e.message(), true);
      fail(QStringLiteral("지난 송신의 상태를 읽을 수 없어 송신하지 않았습니다."));
      s_.messages.error(e.message());
      return false;
    }
    // Its state was recorded after all (the program stopped just after that): nothing to settle.
    if (waiting.isEmpty()) {
      file.remove();
      return true;
    }
  }

  show(QStringLiteral("지난 송신이 중단되었습니다. 은행에 전달된 자료를 확인합니다."));
  s_.log.log(QStringLiteral("지난 송신이 중단되어 배달결과로 전달 여부를 확인합니다."));
  QList<documents::SentDocument> arrived, missing, unknown;
  if (intent) {
    SendIntent open = *intent;
    open.documents = waiting;
    // In the failure-handling mode the network is left alone: nothing can be told.
    const std::optional<QList<DeliveryRecord>> list = s_.failureHandling ? std::nullopt : fetchDeliveryList();
    const QList<Arrival> found = arrivals(open, list);
    for (qsizetype i = 0; i < waiting.size(); ++i)
      (found[i] == Arrival::Arrived ? arrived : found[i] == Arrival::Missing ? missing : unknown) << waiting[i];
  }

  if (!arrived.isEmpty()) {
    if (const std::optional<QString> failedTable = recordSendState(s_.connection, intent->generatedAt, arrived)) {
      s_.log.log(recordFailure(*failedTable), true);
      fail(recordFailure(*failedTable));
      return false;
    }
    for (const documents::SentDocument& d : arrived)
      s_.log.log(QStringLiteral("지난 송신 확인: %1 은행에 전달됨, 송신완료로 기록").arg(documentText(d)));
    if (!removeDeliveredRequests(arrived)) return false;
  }
  for (const documents::SentDocument& d : missing)
    s_.log.log(QStringLiteral("지난 송신 확인: %1 은행에 전달되지 않음, 다시 송신").arg(documentText(d)));

  if (damaged || !unknown.isEmpty()) {
    const QString what = damaged ? QStringLiteral("  (송신 기록 파일 \"%1\"을 읽을 수 없습니다.)").arg(file.path()) : lines(unknown);
    if (s_.messages.question(resendQuestion(what), MsgButton::Yes | MsgButton::No, MsgButton::No) != MsgButton::Yes) {
      s_.log.log(QStringLiteral("지난 송신의 전달 여부를 확인하지 못하여 송신하지 않았습니다."), true);
      fail(QStringLiteral("지난 송신의 전달 여부를 확인할 때까지 송신하지 않습니다."));
      return false;
    }
    s_.log.log(QStringLiteral("지난 송신의 전달 여부를 확인하지 못한 자료를 사용자의 확인으로 다시 송신합니다."), true);
  }
  file.remove();

  QStringList report;
  if (!arrived.isEmpty())
    report << QStringLiteral("은행에 전달된 자료는 송신완료로 기록하였습니다. 다시 송신하지 않습니다.\r") + lines(arrived);
  if (!missing.isEmpty()) report << QStringLiteral("은행에 전달되지 않은 자료는 다시 송신합니다.\r") + lines(missing);
  if (!report.isEmpty())
    s_.messages.information(QStringLiteral("지난 송신이 끝나지 않은 채 중단되어 은행의 배달결과로 확인하였습니다.\r\r") +
                            report.join(QStringLiteral("\r\r")));
  return true;
}

bool EdiConsole::writeIntent() {
  if (sending_.isEmpty()) return true;  // nothing goes; the library says so
  SendIntent intent;
  intent.generatedAt = generatedAt_;
  intent.writtenAt = s_.clock.now();
  intent.documents = sending_;
  show(QStringLiteral("송신 전에 배달결과를 확인합니다."));
  const std::optional<QList<DeliveryRecord>> list = fetchDeliveryList();
  intent.baselineKnown = list.has_value();
  if (list) intent.baseline = recordsOf(sending_, *list);
  else s_.log.log(QStringLiteral("송신 전 배달결과를 받지 못하였습니다. 송신이 중단되면 전달 여부를 물어봅니다."), true);
  QString why;
  if (!SendIntentFile(s_.folders.data).save(intent, &why)) {
    s_.log.log(why, true);
    fail(QStringLiteral("송신 기록을 남길 수 없어 송신하지 않았습니다."));
    s_.messages.error(why);
    return false;
  }
  show(QStringLiteral("자료 ") + view_.caption + QStringLiteral(" 처리중입니다."));
  return true;
}

void EdiConsole::closeIntent(bool sent, int sendResult) {
  if (sent || sending_.isEmpty()) return;  // recordSend() removes it once recorded
  if (neverUploaded(sendResult)) {
    SendIntentFile(s_.folders.data).remove();
    return;
  }
  // The upload broke off: the server may have the documents all the same.
  s_.log.log(QStringLiteral("송신이 중간에 끊겼습니다. 다음 송신 때 은행에 전달되었는지 먼저 확인합니다."), true);
}

}  // namespace console
