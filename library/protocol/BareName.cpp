#include "library/protocol/BareName.h"

namespace protocol {

QString bareFileName(const QString& announced, const QString& fallback) {
  QString name = announced;
  const qsizetype nul = name.indexOf(QChar(u'\0'));
  if (nul >= 0) name.truncate(nul);
  const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
  if (slash >= 0) name = name.mid(slash + 1);
  for (QChar& c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = u'_';
  name = name.trimmed();
  // Long enough for any document name, short enough for every file system.
  if (name.size() > 100) name.truncate(100);
  if (name.isEmpty() || name == u"." || name == u"..") return fallback;
  return name;
}

}  // namespace protocol
