/*
 * A Choosers for tests. The test queues paths with choose, and cancel queues an empty path. Each
 * open, save or folder request logs its kind, caption, and any default name and filter, then takes
 * the next queued path. When the queue is empty it takes an empty path.
 */
#pragma once
// File choices for tests: answers from a queue, every request recorded.

#include <QStringList>
#include <deque>

#include "common/Choosers.h"

class ScriptedChoosers final : public Choosers {
 public:
  ScriptedChoosers& choose(const QString& path) {
    answers_.push_back(path);
    return *this;
  }
  ScriptedChoosers& cancel() { return choose(QString()); }
  const QStringList& log() const { return log_; }

  // The start folder and default suffix are not logged, so tests compare only the caption, name
  // and filter.
  QString openFile(const QString& caption, const QString& folder, const QString& filter) override {
    log_ << QStringLiteral("open: ") + caption + QStringLiteral(" | ") + filter;
    return next();
  }
  QString saveFile(const QString& caption, const QString& folder, const QString& defaultName, const QString& filter,
                   const QString& defaultSuffix) override {
    log_ << QStringLiteral("save: ") + caption + QStringLiteral(" | ") + defaultName + QStringLiteral(" | ") + filter;
    return next();
  }
  QString folder(const QString& caption, const QString& start) override {
    log_ << QStringLiteral("folder: ") + caption;
    return next();
  }

 private:
  QString next() {
    if (answers_.empty()) return QString();
    QString a = answers_.front();
    answers_.pop_front();
    return a;
  }
  std::deque<QString> answers_;
  QStringList log_;
};
