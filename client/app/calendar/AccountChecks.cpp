#include "client/app/calendar/AccountChecks.h"

#include <QDir>
#include <array>

#include "client/app/Folders.h"
#include "common/Cp949.h"

namespace {

// The size of the display buffer the library writes into.
constexpr int kDisplayBufferSize = 256;

}  // namespace

KontraLibrary::KontraLibrary(const QString& folder) {
  // The installation's own copy first; the search path serves a system-wide installation.
  const QString beside = QDir(folder).filePath(QStringLiteral("lib%1.so").arg(QLatin1String(fileBaseName())));
  QString firstError;
  library_.setFileName(beside);
  if (!library_.load()) {
    firstError = library_.errorString();
    library_.setFileName(QLatin1String(fileBaseName()));
    library_.load();
  }
  if (library_.isLoaded()) {
    isValid_ = reinterpret_cast<IsValidFunction>(library_.resolve("KontraIsValid"));
    hyphenate_ = reinterpret_cast<HyphenateFunction>(library_.resolve("Hyphenate"));
    if (isValid_ && hyphenate_) return;
    error_ = QStringLiteral("계좌번호 검사 모듈(libKontra.so)에 KontraIsValid 또는 Hyphenate 함수가 없습니다.\n"
                            "계좌번호를 검사하지 않고, 하이픈 없이 표시합니다.\n(%1)")
                 .arg(library_.fileName());
    isValid_ = nullptr;
    hyphenate_ = nullptr;
    library_.unload();
    return;
  }
  error_ = QStringLiteral("계좌번호 검사 모듈(libKontra.so)을 불러올 수 없습니다.\n"
                          "계좌번호를 검사하지 않고, 하이픈 없이 표시합니다.\n(%1)")
               .arg(firstError);
}

// The library is this object's: it is unloaded with it, so a later KontraLibrary of the same
// process finds what its own folder holds and not a copy an earlier one left loaded.
KontraLibrary::~KontraLibrary() {
  isValid_ = nullptr;
  hyphenate_ = nullptr;
  if (library_.isLoaded()) library_.unload();
}

bool KontraLibrary::isValid(const QString& bank, const QString& account) const {
  if (!isLoaded()) return false;
  const auto b = cp949::encode(bank);
  const auto a = cp949::encode(account);
  if (!b || !a) return false;
  return isValid_(b->constData(), a->constData()) != 0;
}

std::optional<QString> KontraLibrary::hyphenate(const QString& bank, const QString& account) const {
  if (!isLoaded()) return std::nullopt;
  const auto b = cp949::encode(bank);
  const auto a = cp949::encode(account);
  if (!b || !a) return std::nullopt;
  std::array<char, kDisplayBufferSize + 1> buffer{};
  hyphenate_(b->constData(), a->constData(), buffer.data());
  buffer[kDisplayBufferSize] = '\0';  // a library that fills the whole buffer still ends here
  return cp949::decode(QByteArray(buffer.data()));
}

bool AccountChecks::accountValid(const QString& bank, const QString& account) const {
  if (!folders_.accountCheck || !library_.isLoaded()) return true;
  return library_.isValid(bank, account);
}

QString AccountChecks::accountDisplay(const QString& bank, const QString& account) const {
  const auto display = library_.hyphenate(bank, account);
  return display ? *display : account;
}

QString AccountChecks::withoutHyphens(const QString& text) {
  QString out = text;
  out.remove(u'-');
  return out;
}
