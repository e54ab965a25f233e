/*
 * Routes library messages into boxes, status lines and the session log, and colours status lines
 * by the words they contain.
 */
#include "library/config/Notifier.h"

#include "library/config/SessionLog.h"

namespace tessel {

StatusTone statusTone(const QString& line) {
  // Failure words are checked first, so a line holding both "오류" and "완료" is red; "err" matches
  // lower case only.
  for (const char* word : {"실패", "오류", "중지", "err"})
    if (line.contains(QString::fromUtf8(word))) return StatusTone::Failure;
  for (const char* word : {"완료", "종료"})
    if (line.contains(QString::fromUtf8(word))) return StatusTone::Success;
  return StatusTone::Normal;
}

void Notifier::notice(const QString& text) {
  // The latest notice is kept whichever way it is shown, and it is always logged.
  lastNotice_ = text;
  if (messageCheck_) status(text);
  else boxes_.information(text);
  log(text + u'\n');
}

void Notifier::progress(const QString& text) {
  status(text);
  log(QStringLiteral("MSG: ") + text + u'\n');
}

void Notifier::status(const QString& text) {
  if (sink_) sink_->statusLine(text, statusTone(text));
}

bool Notifier::confirm(const QString& text, bool yesIsDefault) {
  // The question is logged before it is answered, so the log shows it even when nobody was asked.
  log(text + u'\n');
  if (unattended_) {
    status(text + (*unattended_ ? QStringLiteral(" [예]") : QStringLiteral(" [아니오]")));
    return *unattended_;
  }
  return boxes_.confirm(text, yesIsDefault);
}

void Notifier::log(const QString& text) {
  if (log_) log_->write(text);
}

}  // namespace tessel
