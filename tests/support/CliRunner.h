#pragma once
// Runs the built fbtarn-cli as a script would and collects what it printed. Tests that use it
// add `add_dependencies(<test> fbtarn-cli)`.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct CliRun {
  int code = -1;  // exit code; -1 when it crashed or timed out
  QString out;    // stdout, UTF-8
  QString err;    // stderr, UTF-8
};

// The environment is the test's own (FBTARN_HOME and FBTARN_REGISTRY from TempHome).
CliRun runFbtarnCli(const QStringList& args, int timeoutMs = 120000);
