#pragma once
// Account numbers through the account-number library libKontra.so: the check and the display
// form with the bank's hyphens. The library is loaded once at start; without it the client
// runs on, reporting it once, and accounts are neither checked nor hyphenated.

#include <QLibrary>
#include <QString>
#include <optional>

struct Folders;

class KontraLibrary {
 public:
  // Loads libKontra.so from `folder` (the executable's folder), else from the library search
  // path.
  explicit KontraLibrary(const QString& folder);
  ~KontraLibrary();
  KontraLibrary(const KontraLibrary&) = delete;
  KontraLibrary& operator=(const KontraLibrary&) = delete;

  bool isLoaded() const { return isValid_ && hyphenate_; }
  // Why the library could not be used, in Korean; empty when it is loaded.
  const QString& errorMessage() const { return error_; }
  // Where it was loaded from.
  QString fileName() const { return library_.fileName(); }

  // The library's answer; false when it is not loaded or the texts cannot be given in CP949.
  bool isValid(const QString& bank, const QString& account) const;
  // The library's display form; nothing when it is not loaded or gave no readable text.
  std::optional<QString> hyphenate(const QString& bank, const QString& account) const;

  static const char* fileBaseName() { return "Kontra"; }

 private:
  using IsValidFunction = int (*)(const char*, const char*);
  using HyphenateFunction = void (*)(const char*, const char*, char*);

  QLibrary library_;
  IsValidFunction isValid_ = nullptr;
  HyphenateFunction hyphenate_ = nullptr;
  QString error_;
};

// The client's account operations. The account-check flag of the folder values is read at
// every call, so a change in the settings dialog takes effect at once.
class AccountChecks {
 public:
  AccountChecks(const KontraLibrary& library, const Folders& folders) : library_(library), folders_(folders) {}

  // True when the account-check setting is off or the library is missing; otherwise the
  // library's answer.
  bool accountValid(const QString& bank, const QString& account) const;
  // The account with the bank's hyphens; the account as given when the library is missing or
  // knows no form for it.
  QString accountDisplay(const QString& bank, const QString& account) const;
  // `text` without every "-".
  static QString withoutHyphens(const QString& text);

 private:
  const KontraLibrary& library_;
  const Folders& folders_;
};
