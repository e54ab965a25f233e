/*
 * Combines a masked line edit with a tool button whose drop-down menu hosts a calendar. When the
 * menu opens, the calendar is seeded from the field's text; a click writes the date back and
 * reports it through edited, just as typing does. Read and write the value through text() and
 * setText(), which hide the mask's empty form.
 */
#include "client/batches/forms/DateField.h"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

namespace batches {

DateField::DateField(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  edit_ = new QLineEdit(this);
  // '9' in the mask demands a digit, so an empty field reads back as just the two separators,
  // which text() turns into an empty string.
  edit_->setInputMask(QStringLiteral("9999-99-99"));
  // Wide enough for a full date in the current font, plus 16 pixels for the frame.
  edit_->setFixedWidth(edit_->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 16);
  button_ = new QToolButton(this);
  button_->setArrowType(Qt::DownArrow);
  button_->setFocusPolicy(Qt::NoFocus);
  auto* menu = new QMenu(button_);
  auto* calendar = new QCalendarWidget(menu);
  calendar->setGridVisible(true);
  auto* holder = new QWidgetAction(menu);
  holder->setDefaultWidget(calendar);
  menu->addAction(holder);
  button_->setMenu(menu);
  button_->setPopupMode(QToolButton::InstantPopup);
  connect(menu, &QMenu::aboutToShow, this, [this, calendar] {
    // An unparsable or half-typed entry falls back to today.
    const QDate d = QDate::fromString(text(), QStringLiteral("yyyy-MM-dd"));
    calendar->setSelectedDate(d.isValid() ? d : QDate::currentDate());
  });
  connect(calendar, &QCalendarWidget::clicked, this, [this, menu](const QDate& d) {
    menu->close();
    setText(d.toString(QStringLiteral("yyyy-MM-dd")));
    emit edited(text());
  });
  // textEdited fires only on typing, never on setText, so programmatic updates never emit edited.
  connect(edit_, &QLineEdit::textEdited, this, [this] { emit edited(text()); });
  layout->addWidget(edit_);
  layout->addWidget(button_);
  layout->addStretch(1);
  setFocusProxy(edit_);
}

QString DateField::text() const {
  const QString t = edit_->text();
  return t == QLatin1String("--") ? QString() : t;
}

void DateField::setText(const QString& text) {
  // Writing only on a change keeps the cursor and selection when a redraw sets the same value.
  if (this->text() != text) edit_->setText(text);
}

}  // namespace batches
