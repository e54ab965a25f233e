/*
 * Keeps a registry store in memory as an ordered list of keys, each holding named values, and
 * converts it to and from a line-based text form. Key paths are normalised before every lookup,
 * and both paths and value names compare case-insensitively. serialise writes a bracketed header
 * per key and one quoted name=value line per entry, using escape; parse reads that text back line
 * by line with unquote and reports the first line it cannot read. Lookups return pointers into the
 * vectors, which stay valid only until those vectors grow or shrink.
 */
#include "platform/registry/RegistryFile.h"

namespace {

// Backslash, quote, CR and LF get two-character escapes. Other control characters and DEL become
// \x plus two lowercase hex digits, so a tab gives \x09. unquote reverses exactly this set.
QString escape(const QString& s) {
  QString out;
  out.reserve(s.size() + 2);
  for (QChar c : s) {
    switch (c.unicode()) {
      case '\\': out += QStringLiteral("\\\\"); break;
      case '"': out += QStringLiteral("\\\""); break;
      case '\r': out += QStringLiteral("\\r"); break;
      case '\n': out += QStringLiteral("\\n"); break;
      default:
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
          out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
          out += c;
    }
  }
  return out;
}

// Reads a quoted string starting at `pos` (the opening quote); advances past the closing quote.
std::optional<QString> unquote(const QString& line, int& pos) {
  // Fails unless pos is on an opening quote. On success pos ends one past the closing quote, where
  // parse expects '=' or the end of the text.
  if (pos >= line.size() || line[pos] != u'"') return std::nullopt;
  QString out;
  ++pos;
  while (pos < line.size()) {
    const QChar c = line[pos++];
    if (c == u'"') return out;
    if (c != u'\\') {
      out += c;
      continue;
    }
    // A backslash as the last character leaves its escape incomplete.
    if (pos >= line.size()) return std::nullopt;
    const QChar e = line[pos++];
    if (e == u'\\') out += u'\\';
    else if (e == u'"') out += u'"';
    else if (e == u'r') out += u'\r';
    else if (e == u'n') out += u'\n';
    else if (e == u'x' && pos + 2 <= line.size()) {
      bool ok = false;
      const uint code = line.mid(pos, 2).toUInt(&ok, 16);
      if (!ok) return std::nullopt;
      out += QChar(static_cast<char16_t>(code));
      pos += 2;
    } else return std::nullopt;
  }
  // Reaching the end without a closing quote is a failure.
  return std::nullopt;
}

}  // namespace

// Returns the first name that matches ignoring case. setValue and parse only append a name this
// did not find, so that match is the only one.
RegEntry* RegKey::find(const QString& name) {
  for (RegEntry& e : values)
    if (e.name.compare(name, Qt::CaseInsensitive) == 0) return &e;
  return nullptr;
}

const RegEntry* RegKey::find(const QString& name) const { return const_cast<RegKey*>(this)->find(name); }

// Slashes become backslashes, then runs of separators collapse and outer ones go, so
// "/Software//App\" becomes "Software\App". The loop is needed because one replace pass turns
// three backslashes into two. Case is kept.
QString RegistryData::normaliseKey(const QString& key) {
  QString k = key;
  k.replace(u'/', u'\\');
  while (k.contains(QStringLiteral("\\\\"))) k.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
  while (k.startsWith(u'\\')) k.remove(0, 1);
  while (k.endsWith(u'\\')) k.chop(1);
  return k;
}

RegKey* RegistryData::findKey(const QString& key) {
  const QString k = normaliseKey(key);
  for (RegKey& r : keys)
    if (r.path.compare(k, Qt::CaseInsensitive) == 0) return &r;
  return nullptr;
}

const RegKey* RegistryData::findKey(const QString& key) const { return const_cast<RegistryData*>(this)->findKey(key); }

// An existing key is returned whatever its case; otherwise one is appended in creation order. A
// later append can reallocate the vector and invalidate the reference returned here.
RegKey& RegistryData::createKey(const QString& key) {
  if (RegKey* r = findKey(key)) return *r;
  keys.push_back(RegKey{normaliseKey(key), {}});
  return keys.back();
}

// The empty path is the root and always exists. After creating A\B\C, keyExists("A\B") is true
// even though A\B was never created. The trailing separator in prefix stops "A\Bx" counting as
// below "A\B".
bool RegistryData::keyExists(const QString& key) const {
  const QString k = normaliseKey(key);
  if (k.isEmpty()) return true;
  const QString prefix = k + u'\\';
  for (const RegKey& r : keys)
    if (r.path.compare(k, Qt::CaseInsensitive) == 0 || r.path.startsWith(prefix, Qt::CaseInsensitive)) return true;
  return false;
}

// An existing value of the same name is replaced in place, keeping its first spelling and
// position.
void RegistryData::setValue(const QString& key, const QString& name, const RegValue& value) {
  RegKey& r = createKey(key);
  if (RegEntry* e = r.find(name)) e->value = value;
  else r.values.push_back(RegEntry{name, value});
}

// The key stays even when its last value goes.
bool RegistryData::deleteValue(const QString& key, const QString& name) {
  RegKey* r = findKey(key);
  if (!r) return false;
  for (auto it = r->values.begin(); it != r->values.end(); ++it) {
    if (it->name.compare(name, Qt::CaseInsensitive) == 0) {
      r->values.erase(it);
      return true;
    }
  }
  return false;
}

bool RegistryData::deleteKey(const QString& key) {
  const QString k = normaliseKey(key);
  const QString prefix = k + u'\\';
  const auto before = keys.size();
  std::erase_if(keys, [&](const RegKey& r) {
    return r.path.compare(k, Qt::CaseInsensitive) == 0 || r.path.startsWith(prefix, Qt::CaseInsensitive);
  });
  return keys.size() != before;
}

// Returns the first path component below key, once per name ignoring case, in the order first met.
// For example, stored A\B, A\B\C and A\D give B, D. With an empty key every stored path
// contributes its first component.
QStringList RegistryData::subKeys(const QString& key) const {
  const QString k = normaliseKey(key);
  const QString prefix = k.isEmpty() ? QString() : k + u'\\';
  QStringList out;
  for (const RegKey& r : keys) {
    if (!prefix.isEmpty() && !r.path.startsWith(prefix, Qt::CaseInsensitive)) continue;
    const QString rest = r.path.mid(prefix.size());
    if (rest.isEmpty()) continue;
    const QString child = rest.section(u'\\', 0, 0);
    bool seen = false;
    for (const QString& s : out)
      if (s.compare(child, Qt::CaseInsensitive) == 0) seen = true;
    if (!seen) out << child;
  }
  return out;
}

QByteArray RegistryData::serialise() const {
  QString out = QStringLiteral("; FbTarn registry store (UTF-8). Edit with fbtarn-cli reg.\n");
  for (const RegKey& r : keys) {
    out += QStringLiteral("\n[%1]\n").arg(r.path);
    for (const RegEntry& e : r.values) {
      out += u'"' + escape(e.name) + QStringLiteral("\"=");
      switch (e.value.type) {
        case RegValue::Type::String: out += u'"' + escape(e.value.text) + u'"'; break;
        case RegValue::Type::Integer:
          // Always eight lowercase hex digits, so 255 becomes dword:000000ff. parse requires
          // exactly eight.
          out += QStringLiteral("dword:%1").arg(e.value.integer, 8, 16, QLatin1Char('0'));
          break;
        case RegValue::Type::Binary: {
          QStringList hex;
          // The cast to unsigned char makes bytes above 0x7F print as two digits. An empty array
          // writes a bare "hex:".
          for (char b : e.value.bytes) hex << QStringLiteral("%1").arg(static_cast<unsigned char>(b), 2, 16, QLatin1Char('0'));
          out += QStringLiteral("hex:") + hex.join(u',');
          break;
        }
      }
      out += u'\n';
    }
  }
  return out.toUtf8();
}

std::optional<RegistryData> RegistryData::parse(const QByteArray& text, QString* problem) {
  RegistryData data;
  const QString all = QString::fromUtf8(text);
  // fromUtf8 puts U+FFFD in place of invalid bytes. The text is refused only when such a character
  // appears but its encoded form was not in the input.
  if (all.contains(QChar(QChar::ReplacementCharacter)) && !text.contains("\xEF\xBF\xBD")) {
    if (problem) *problem = QStringLiteral("not UTF-8");
    return std::nullopt;
  }
  const QStringList lines = all.split(u'\n');
  qsizetype current = -1;  // index: createKey may move the keys
  for (qsizetype n = 0; n < lines.size(); ++n) {
    QString line = lines[n];
    // Lines are split on LF alone, so a CRLF line keeps its CR until here.
    if (line.endsWith(u'\r')) line.chop(1);
    const QString t = line.trimmed();
    auto fail = [&](const QString& why) {
      if (problem) *problem = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
      return std::nullopt;
    };
    if (t.isEmpty() || t.startsWith(u';')) continue;
    if (t.startsWith(u'[')) {
      // A key of nothing but separators would be written back as "[]", which no reading takes.
      if (!t.endsWith(u']') || normaliseKey(t.mid(1, t.size() - 2)).isEmpty()) return fail(QStringLiteral("bad key line"));
      // The pointer difference gives the index. A repeated header, in any case, resumes the
      // existing key.
      current = &data.createKey(t.mid(1, t.size() - 2)) - data.keys.data();
      continue;
    }
    if (current < 0) return fail(QStringLiteral("value outside a key"));
    int pos = 0;
    auto name = unquote(t, pos);
    // '=' must follow the closing quote directly, with no spaces.
    if (!name || pos >= t.size() || t[pos] != u'=') return fail(QStringLiteral("bad value name"));
    ++pos;
    const QString rest = t.mid(pos);
    RegValue value;
    if (rest.startsWith(u'"')) {
      int p = 0;
      auto s = unquote(rest, p);
      if (!s || p != rest.size()) return fail(QStringLiteral("bad string"));
      value = RegValue::string(*s);
    } else if (rest.startsWith(QLatin1String("dword:"))) {
      bool ok = false;
      const QString hex = rest.mid(6);
      const quint32 v = hex.toUInt(&ok, 16);
      // The length check makes only the serialised form valid, so dword:ff is refused.
      if (!ok || hex.size() != 8) return fail(QStringLiteral("bad dword"));
      value = RegValue::number(v);
    } else if (rest.startsWith(QLatin1String("hex:"))) {
      QByteArray bytes;
      const QString list = rest.mid(4);
      // An empty list is a zero-length value. Otherwise every item must be two hex digits, so
      // "hex:d3,,0e" fails.
      if (!list.isEmpty()) {
        for (const QString& h : list.split(u',')) {
          bool ok = false;
          const uint b = h.toUInt(&ok, 16);
          if (!ok || h.size() != 2) return fail(QStringLiteral("bad hex"));
          bytes.append(static_cast<char>(b));
        }
      }
      value = RegValue::binary(bytes);
    } else {
      return fail(QStringLiteral("unknown value type"));
    }
    // The key is reached by index because later headers may have reallocated the vector. A
    // duplicate name keeps its last value.
    RegKey& key = data.keys[static_cast<size_t>(current)];
    if (RegEntry* e = key.find(*name)) e->value = value;
    else key.values.push_back(RegEntry{*name, value});
  }
  return data;
}
