#pragma once
// The operator's version document and the update information file the upgrade check leaves for
// the client.
//
// Version document (CP949, "NAME=value" lines, '#' starts a comment, names in any case):
//   VERSION=4.0.0.5                  the current version, dotted numbers
//   PACKAGE=fbtarn_4.0.0.5_amd64.deb  the installation package the help desk hands out
//   FILES=1                          how many FILE lines follow
//   FILE=fbtarn_4.0.0.5_amd64.deb     one per file of the installation
//
// Update information file: "Upgrade.inf" in the program folder, an INI file (CP949, CR LF) with
// the section of the application code: Version, Package, Files, Installed, Checked (yyyymmdd).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace upgrade {

struct VersionDocument {
  QString version;
  QString package;
  int declaredFiles = -1;  // FILES; -1 when missing or not a number
  QStringList files;

  // FILES names exactly the FILE lines given.
  bool filesMatch() const { return declaredFiles == files.size(); }
};

// Nothing when the text is not CP949 or VERSION or PACKAGE is missing or malformed.
std::optional<VersionDocument> parseVersionDocument(const QByteArray& bytes);

// Compares dotted version numbers ("4.0.0.10" > "4.0.0.9"; missing parts count 0): <0, 0, >0.
int compareVersions(const QString& a, const QString& b);
// Dotted decimal numbers only ("4.0.0.5").
bool isVersion(const QString& text);

inline const QString kUpdateInfoFile = QStringLiteral("Upgrade.inf");

struct UpdateInfo {
  QString version;    // the version to install
  QString package;    // its installation package
  QStringList files;
  QString installed;  // the version installed when the check ran
  QString checked;    // yyyymmdd
};

// Writes the file (atomically); false when it cannot be written.
bool writeUpdateInfo(const QString& programFolder, const QString& appCode, const UpdateInfo& info);
// Nothing when the file or its section is missing or names no version.
std::optional<UpdateInfo> readUpdateInfo(const QString& programFolder, const QString& appCode);

}  // namespace upgrade
