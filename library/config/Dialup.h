#pragma once
// What the setup dialogs need to know about dial-up networking and modems. The dial-up transport
// provides the real answers; until it is installed, NoDialup says that neither exists, and the
// dialogs tell the user so.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "library/config/Settings.h"

namespace tessel {

class Dialup {
 public:
  virtual ~Dialup() = default;
  // Dial-up networking is installed.
  virtual bool networkingAvailable() const = 0;
  // The dial-up devices of type "modem".
  virtual QStringList modemDevices() const = 0;
  // Searches ports 1 to 9 (each on the device `settings` maps it to); `label` receives
  // "COM%d 찾기중..." texts. The port number where a modem answered, or nothing.
  virtual std::optional<int> searchModem(const comm::ModemSettings& settings,
                                         const std::function<void(const QString&)>& label) = 0;
};

class NoDialup final : public Dialup {
 public:
  bool networkingAvailable() const override { return false; }
  QStringList modemDevices() const override { return {}; }
  std::optional<int> searchModem(const comm::ModemSettings&, const std::function<void(const QString&)>&) override {
    return std::nullopt;
  }
};

}  // namespace tessel
