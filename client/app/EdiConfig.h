#pragma once
// The client's copy of the communication library's settings in the registry (keys COMM and
// USERINFO below "Software\FbTarn.exe\TESSEL32"). Booleans are stored as integers 0/1; value
// names are matched without regard to case (the library writes them in upper case).

#include <QString>

class Registry;

struct TEdiConfig {
  // COMM
  QString connect1, connect2, phone1, phone2, modemInit, port, protocol, speed;
  // USERINFO
  QString loginId;
  QString password;  // scrambled by the library, kept exactly as stored
  QString sendDir, recvDir, resultDir, scriptDir;
  bool deleteCheck = true;
  bool appendCheck = true;
  bool passwordCheck = false;
  bool errorCheck = false;
  bool compressCheck = false;
  bool resultCheck = true;
  bool headerCheck = false;
  bool headerValCheck = true;
  bool messageCheck = true;
  // For the installed-versions record only.
  QString programDir, clientVersion, libraryDir, libraryVersion;

  // The defaults of a first run; folder defaults lie below `programFolder`.
  static TEdiConfig defaults(const QString& programFolder);
};

// Defaults, overlaid by every existing COMM value and, when that key exists, every USERINFO
// value. False when either key is missing (the record then holds what was read so far).
bool readEdiConfig(const Registry& registry, const QString& programFolder, TEdiConfig& config);
// Creates both keys when missing and writes the 8 COMM and 15 USERINFO values.
bool writeEdiConfig(Registry& registry, const TEdiConfig& config);

// USERINFO "LoginID"; empty when the key or the value is missing.
QString readLoginId(const Registry& registry);
// COMM "COM-TYPE"; -1 when the key or the value is missing.
int readConnectionType(const Registry& registry);
