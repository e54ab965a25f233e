#pragma once
// Header registrations (HEADERINFO): which envelope header the send preparation puts in front of
// a send-folder file that has none.

#include <QString>
#include <vector>

namespace tessel {

class TesselApp;

struct HeaderRegistration {
  QString fileName;   // FILENAME%d without its padding
  bool binary = false;  // TYPE%d
  QString docName;    // DOCNAME%d without its padding
  QString receivers;  // RECEIVER%d: 7-character IDs, each followed by ';'
};

std::vector<HeaderRegistration> readHeaderRegistrations(const TesselApp& app);
// Rewrites HEADERINFO: COUNT and the four values per registration, FILENAME padded to 12
// characters and DOCNAME to 5.
bool writeHeaderRegistrations(TesselApp& app, const std::vector<HeaderRegistration>& registrations);
int headerRegistrationCount(const TesselApp& app);

}  // namespace tessel
