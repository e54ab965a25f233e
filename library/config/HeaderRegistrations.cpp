/*
 * Reads and rewrites the HEADERINFO registrations as COUNT plus FILENAMEn, DOCNAMEn, RECEIVERn and
 * TYPEn keys, with n counting from 0.
 */
#include "library/config/HeaderRegistrations.h"

#include "library/config/TesselApp.h"

namespace tessel {

int headerRegistrationCount(const TesselApp& app) { return std::max(0, app.readInt(kHeaderInfo, QStringLiteral("COUNT"), 0)); }

std::vector<HeaderRegistration> readHeaderRegistrations(const TesselApp& app) {
  std::vector<HeaderRegistration> out;
  // A negative COUNT reads as 0, and the loop never reads more than 100000 entries.
  const int count = std::min(headerRegistrationCount(app), 100000);
  for (int i = 0; i < count; ++i) {
    const QString n = QString::number(i);
    HeaderRegistration r;
    // The padding that writing adds is trimmed off here; receivers are kept as stored.
    r.fileName = app.readString(kHeaderInfo, QStringLiteral("FILENAME") + n).trimmed();
    r.docName = app.readString(kHeaderInfo, QStringLiteral("DOCNAME") + n).trimmed();
    r.receivers = app.readString(kHeaderInfo, QStringLiteral("RECEIVER") + n);
    r.binary = app.readInt(kHeaderInfo, QStringLiteral("TYPE") + n, 0) != 0;
    out.push_back(r);
  }
  return out;
}

bool writeHeaderRegistrations(TesselApp& app, const std::vector<HeaderRegistration>& registrations) {
  return app.update([&](TesselApp::Writer& w) {
    // The whole section is removed first, so keys left from a longer earlier list do not survive
    // past the new COUNT.
    w.removeSection(kHeaderInfo);
    w.integer(kHeaderInfo, QStringLiteral("COUNT"), static_cast<int>(registrations.size()));
    for (std::size_t i = 0; i < registrations.size(); ++i) {
      const HeaderRegistration& r = registrations[i];
      const QString n = QString::number(i);
      // Example: "AB.TXT" is stored as "AB.TXT" plus six spaces, and a 7-character doc name is cut
      // to its first 5.
      w.string(kHeaderInfo, QStringLiteral("FILENAME") + n, r.fileName.left(12).leftJustified(12, u' '));
      w.string(kHeaderInfo, QStringLiteral("DOCNAME") + n, r.docName.left(5).leftJustified(5, u' '));
      w.string(kHeaderInfo, QStringLiteral("RECEIVER") + n, r.receivers);
      w.integer(kHeaderInfo, QStringLiteral("TYPE") + n, r.binary ? 1 : 0);
    }
  });
}

}  // namespace tessel
