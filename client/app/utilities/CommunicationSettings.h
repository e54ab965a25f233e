#pragma once
// "통신 환경 설정": the library's user environment dialog, then the terminal program's settings
// file Pelto/Pelto.ini (modem port and speed, login ID and the library password in clear) from
// the library settings as they stand afterwards.

#include <QString>

struct AppContext;
class TesselApi;
struct TEdiConfig;

// The menu entry: the library linked into the client.
bool runCommunicationSettings(AppContext& context);

// True when EnvSetup reported success and Pelto.ini was written. Nothing is written when the
// dialog was cancelled or the library settings cannot be read afterwards.
bool communicationSettings(AppContext& context, TesselApi& library);

// Writes the four values of Pelto.ini; false when the file cannot be written.
bool writePeltoSettings(const QString& iniPath, const TEdiConfig& config);
