/*
 * Reads and edits an INI-style settings file while keeping each line's bytes as read, so untouched
 * lines, comments and blanks are written back unchanged. Reads and edits go through
 * reloadIfChanged, which rereads the file only when its existence, time stamp or size changed.
 * Lookups take the first matching section, then the first matching key inside it, both without
 * case. Writes edit lines_, save the whole file through QSaveFile and restore the earlier lines
 * when saving fails, leaving the reason in lastError_.
 */
#include "common/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "common/Cp949.h"

// Lines are kept as bytes. Matching decodes only the section and key names: '[', ']', '=' and
// ';' never occur as the second byte of a CP949 character, so splitting the raw bytes at them is
// safe even for values that are not text at all (the scrambled password).

namespace {

QByteArray trimmedBytes(const QByteArray& b) { return b.trimmed(); }

bool isSectionLine(const QByteArray& raw) { return trimmedBytes(raw).startsWith('['); }

// The name is the text between the leading '[' and the first ']'; a line with no ']' gives an
// empty name.
QString sectionName(const QByteArray& raw) {
  const QByteArray t = trimmedBytes(raw);
  const qsizetype close = t.indexOf(']');
  if (!t.startsWith('[') || close < 1) return QString();
  return cp949::decodeLossy(t.mid(1, close - 1)).trimmed();
}

bool isComment(const QByteArray& raw) {
  const QByteArray t = trimmedBytes(raw);
  return t.startsWith(';') || t.startsWith('#');
}

// The key is everything before the first '=', so a value may itself contain '='.
QString keyName(const QByteArray& raw) {
  const qsizetype eq = raw.indexOf('=');
  return eq < 0 ? QString() : cp949::decodeLossy(raw.left(eq)).trimmed();
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

void IniFile::reloadIfChanged() const {
  const QFileInfo info(path_);
  const bool exists = info.exists();
  // Nothing to reload when the file is still missing, or still present with the time stamp and
  // size of the last load or save.
  if (exists == loadedExists_ && (!exists || (info.lastModified() == loadedStamp_ && info.size() == loadedSize_)))
    return;
  lines_.clear();
  readError_.clear();
  loadedExists_ = exists;
  loadedStamp_ = exists ? info.lastModified() : QDateTime();
  loadedSize_ = exists ? info.size() : -1;
  if (!exists) return;
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) {
    readError_ = QStringLiteral("설정 파일 \"%1\"을 읽을 수 없습니다.").arg(path_);
    return;
  }
  // Splitting on '\n' and chopping a '\r' reads both LF and CRLF files; the empty piece after a
  // final line end is dropped so it does not become a blank line.
  QList<QByteArray> rows = file.readAll().split('\n');
  if (!rows.isEmpty() && rows.back().isEmpty()) rows.removeLast();
  for (QByteArray row : rows) {
    if (row.endsWith('\r')) row.chop(1);
    lines_.push_back(Line{row});
  }
}

int IniFile::findSection(const QString& section) const {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (isSectionLine(lines_[i].raw) && sectionName(lines_[i].raw).compare(section, Qt::CaseInsensitive) == 0)
      return static_cast<int>(i);
  return -1;
}

int IniFile::sectionEnd(int sectionLine) const {
  // A section runs up to the next section line or the end of the file; the result is one past its
  // last line.
  int i = sectionLine + 1;
  while (i < static_cast<int>(lines_.size()) && !isSectionLine(lines_[i].raw)) ++i;
  return i;
}

int IniFile::findKey(int sectionLine, const QString& key) const {
  const int end = sectionEnd(sectionLine);
  for (int i = sectionLine + 1; i < end; ++i) {
    const QByteArray& raw = lines_[i].raw;
    // Comment lines and lines without '=' are never keys, even when they start with the key's
    // name.
    if (isComment(raw) || !raw.contains('=')) continue;
    if (keyName(raw).compare(key, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

std::optional<QByteArray> IniFile::readRaw(const QString& section, const QString& key) const {
  reloadIfChanged();
  const int s = findSection(section);
  if (s < 0) return std::nullopt;
  const int k = findKey(s, key);
  if (k < 0) return std::nullopt;
  const QByteArray& raw = lines_[k].raw;
  return raw.mid(raw.indexOf('=') + 1);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
  const auto raw = readRaw(section, key);
  if (!raw) return defaultValue;
  return cp949::decodeLossy(raw->trimmed());
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
  const QString v = readString(section, key);
  bool ok = false;
  int n = 0;
  // "0x1F" and "$1F" both read as 31; an unparsable value, or a missing key read as an empty
  // string, gives the default.
  if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) n = v.mid(2).toInt(&ok, 16);
  else if (v.startsWith(u'$')) n = v.mid(1).toInt(&ok, 16);
  else n = v.toInt(&ok);
  return ok ? n : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
  return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::valueExists(const QString& section, const QString& key) const { return readRaw(section, key).has_value(); }

QStringList IniFile::sections() const {
  reloadIfChanged();
  QStringList out;
  for (const Line& l : lines_)
    if (isSectionLine(l.raw)) out << sectionName(l.raw);
  return out;
}

QStringList IniFile::keys(const QString& section) const {
  reloadIfChanged();
  QStringList out;
  const int s = findSection(section);
  if (s < 0) return out;
  const int end = sectionEnd(s);
  for (int i = s + 1; i < end; ++i)
    if (!isComment(lines_[i].raw) && lines_[i].raw.contains('=')) out << keyName(lines_[i].raw);
  return out;
}

bool IniFile::writeLine(const QString& section, const QString& key, const QByteArray& line) {
  reloadIfChanged();
  if (!readError_.isEmpty()) {
    // Never replace a file we could not read: it may hold the user's values.
    lastError_ = readError_;
    return false;
  }
  // Encoded before any edit, so a section name CP949 cannot hold leaves the lines untouched.
  const auto header = cp949::encode(u'[' + section + u']');
  if (!header) {
    lastError_ = cp949::unencodableMessage(section);
    return false;
  }
  const std::vector<Line> before = lines_;
  const int s = findSection(section);
  if (s < 0) {
    // A new section goes at the end, after a blank separator unless the file already ends in a
    // blank line.
    if (!lines_.empty() && !lines_.back().raw.trimmed().isEmpty()) lines_.push_back(Line{});
    lines_.push_back(Line{*header});
    lines_.push_back(Line{line});
  } else if (const int k = findKey(s, key); k >= 0) {
    // The whole line is replaced, so the key takes the spelling of this write.
    lines_[k].raw = line;
  } else {
    // After the section's last non-blank line, so a blank separator stays where it was.
    int at = sectionEnd(s);
    while (at - 1 > s && lines_[at - 1].raw.trimmed().isEmpty()) --at;
    // With the header at 0, a key at 1, a blank at 2 and the next section at 3, sectionEnd is 3,
    // the walk back stops at 2, and the new key goes in at 2, ahead of the blank.
    lines_.insert(lines_.begin() + at, Line{line});
  }
  if (!save()) {
    // The snapshot puts lines_ back so memory still matches the file on disk.
    lines_ = before;
    return false;
  }
  return true;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
  lastError_.clear();
  const QString text = key + u'=' + value;
  // A line break in the value would split the entry when the file is read back.
  if (value.contains(u'\r') || value.contains(u'\n') || value.contains(QChar(0))) {
    lastError_ = QStringLiteral("설정 값에 줄바꿈 문자를 넣을 수 없습니다.");
    return false;
  }
  const auto bytes = cp949::encode(text);
  if (!bytes) {
    lastError_ = cp949::unencodableMessage(text);
    return false;
  }
  return writeLine(section, key, *bytes);
}

bool IniFile::writeRaw(const QString& section, const QString& key, const QByteArray& value) {
  lastError_.clear();
  if (value.contains('\r') || value.contains('\n') || value.contains('\0')) {
    lastError_ = QStringLiteral("설정 값에 줄바꿈 문자를 넣을 수 없습니다.");
    return false;
  }
  const auto name = cp949::encode(key);
  if (!name) {
    lastError_ = cp949::unencodableMessage(key);
    return false;
  }
  // Only the key is encoded; the value bytes go in as given, so values that are not CP949 text can
  // be stored.
  return writeLine(section, key, *name + '=' + value);
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value) {
  return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value) {
  return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::deleteKey(const QString& section, const QString& key) {
  lastError_.clear();
  reloadIfChanged();
  const int s = findSection(section);
  // A missing section or key counts as already deleted.
  if (s < 0) return true;
  const int k = findKey(s, key);
  if (k < 0) return true;
  const std::vector<Line> before = lines_;
  lines_.erase(lines_.begin() + k);
  if (!save()) {
    lines_ = before;
    return false;
  }
  return true;
}

bool IniFile::deleteSection(const QString& section) {
  lastError_.clear();
  reloadIfChanged();
  const int s = findSection(section);
  if (s < 0) return true;
  if (!readError_.isEmpty()) {
    lastError_ = readError_;
    return false;
  }
  const std::vector<Line> before = lines_;
  lines_.erase(lines_.begin() + s, lines_.begin() + sectionEnd(s));
  // The blank line that separated it from the section before goes with it.
  if (s > 0 && s == static_cast<int>(lines_.size()) && lines_[s - 1].raw.trimmed().isEmpty()) lines_.pop_back();
  if (!save()) {
    lines_ = before;
    return false;
  }
  return true;
}

std::vector<int> IniFile::undecodableLines() const {
  reloadIfChanged();
  std::vector<int> out;
  for (size_t i = 0; i < lines_.size(); ++i)
    if (!cp949::decode(lines_[i].raw)) out.push_back(static_cast<int>(i) + 1);
  return out;
}

bool IniFile::save() {
  QByteArray all;
  for (const Line& l : lines_) {
    all += l.raw;
    all += "\r\n";
  }
  // The folder is created first, so the first save into a new settings folder can succeed.
  QDir().mkpath(QFileInfo(path_).absolutePath());
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly) || file.write(all) != all.size() || !file.commit()) {
    lastError_ = QStringLiteral("설정 파일 \"%1\"에 쓸 수 없습니다. (%2)").arg(path_, file.errorString());
    return false;
  }
  const QFileInfo saved(path_);
  // Recording the saved file's time stamp and size keeps the next reloadIfChanged from rereading
  // this write.
  loadedExists_ = true;
  loadedStamp_ = saved.lastModified();
  loadedSize_ = saved.size();
  return true;
}
