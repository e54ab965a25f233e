/*
 * The about dialog: the application icon beside the name, a fixed notice line and the version,
 * with a single OK button that accepts the dialog.
 */
#include "client/app/utilities/forms/TfmAbout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/app/AppNames.h"
#include "client/app/forms/Pictures.h"

TfmAbout::TfmAbout(const QString& applicationTitle, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfmAbout"));
  setWindowTitle(applicationTitle);
  auto* icon = new QLabel;
  // The icon is drawn at 64 by 64 pixels and aligned to the top of the text column.
  icon->setPixmap(pictures::applicationIcon().pixmap(64, 64));
  auto* name = new QLabel(app::kStartWindowCaption);
  QFont bold = name->font();
  bold.setBold(true);
  // The name is bold and 1.4 times the label's default point size.
  bold.setPointSizeF(bold.pointSizeF() * 1.4);
  name->setFont(bold);
  auto* law = new QLabel(QStringLiteral("<전금법 가능>"));
  law->setTextFormat(Qt::PlainText);  // the angle brackets are part of the text
  auto* version = new QLabel(QStringLiteral("버전 ") + app::kVersion);
  auto* texts = new QVBoxLayout;
  texts->addWidget(name);
  texts->addWidget(law);
  texts->addWidget(version);
  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addSpacing(12);
  top->addLayout(texts);
  auto* ok = new QPushButton(QStringLiteral("확인"));
  ok->setDefault(true);
  // OK is also the default button, so Enter closes the dialog as accepted.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
}
