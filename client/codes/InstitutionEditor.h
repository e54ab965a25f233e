#pragma once
// The institution settings (UserCode): one row per customer institution with, for each kind of
// business, its document names, institution code, password, the bank's receiver ID and the
// mother account. The logic of TfmCode1.

#include <QString>

#include "client/codes/RecordEditor.h"

namespace codes {

// One kind of business as the dialog groups its fields; an empty name means the group has no
// such field.
struct InstitutionGroup {
  QString label;
  QString outbound;  // 송신화일정보
  QString inbound;   // 수신화일정보
  QString code;      // 기 관 코 드
  QString password;  // 기관비밀번호
  QString receiver;  // 거래은행 ID
  QString account;   // 모계좌번호
};

class InstitutionEditor final : public RecordEditor {
 public:
  // The document names of consent applications every new or edited institution gets.
  static constexpr const char* kConsentDocument = "NA150";

  InstitutionEditor(Messages& messages, const ActivityLog& log, db::Connection& connection, OpenMode mode,
                    QString caption = QStringLiteral("이용자설정 (이용기관)"));

  // The seven groups of the panel, in screen order.
  static const QList<InstitutionGroup>& groups();
  QList<GridColumn> columns() const override;

 protected:
  bool mayEdit() override;
  bool mayDelete() override;
  void started() override;
  bool checkRow() override;
  void postFailed(const db::Status& status) override;
  QString logLine(const QString& action, const QHash<QString, QString>& row) const override;

 private:
  // The warning about batches made with the current row's institution codes; false when the
  // user stops the command.
  bool batchWarning();
  bool checkGroup(const InstitutionGroup& group, const QString& kind);
};

}  // namespace codes
