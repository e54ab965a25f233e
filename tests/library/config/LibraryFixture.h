#pragma once
// A private program folder and registry for one library test, the library bound to the key
// "FbTarn.exe", scripted messages and a status sink that records every line.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include "library/config/Notifier.h"
#include "library/config/SessionLog.h"
#include "library/config/TesselApp.h"
#include "platform/registry/Registry.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TempHome.h"

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class RecordingSink final : public tessel::StatusSink {
 public:
  void statusLine(const QString& text, tessel::StatusTone tone) override {
    lines << text;
    tones << tone;
  }
  QStringList lines;
  QList<tessel::StatusTone> tones;
};

class LibraryFixture : public ::testing::Test {
 protected:
  LibraryFixture() : registry(home.registryPath()), app(registry, QStringLiteral("FbTarn.exe")) {
    for (const char* d : {"Send", "Recv", "Result", "Script"}) QDir().mkpath(home.path(QString::fromLatin1(d)));
  }

  QString send() const { return home.path("Send"); }
  QString recv() const { return home.path("Recv"); }
  QString result() const { return home.path("Result"); }

  // A notifier that shows boxes (MESSAGECHECK off) or status lines (on).
  tessel::Notifier notifier(bool messageCheck = false) { return tessel::Notifier(messages, messageCheck, &log, &sink); }

  static QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  static QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

  TempHome home;
  Registry registry;
  tessel::TesselApp app;
  ScriptedMessages messages;
  RecordingSink sink;
  tessel::SessionLog log;
};
