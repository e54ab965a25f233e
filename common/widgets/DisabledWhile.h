#pragma once
// Runs work with a widget disabled (no input reaches it while a long step pumps the events) and
// enables it again however the work ends, an exception on its way to the global handler
// included.

#include <QPointer>
#include <QWidget>
#include <utility>

template <class Work>
void disabledWhile(QWidget* widget, Work&& work) {
  struct Again {
    QPointer<QWidget> widget;
    ~Again() {
      if (widget) widget->setEnabled(true);
    }
  } again{widget};
  widget->setEnabled(false);
  std::forward<Work>(work)();
}
