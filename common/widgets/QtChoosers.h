/*
 * Choosers backed by Qt dialogs opened over the given parent window. The parent is held through
 * QPointer, so once that widget is destroyed the dialogs open with no parent.
 */
#pragma once
#include <QPointer>

#include "common/Choosers.h"

class QWidget;

class QtChoosers final : public Choosers {
 public:
  explicit QtChoosers(QWidget* parent = nullptr) : parent_(parent) {}
  QString openFile(const QString& caption, const QString& folder, const QString& filter) override;
  QString saveFile(const QString& caption, const QString& folder, const QString& defaultName, const QString& filter,
                   const QString& defaultSuffix) override;
  QString folder(const QString& caption, const QString& start) override;

  // "텍스트 파일 (*.txt)|*.txt|모든 파일 (*.*)|*.*" -> "텍스트 파일 (*.txt);;모든 파일 (*.*)"
  static QString qtFilter(const QString& filter);

 private:
  QPointer<QWidget> parent_;
};
