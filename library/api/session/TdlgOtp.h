#pragma once
// "OTP Password Input": the one-time-password dialog of a modem session. It shows the random
// number the host sent, read-only, and takes the result the user's token shows for it.

#include <QDialog>

#include "library/api/dialogs/DialogContext.h"

class QLineEdit;

namespace tessel::api {

class TdlgOtp : public QDialog {
  Q_OBJECT
 public:
  TdlgOtp(DialogContext& context, const QString& randomNumber, QWidget* parent = nullptr);
  QString response() const;

 public slots:
  void accept() override;

 private:
  DialogContext& context_;
  QLineEdit* response_;
};

}  // namespace tessel::api
