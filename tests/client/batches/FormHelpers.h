#pragma once
// What the batch form tests share: reading a grid, the commands a user can use now, pictures
// of the screens, answering a modal dialog and typing as an input method does. With
// FBTARN_SCREENS_DIR set, grabTo saves the picture there.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "client/batches/forms/TfmTong1.h"

class QToolBar;
struct BatchFixture;

namespace batches {
class BatchGrid;
}

// The header screen of a kind over the fixture's database, shown.
std::unique_ptr<batches::TfmTong1> headerScreen(BatchFixture& f, const batches::BatchKind& kind);

QStringList titles(const batches::BatchGrid* grid);
QString cell(const batches::BatchGrid* grid, int row, int column, int role = Qt::DisplayRole);
void grabTo(QWidget& w, const QString& name);
// The toolbar's commands a user can use now, in toolbar order, joined by ','.
QString enabled(const QToolBar* toolBar);
// Runs `interact` once the modal dialog's own loop runs, with the dialog active; a dialog the
// interaction left open is closed, so that a failed expectation never hangs the test.
void whenShown(QDialog& d, const std::function<void()>& interact);
// Text as a Korean input method commits it.
void commit(QWidget* edit, const QString& text);
