/*
 * Shows a random number read-only and asks for the result the user reads back. The overridden
 * accept() keeps the dialog open while the trimmed result is empty, showing a message and
 * returning focus to the field. A caller that reads response() after Accepted therefore always
 * gets non-empty text.
 */
#include "library/api/session/TdlgOtp.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Messages.h"

namespace tessel::api {

TdlgOtp::TdlgOtp(DialogContext& context, const QString& randomNumber, QWidget* parent)
    : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("TdlgOtp"));
  prepareWindow(this, context);
  setWindowTitle(QStringLiteral("OTP Password Input"));
  auto* text = new QLabel(QStringLiteral("QSK단말기에 Random Number를 입력후\n확인키를 누르면 창에 표시되는 결과값을\n입력하십시요 "));
  auto* random = new QLineEdit(randomNumber);
  random->setObjectName(QStringLiteral("randomNumber"));
  random->setReadOnly(true);
  response_ = new QLineEdit;
  response_->setObjectName(QStringLiteral("response"));
  // Input is limited to 20 characters.
  response_->setMaxLength(20);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Random Number"), random);
  form->addRow(QStringLiteral("결과값"), response_);
  auto* buttons = new QDialogButtonBox;
  buttons->addButton(QStringLiteral("확 인"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
  buttons->addButton(QStringLiteral("취 소"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
  // Connecting to TdlgOtp::accept sends OK through the emptiness check.
  connect(buttons, &QDialogButtonBox::accepted, this, &TdlgOtp::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TdlgOtp::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addLayout(form);
  layout->addWidget(buttons);
  response_->setFocus();
}

// Trimmed, so a result of only spaces counts as empty and is refused.
QString TdlgOtp::response() const { return response_->text().trimmed(); }

void TdlgOtp::accept() {
  if (response().isEmpty()) {
    context_.messages.information(QStringLiteral("QSK 결과값을 입력하십시요!!"));
    response_->setFocus();
    return;
  }
  QDialog::accept();
}

}  // namespace tessel::api
