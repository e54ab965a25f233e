#pragma once
// The library's message boxes. Boxes need widgets and a screen: when the host cannot show any
// (no display, an application object without widgets, the offscreen platform), every box is
// written to standard error instead and takes its default answer, so that no call ever waits
// for a person who cannot see the question.

#include <memory>

#include "common/Messages.h"

class QtMessages;

namespace tessel::api {

class GuiHost;

class LibraryMessages final : public Messages {
 public:
  explicit LibraryMessages(GuiHost& gui);
  ~LibraryMessages() override;

  void information(const QString& text) override;
  void error(const QString& text) override;
  bool confirm(const QString& text, bool yesIsDefault) override;
  MsgButton question(const QString& text, MsgButtons buttons, MsgButton defaultButton) override;
  MsgButton box(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons,
                MsgButton defaultButton) override;
  void showWait(const QString& text) override;
  void showProgress(const QString& text, int low, int high, bool countMode) override;
  void stepProgress() override;
  void closeWait() override;
  std::optional<QString> inputText(const QString& caption, const QString& label, const QString& value) override;
  std::optional<QString> inputSecret(const QString& caption, const QString& label, const QString& previous) override;

 private:
  Messages* boxes();  // nullptr when no box can be shown
  void console(const QString& text) const;

  GuiHost& gui_;
  std::unique_ptr<QtMessages> qt_;
};

// The caption of the library's boxes.
inline const char* const kBoxCaption = "Tessel32";

}  // namespace tessel::api
