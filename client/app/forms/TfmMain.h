#pragma once
#include <QMainWindow>

#include "client/app/EnvironmentSettings.h"

struct AppContext;
class QLabel;

// The main window.
class TfmMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TfmMain(AppContext& context, QWidget* parent = nullptr);
  ~TfmMain() override;

  // Opens the settings dialog on one page; true when it closed with OK.
  bool openSettings(EnvironmentSettings::Page page);

 private:
  AppContext& context_;
  QLabel* helpDesk_;
};
