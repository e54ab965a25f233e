#pragma once
// An INI file in CP949 with CR LF line ends. Sections and keys are matched without regard to
// case; every line the program does not change (comments, unknown keys, even lines that are not
// valid CP949) is written back byte for byte. The file is created on the first write, and every
// write replaces it atomically, so a failed write leaves the old file as it was.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class IniFile {
 public:
  explicit IniFile(QString path);

  const QString& path() const { return path_; }

  QString readString(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
  int readInteger(const QString& section, const QString& key, int defaultValue) const;
  // "1" and "0" (any other number: non-zero is true); a missing or unreadable value gives the default.
  bool readBool(const QString& section, const QString& key, bool defaultValue) const;
  bool valueExists(const QString& section, const QString& key) const;
  QStringList sections() const;
  QStringList keys(const QString& section) const;

  // Each write saves the file at once. False when the value cannot be held in CP949 or the file
  // cannot be written; lastError() then says why and the file is unchanged.
  bool writeString(const QString& section, const QString& key, const QString& value);
  bool writeInteger(const QString& section, const QString& key, int value);
  bool writeBool(const QString& section, const QString& key, bool value);
  // The value's bytes exactly as stored (no decoding, no trimming), for scrambled values.
  std::optional<QByteArray> readRaw(const QString& section, const QString& key) const;
  // Stores bytes as they are; false when they hold CR, LF or NUL (they would break the line).
  bool writeRaw(const QString& section, const QString& key, const QByteArray& value);
  bool deleteKey(const QString& section, const QString& key);
  // The section with every line in it; true when it is gone (or was never there).
  bool deleteSection(const QString& section);

  QString lastError() const { return lastError_; }
  // Lines that are not valid CP949 (1-based line numbers); they are kept but never matched.
  std::vector<int> undecodableLines() const;

 private:
  struct Line {
    QByteArray raw;  // the bytes as stored, without the line end
  };

  void reloadIfChanged() const;
  bool save();
  bool writeLine(const QString& section, const QString& key, const QByteArray& line);
  // Index of the section header line, or -1.
  int findSection(const QString& section) const;
  // Index of the key line inside the section starting at `sectionLine`, or -1.
  int findKey(int sectionLine, const QString& key) const;
  int sectionEnd(int sectionLine) const;

  QString path_;
  mutable std::vector<Line> lines_;
  mutable QDateTime loadedStamp_;
  mutable qint64 loadedSize_ = -1;
  mutable bool loadedExists_ = false;
  mutable QString readError_;
  QString lastError_;
};
