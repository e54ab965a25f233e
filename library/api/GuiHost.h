#pragma once
// Windows inside a library that may be hosted by a program without a window system: the exports
// create a QApplication only when none exists (and delete it again when they return), and refuse
// to show widgets where no display is available, instead of aborting the host.

#include <QString>
#include <memory>

class QApplication;

namespace tessel::api {

class GuiHost {
 public:
  GuiHost();
  ~GuiHost();
  GuiHost(const GuiHost&) = delete;
  GuiHost& operator=(const GuiHost&) = delete;

  // True when widgets can be shown on this thread now (creating the application if needed).
  bool ensure();
  // Why ensure() failed.
  QString problem() const { return problem_; }

 private:
  std::unique_ptr<QApplication> owned_;
  QString problem_;
};

}  // namespace tessel::api
