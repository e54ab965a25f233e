#pragma once
// The configuration exports as C++ functions: the C entry points of Tessel32.h call these with
// the default environment; tests call them with their own.

#include <QByteArray>
#include <QString>

#include "library/api/ExportCall.h"

namespace tessel::api {

int envSetup(const QString& key, const Environment& env = {});
int commSetup(const QString& key, const Environment& env = {});
int information(const QString& key, const Environment& env = {});
int logDisplay(const QString& key, const Environment& env = {});
// `out` receives "ID;인터넷;V2.1.1.4,2114" (CP949).
int getRegInfo(const QString& key, QByteArray* out, const Environment& env = {});
// `out` receives the result folder.
int registryUpdate(const QString& key, QString* out, const Environment& env = {});
int resultView(const QString& key, bool delivery, const Environment& env = {});

// ConnectPPP and DisconnectPPP: the common entry; without dial-up networking its message and
// -666, likewise when the PPP settings are incomplete. ConnectPPP dials the chosen entry (a link
// already up is kept): 1 with "PPP서버에 연결이 성공되었습니다.", else the dial's code (-2033, -2091)
// with its text. DisconnectPPP: 1 with "PPP접속이 단절되었습니다."; "연결된 PPP접속이 없습니다." with 0
// when no link is up, with -888 when the link up is another entry's.
int connectPpp(const QString& key, bool connect, const Environment& env = {});

}  // namespace tessel::api
