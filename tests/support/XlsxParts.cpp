/*
 * Reads parts of a written .xlsx package through libzip so tests can check how cells and columns
 * were stored, and builds zip archives of chosen parts for reading tests. part() is the one
 * reader: the other lookups parse the text it returns with QXmlStreamReader. describeCell first
 * turns styles.xml into position-indexed lists of fonts, fills and cell formats, then finds the
 * cell in the first sheet and joins the parts its style sets. columnWidth scans the same sheet's
 * column ranges, and writeZip works alone, writing a name-to-bytes map as a new archive.
 */
#include "tests/support/XlsxParts.h"

#include <zip.h>

#include <QFile>
#include <cmath>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace testxlsx {

QString part(const QString& xlsx, const QString& name) {
  int error = 0;
  zip_t* z = zip_open(QFile::encodeName(xlsx).constData(), ZIP_RDONLY, &error);
  if (!z) return {};
  QByteArray bytes;
  // A missing entry leaves bytes empty, so the caller gets an empty string, the same as for an
  // archive that does not open.
  if (zip_file_t* f = zip_fopen(z, name.toUtf8().constData(), 0)) {
    char buffer[65536];
    zip_int64_t n;
    while ((n = zip_fread(f, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<int>(n));
    zip_fclose(f);
  }
  // The archive was opened read-only, so it is closed without writing anything back.
  zip_discard(z);
  return QString::fromUtf8(bytes);
}

namespace {

// One entry of cellXfs: positions in the number format map and the font and fill lists, plus two
// alignment flags read from its alignment child.
struct Style {
  int numFmt = 0, font = 0, fill = 0;
  bool wrap = false, top = false;
};

QString sheetPart(const QString& xlsx) {
  QString sheet = part(xlsx, "xl/worksheets/sheet1.xml");
  return sheet;
}

// Letters count in base 26 with 'A' as 1: "A" gives 1, "AB" gives 1 * 26 + 2 = 28, matching the
// min and max of a col element.
int columnNumber(const QString& letters) {
  int n = 0;
  for (QChar c : letters) n = n * 26 + (c.unicode() - 'A' + 1);
  return n;
}

}  // namespace

QString describeCell(const QString& xlsx, const QString& reference) {
  QStringList fonts, fills;
  // Format 0 maps to an empty code so the general format adds no "format=" part; ids with no
  // numFmt entry give an empty string through value() as well.
  QHash<int, QString> formats{{0, QString()}};
  QList<Style> styles;
  QXmlStreamReader st(part(xlsx, "xl/styles.xml"));
  // Names the open list among fonts, fills and cellXfs, so a color or b element is only taken for
  // a font inside fonts. It is cleared at that list's end tag.
  QString section;
  while (!st.atEnd()) {
    st.readNext();
    if (st.isEndElement() && (st.name() == u"fonts" || st.name() == u"fills" || st.name() == u"cellXfs")) section.clear();
    if (!st.isStartElement()) continue;
    const auto a = st.attributes();
    if (st.name() == u"fonts" || st.name() == u"fills" || st.name() == u"cellXfs") section = st.name().toString();
    else if (st.name() == u"numFmt") formats.insert(a.value("numFmtId").toInt(), a.value("formatCode").toString());
    else if (section == "fonts" && st.name() == u"font") fonts << QString();
    else if (section == "fonts" && st.name() == u"b") fonts.back() += " bold";
    else if (section == "fonts" && st.name() == u"sz") fonts.back() += " size=" + a.value("val").toString();
    else if (section == "fonts" && st.name() == u"color" && a.hasAttribute("rgb")) fonts.back() += " colour=" + a.value("rgb").toString();
    else if (section == "fills" && st.name() == u"fill") fills << QString();
    else if (section == "fills" && st.name() == u"fgColor" && a.hasAttribute("rgb")) fills.back() = " fill=" + a.value("rgb").toString();
    else if (section == "cellXfs" && st.name() == u"xf")
      styles << Style{a.value("numFmtId").toInt(), a.value("fontId").toInt(), a.value("fillId").toInt()};
    else if (section == "cellXfs" && st.name() == u"alignment") {
      // alignment is a child of the xf just read, so it sets the flags of the last Style added.
      styles.back().wrap = a.value("wrapText") == u"1";
      styles.back().top = a.value("vertical") == u"top";
    }
  }
  QXmlStreamReader sh(sheetPart(xlsx));
  while (!sh.atEnd()) {
    sh.readNext();
    // Skips every element except the c element whose r attribute equals the reference, such as
    // "B3".
    if (!sh.isStartElement() || sh.name() != u"c" || sh.attributes().value("r") != reference) continue;
    const auto a = sh.attributes();
    QString out = "type=" + (a.hasAttribute("t") ? a.value("t").toString() : QString("n"));
    // A cell without s reads as 0, the first style; a position past the list yields a default
    // Style with everything off.
    const Style s = styles.value(a.value("s").toInt());
    // The standard font (Calibri 11 of the default style) is not described.
    QString font = fonts.value(s.font);
    // Only the size text is removed, so " bold size=11" becomes " bold", while " size=8" stays.
    font.remove(" size=11");
    out += font + fills.value(s.fill);
    if (!formats.value(s.numFmt).isEmpty()) out += " format=" + formats.value(s.numFmt);
    if (s.wrap) out += " wrap";
    if (s.top) out += " top";
    // The token right after the c start tag: an end tag there means the cell holds no value, so
    // the type is reported as "none".
    sh.readNext();
    if (sh.isEndElement()) out.replace(QRegularExpression("^type=\\w+"), "type=none");
    return out;
  }
  return {};
}

double columnWidth(const QString& xlsx, const QString& column) {
  const int n = columnNumber(column);
  QXmlStreamReader sh(sheetPart(xlsx));
  while (!sh.atEnd()) {
    sh.readNext();
    if (!sh.isStartElement() || sh.name() != u"col") continue;
    // Worked case: a stored width of 12.4209 gives (12.4209 - 0.7109375) * 100 = 1170.996, rounded
    // to 1171, so 11.71.
    const auto a = sh.attributes();
    // Stored with the cell margin the program adds (five pixels of a seven-pixel digit).
    if (a.value("min").toInt() <= n && n <= a.value("max").toInt())
      return std::round((a.value("width").toDouble() - 0.7109375) * 100) / 100;
  }
  // No col range covers the column.
  return -1;
}

bool writeZip(const QString& path, const QMap<QString, QByteArray>& parts) {
  int error = 0;
  // ZIP_TRUNCATE drops whatever an existing file at path held.
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) return false;
  for (auto it = parts.begin(); it != parts.end(); ++it) {
    // With a zero free flag the source uses the map's bytes without taking them, so parts must
    // stay alive until zip_close, where libzip reads them.
    zip_source_t* s = zip_source_buffer(z, it.value().constData(), static_cast<zip_uint64_t>(it.value().size()), 0);
    // A source that failed to be added still belongs to the caller, hence the free before the
    // archive is abandoned.
    if (!s || zip_file_add(z, it.key().toUtf8().constData(), s, ZIP_FL_OVERWRITE) < 0) {
      zip_source_free(s);
      zip_discard(z);
      return false;
    }
  }
  // Nothing reaches the disk until zip_close, so its result decides whether the archive was
  // written.
  return zip_close(z) == 0;
}

}  // namespace testxlsx
