/*
 * Helpers used by the form tests. They list a grid's column titles, read one cell's text or
 * colour, name the toolbar commands that are enabled, save a picture of a widget when
 * FBTARN_SCREENS_DIR is set, script a modal dialog from inside its own event loop, and deliver
 * text as committed input-method text. headerScreen builds a kind's header logic over the
 * fixture's context, opens it, and shows the form at a fixed size, so that tests of several
 * screens start from the same state.
 */
#include "tests/client/batches/FormHelpers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "client/batches/forms/BatchGrid.h"
#include "tests/client/batches/BatchFixture.h"

QStringList titles(const batches::BatchGrid* grid) {
  QStringList out;
  for (int c = 0; c < grid->model()->columnCount(); ++c) out << grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  return out;
}

QString cell(const batches::BatchGrid* grid, int row, int column, int role) {
  const QVariant v = grid->model()->index(row, column).data(role);
  // Any role other than DisplayRole is read as a colour and returned as its name, such as
  // "#ff0000".
  return role == Qt::DisplayRole ? v.toString() : v.value<QColor>().name();
}

void grabTo(QWidget& w, const QString& name) {
  const QByteArray folder = qgetenv("FBTARN_SCREENS_DIR");
  // When the variable is unset, no folder is made and no picture is taken.
  if (folder.isEmpty()) return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  // Pending events are handled first, so the picture shows the latest layout and paints.
  QApplication::processEvents();
  w.grab().save(QString::fromLocal8Bit(folder) + u'/' + name);
}

QString enabled(const QToolBar* toolBar) {
  QStringList out;
  for (QAction* a : toolBar->actions())
    if (!a->isSeparator() && a->isEnabled()) out << (a->text().isEmpty() ? toolBar->widgetForAction(a)->objectName() : a->text());
  return out.join(u',');
}

void whenShown(QDialog& d, const std::function<void()>& interact) {
  // A zero-delay timer runs only after control returns to an event loop. When it is set just
  // before the dialog runs modally, the interaction happens inside the dialog's own loop. The
  // timer is parented to the dialog, so it goes away with the dialog.
  QTimer::singleShot(0, &d, [&d, interact] {
    QApplication::setActiveWindow(&d);
    (void)QTest::qWaitForWindowActive(&d);
    interact();
    // A dialog the interaction left open is rejected, which ends its loop and lets the calling
    // test go on.
    if (d.isVisible()) d.reject();
  });
}

void commit(QWidget* edit, const QString& text) {
  // Text sent as a commit string reaches the widget the way an input method hands over finished
  // Hangul, which key clicks cannot type.
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(edit, &event);
}

std::unique_ptr<batches::TfmTong1> headerScreen(BatchFixture& f, const batches::BatchKind& kind) {
  auto logic = std::make_unique<batches::BatchHeaders>(f.context, kind);
  // EXPECT is used rather than ASSERT because this function returns a value. A failed open is
  // recorded and the form is built anyway.
  EXPECT_TRUE(logic->open());
  auto form = std::make_unique<batches::TfmTong1>(std::move(logic));
  form->resize(1000, 600);
  form->show();
  return form;
}
