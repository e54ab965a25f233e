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

// ConnectPPP and DisconnectPPP, for the phonebook entry `phonebookIndex` names (negative: COMM
// PPP-SCRIPT). Both pass the common entry; without dial-up networking they say so and return -666.
// Messages also go to the session log.
// ConnectPPP: incomplete PPP settings give their message and -777; the dial (a link already up
// is used as it is) gives 1 with "PPP서버에 연결이 성공되었습니다.", or -888 with the last dial-up
// error text. The link stays up for the sessions of this process after it.
int connectPpp(const QString& key, int phonebookIndex, const Environment& env = {});
// DisconnectPPP: 1 with "PPP접속이 단절되었습니다." after hanging up the entry's link and deleting
// the entry from its phonebook; "연결된 PPP접속이 없습니다." with 0 when no link is up, with -888
// when the link up is another entry's (it stays up).
int disconnectPpp(const QString& key, int phonebookIndex, const Environment& env = {});

}  // namespace tessel::api
