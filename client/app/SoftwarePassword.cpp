/*
 * Prompts up to three times, comparing each entry exactly with the stored password.
 */
#include "client/app/SoftwarePassword.h"

#include "common/Messages.h"

bool askSoftwarePassword(Messages& messages, const QString& stored) {
  const QString caption = QStringLiteral("S/W 비밀번호 확인");
  const QString label = QStringLiteral("비밀번호");
  QString previous;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const auto entry = messages.inputSecret(caption, label, previous);
    // An empty optional means Cancel, which ends the prompt at once without using the remaining
    // attempts.
    if (!entry) return false;
    if (*entry == stored) return true;
    messages.information(QStringLiteral("%1가 다릅니다.").arg(label));
    // The rejected entry is passed to the next prompt.
    previous = *entry;
  }
  return false;
}
