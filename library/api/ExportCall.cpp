/*
 * Builds each export's surroundings from an Environment, filling every empty member with this
 * system's own part, then opens the registry store and binds TesselApp to the caller's key.
 * enter() must run before user() or context() are used: it refuses an empty key, reads the user
 * settings, builds the dialog context and may show the password prompt. Helpers for the C boundary
 * follow: guarded keeps exceptions inside, keyText decodes the caller's strings and writeOut fills
 * the caller's buffers.
 */
#include "library/api/ExportCall.h"

#include <cstdio>
#include <cstring>
#include <exception>

#include <QGuiApplication>

#include "common/Cp949.h"
#include "library/api/dialogs/ViewerDialogs.h"

namespace tessel::api {

ExportCall::ExportCall(const QString& key, const Environment& environment)
    : key_(key),
      libraryMessages_(gui_),
      messages_(environment.messages ? environment.messages : &libraryMessages_),
      dialup_(environment.dialup ? environment.dialup : &systemDialup_),
      now_(environment.now ? environment.now : [] { return QDateTime::currentDateTime(); }),
      today_(environment.today ? environment.today : [now = now_] { return now().date(); }),
      links_(environment.links ? environment.links : &systemLinks_),
      unattended_(environment.unattended),
      unattendedAnswer_(environment.unattendedAnswer),
      ownBoxes_(!environment.messages),
      modemFallback_(environment.modemFallbackMilliseconds) {
  registry_ = std::make_unique<Registry>(environment.registryPath.isEmpty() ? Registry::defaultPath()
                                                                            : environment.registryPath);
  app_ = std::make_unique<TesselApp>(*registry_, key_);
}

int ExportCall::enter(bool passwordPrompt) {
  if (key_.trimmed().isEmpty()) {
    messages_->information(QStringLiteral("RegistryKey 오류"));
    return kRegistryKeyError;
  }
  user_ = UserSettings::read(*app_);
  // The context is rebuilt on each enter() from the settings just read.
  context_ = std::make_unique<DialogContext>(DialogContext{*app_, *messages_, *dialup_, user_.option(Option::WndTop), today_});
  if (passwordPrompt && user_.option(Option::Password)) {
    // The password dialog needs windows; without them the call is refused as a password failure.
    if (!windows()) return kPasswordFailed;
    if (unattended()) {
      // Nobody could type the password: refused at once rather than waiting for ever.
      std::fprintf(stderr, "Tessel32: %s\n", QStringLiteral("화면이 없어 사용자 암호를 입력받을 수 없습니다.").toLocal8Bit().constData());
      return kPasswordFailed;
    }
    TdlgPassword prompt(*context_, user_.loginId, user_.password);
    // Cancelling the prompt refuses the export.
    if (prompt.exec() != QDialog::Accepted) return kPasswordFailed;
  }
  return 0;
}

bool ExportCall::windows() {
  // May create a QApplication owned by gui_, which lives only as long as this call.
  if (gui_.ensure()) return true;
  std::fprintf(stderr, "Tessel32: %s\n", gui_.problem().toLocal8Bit().constData());
  messages_->information(QStringLiteral("다이얼로그박스를 생성실패\nMorvex32가 손상되었거나 제대로설치되지 않았습니다."));
  return false;
}

bool ExportCall::unattended() const {
  if (unattended_) return *unattended_;
  const QString platform = QGuiApplication::platformName();
  // An explicit setting wins. Otherwise injected messages are taken as answerable, and the
  // library's boxes are taken as unanswerable only on the offscreen and minimal platforms.
  return ownBoxes_ && (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"));
}

bool ExportCall::unattendedAnswer() const {
  if (unattendedAnswer_) return *unattendedAnswer_;
  // Matched without regard to case; unset or any other text gives No.
  return qEnvironmentVariable("TESSEL32_ANSWER").compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

int guarded(const char* exportName, const std::function<int()>& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Tessel32 %s: %s\n", exportName, e.what());
  } catch (...) {
    std::fprintf(stderr, "Tessel32 %s: unexpected failure\n", exportName);
  }
  // Reached only after one of the catches.
  return kNotReached;
}

QString keyText(const char* key) {
  if (!key) return {};
  const QByteArray bytes(key);
  // Bytes that are not valid CP949 fall back to Latin-1, which maps every byte, so a non-null key
  // always yields text.
  if (std::optional<QString> t = cp949::decode(bytes)) return *t;
  return QString::fromLatin1(bytes);
}

void writeOut(char* out, const QByteArray& text, int capacity) {
  if (!out || capacity <= 0) return;
  // The terminating zero needs room too: with capacity 64, a text of up to 63 bytes fits, and a
  // 64-byte text leaves an empty string instead of a cut one.
  if (text.size() + 1 > capacity) {
    out[0] = '\0';
    return;
  }
  std::memcpy(out, text.constData(), static_cast<std::size_t>(text.size()));
  out[text.size()] = '\0';
}

}  // namespace tessel::api
