#include "client/app/forms/TfmMain.h"

#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

#include "client/app/AppContext.h"
#include "client/app/AppNames.h"
#include "client/app/forms/TfmConfig.h"

TfmMain::TfmMain(AppContext& context, QWidget* parent) : QMainWindow(parent), context_(context) {
  setObjectName(QStringLiteral("TfmMain"));
  setWindowTitle(app::kTitle + QStringLiteral(" [버전: ") + app::kVersion + QStringLiteral("]"));
  context_.log.log(app::kTitle + QStringLiteral(" 시작"));

  QMenu* work = menuBar()->addMenu(QStringLiteral("업무"));
  work->addAction(QStringLiteral("종료"), this, &QWidget::close);
  QMenu* settings = menuBar()->addMenu(QStringLiteral("환경설정"));
  settings->addAction(QStringLiteral("S/W 비밀번호 설정"), this,
                      [this] { openSettings(EnvironmentSettings::Page::Password); });
  settings->addAction(QStringLiteral("화면 설정"), this, [this] { openSettings(EnvironmentSettings::Page::Screen); });
  settings->addAction(QStringLiteral("기타 설정"), this, [this] { openSettings(EnvironmentSettings::Page::Other); });

  helpDesk_ = new QLabel(app::kHelpDesk, this);
  statusBar()->addWidget(helpDesk_, 1);
  resize(1024, 720);
}

TfmMain::~TfmMain() { context_.log.log(app::kTitle + QStringLiteral(" 종료")); }

bool TfmMain::openSettings(EnvironmentSettings::Page page) {
  EnvironmentSettings logic(page, context_.firm, context_.folders, context_.messages);
  TfmConfig dialog(logic, this);
  return dialog.exec() == QDialog::Accepted;
}
