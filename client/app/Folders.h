#pragma once
// The folder layout below the program folder and the run-wide folder values. Folder values end
// with a separator. Stored folder settings may hold '\' (they came from another platform);
// they are normalised when read.

#include <QString>

struct Folders {
  QString program;       // the program folder
  QString data;          // program + "Data/"
  QString settingsFile;  // program + "Firm.ini"
  QString pictures;      // program + "Bmps/"
  QString send;          // the library's SendDir, else program + "Send/"
  QString recv;          // the library's RecvDir, else program + "Recv/"
  QString result;        // the library's ResultDir, else program + "Result/"
  QString script;        // program + "Script/" (the library's ScriptDir is not taken over)
  QString temp;          // program + "Temp/"
  QString loginId;       // the library's LoginID
  bool accountCheck = false;

  static Folders initial(const QString& programFolder);
};

// The folder of the executable, or $FBTARN_HOME when set; with a trailing separator.
QString programFolder();

// '\' becomes '/', repeated separators collapse; the text is trimmed.
QString normalisePath(const QString& path);
// The folder with exactly one trailing separator.
QString withSeparator(const QString& folder);
// A folder setting as a folder value: trimmed, normalised, separator appended unless present.
QString folderValue(const QString& setting);
