#pragma once
// The upgrade check as the client runs it at start and from the automatic-upgrade dialog: the
// upgrade library is asked (StartUpgrade("QK", login ID)); when it answers 1 the client tells the
// user which version waits and how to install its package, and ends. The client never downloads
// or starts a program for an upgrade: the package comes from the help desk and is installed by
// the system's package manager. Every other answer but 2 is shown with its message.

#include <QString>
#include <optional>

class Messages;

namespace maintenance {

// The upgrade library (libTiber.so), behind an interface so the rules are tested with a fake.
class UpgradeLibrary {
 public:
  virtual ~UpgradeLibrary() = default;
  // `now`: whatever the cycle says ("지금 업그레이드").
  virtual int startUpgrade(const QString& appCode, const QString& loginId, bool now) = 0;
};

class LinkedUpgradeLibrary final : public UpgradeLibrary {
 public:
  int startUpgrade(const QString& appCode, const QString& loginId, bool now) override;
};

class UpgradeService {
 public:
  UpgradeService(Messages& messages, UpgradeLibrary& library, QString programFolder)
      : messages_(messages), library_(library), programFolder_(std::move(programFolder)) {}

  // True only when the client must end now (a new version waits and the user was told how to
  // install it). A result 1 whose update information cannot be read ends nothing and says
  // nothing, as when the upgrade program could not be started.
  bool check(const QString& loginId, bool now);

  static inline const QString kAppCode = QStringLiteral("QK");
  // The message of a result other than 1 and 2; nothing for those two.
  static std::optional<QString> resultMessage(int result);
  // What the user is told when version `version` with package `package` waits.
  static QString installMessage(const QString& version, const QString& package);

 private:
  Messages& messages_;
  UpgradeLibrary& library_;
  QString programFolder_;
};

// The first start of the new version after an upgrade: the update information names the
// running version. It is then removed, and the caller starts as after an upgrade ("UPGRADE":
// the data are backed up). False in every other case.
bool upgradeJustInstalled(const QString& programFolder, const QString& runningVersion);

}  // namespace maintenance
