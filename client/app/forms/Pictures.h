#pragma once
// The main window's pictures, drawn at start: the seven picture buttons, the default start
// picture (used when Bmps/ holds none that can be read) and the application icon.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace pictures {

// Button `number` (1..7) with its caption under the drawing; `hovered` draws the lit state.
QPixmap button(int number, const QString& caption, const QSize& size, bool hovered = false);
// The start picture drawn when no picture file can be used.
QImage defaultBackground(const QSize& size);
QIcon applicationIcon();

}  // namespace pictures
