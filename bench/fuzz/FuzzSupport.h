#pragma once
// What every fuzz harness shares: a folder of its own for readers that take a path (removed
// when the process ends; nothing is ever written elsewhere), and the invariant check.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzz {

// This process's scratch folder, made on first use; FBTARN_HOME and FBTARN_REGISTRY point into
// it, so code that reaches for the program folder or the registry stays inside.
const QString& scratch();
// Writes `data` to scratch()/name (replacing it) and returns the path.
QString put(const QString& name, const QByteArray& data);
// Empties scratch() of everything but the program folder and registry file.
void clearScratch();

// Aborts with `what` when `ok` is false: a finding.
void check(bool ok, const char* what);

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
