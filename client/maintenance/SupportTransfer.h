#pragma once
// The support transfers to the operator's help desk, used only when the help desk asks: the
// database backup as the document FNZIP ("DB 자료 보내기") or any one file as FNTXT ("파일
// 보내기"), each a binary EDI document addressed to HELP005, sent through the communication
// library's Send. Leftover documents in the send folder go first, so the send carries only the
// support document (the batches they came from are generated again by the next send).

#include <QString>
#include <functional>

#include "client/db/Sql.h"

struct AppContext;
class MainData;
class TesselApi;

namespace maintenance {

struct SupportServices {
  AppContext& context;
  MainData& data;
  TesselApi& api;
  QString blankDatabase;
  std::function<void(bool)> enableWindow;
};

class SupportTransfer {
 public:
  explicit SupportTransfer(SupportServices services) : s_(std::move(services)) {}

  // True when the library reported a successful send (and the user was told).
  bool sendDatabase();
  bool sendFile();

  static inline const QString kHelpDesk = QStringLiteral("HELP005");
  static inline const QString kWarning = QStringLiteral(
      "이 기능은 장애 발생시 통합Orin텔레콤에 자료를 송신하는 기능이므로\r요청이 있을 경우에만 사용하십시오.\r\r"
      "계속 진행하시겠습니까 ?");
  static inline const QString kDatabaseSent = QStringLiteral("DB 자료 보내기가 완료되었습니다.\r\r통합Orin텔레콤에 연락하여 주십시오.");
  static inline const QString kFileSent = QStringLiteral("파일 보내기가 완료되었습니다.\r\r통합Orin텔레콤에 연락하여 주십시오.");

  // Writes the document `name` into `file`: the envelope header line (binary, the body's size,
  // sender `loginId`, receiver HELP005) and then every byte of `body`.
  static db::Status writeDocument(const QString& file, const QString& name, const QString& loginId, const QString& body);

 private:
  // The confirmation (No by default) and the software password.
  bool confirmed();
  // The library folders made; the send folder emptied. False (said) when it cannot be.
  bool prepareSendFolder();
  bool send();

  SupportServices s_;
};

}  // namespace maintenance
