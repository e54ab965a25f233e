#pragma once
// A temporary program folder and registry file for one test; both are removed afterwards. The
// environment variables FBTARN_HOME and FBTARN_REGISTRY point at them while it lives, so code
// that reads them finds the test's own files.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TempHome {
 public:
  TempHome();
  ~TempHome();

  // The program folder, with a trailing '/'.
  QString program() const;
  QString registryPath() const;
  QString path(const QString& relative) const { return program() + relative; }
  // Writes a file below the program folder (creating folders); bytes as given.
  void write(const QString& relative, const QByteArray& bytes) const;
  QByteArray read(const QString& relative) const;

 private:
  QTemporaryDir dir_;
  QByteArray oldHome_, oldRegistry_;
  bool hadHome_, hadRegistry_;
};

// The build's bin folder (executables, shared libraries) and the source tree.
QString binFolder();
QString sourceFolder();
