#pragma once
// The progress of the console's long steps (generation, processing) in the wait window of
// Messages. The wait window has no cancel button: the steps run to their end.

#include "common/Messages.h"
#include "common/Progress.h"

namespace console {

class WaitProgress final : public Progress {
 public:
  explicit WaitProgress(Messages& messages) : messages_(messages) {}
  void start(const QString& text, int total) override {
    open_ = true;
    messages_.showProgress(text, 0, total, true);
  }
  bool step() override {
    messages_.stepProgress();
    return true;
  }
  void finish() override {
    if (open_) messages_.closeWait();
    open_ = false;
  }

 private:
  Messages& messages_;
  bool open_ = false;
};

}  // namespace console
