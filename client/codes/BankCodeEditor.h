#pragma once
// The bank codes (BankCode) with each bank's consent settings. The logic of TfmCode_Bank: as the
// fund-kind tables, with a warning before every edit and delete, symbols removed from the name
// as it is typed, and the message version and the two consent checks.

#include "client/codes/CodeTableEditor.h"

namespace codes {

class BankCodeEditor final : public CodeTableEditor {
 public:
  static inline const QString kSendVersion = QStringLiteral("SENDVERSION");
  static inline const QString kMoneyLaw = QStringLiteral("MoneyLaw");
  static inline const QString kJuminCheck = QStringLiteral("JuminCheck");
  // The items of the message-version drop-down; the index is the stored value.
  static const QStringList& sendVersionItems();
  // The line the dialog shows about the banks whose settings every start restores.
  static const QString kRestoredNote;

  BankCodeEditor(Messages& messages, const ActivityLog& log, db::Connection& connection, OpenMode mode,
                 QString caption);

  QList<GridColumn> columns() const override;
  QString cellText(int row, int column) override;

  // The drop-down item to show: the stored value's index (an empty value shows the first item in
  // browse mode); -1 for none, which a row being edited shows until a version is chosen.
  int sendVersionIndex() const;
  // The group "[전금법 후] 설정" shows while the message version is "1".
  bool consentGroupVisible() const { return value(kSendVersion) == QStringLiteral("1"); }

 protected:
  bool mayEdit() override;
  bool mayDelete() override;
  bool checkMore() override;
  void derive(const QString& field) override;
};

}  // namespace codes
