#pragma once
// The session exports as C++ functions: the C entry points of Tessel32.h call these with the
// default environment; tests call them with their own. Each runs the common entry, then one
// session window of its mode, and returns the result the export returns.

#include <QString>
#include <optional>

#include "library/api/ExportCall.h"
#include "library/session/SessionMode.h"

class QWidget;

namespace tessel::api {

int sendSession(const QString& key, const Environment& env = {});
int receiveSession(const QString& key, const Environment& env = {});
// 1 when the window ran (both results written), else the entry's code (nothing written).
int sendReceiveSession(const QString& key, int* sendResult, int* receiveResult, const Environment& env = {});
int reReceiveSession(const QString& key, const Environment& env = {});
// Mode 21 when `flag` is 1, else 22; the receive conditions are preset from the arguments, the
// period box checked when both dates are given (year, month and day above zero).
struct ReReceiveArguments {
  QString docName, partnerId;
  int flag = 0;
  int fromYear = 0, fromMonth = 0, fromDay = 0, fromHour = 0, fromMinute = 0;
  int toYear = 0, toMonth = 0, toDay = 0, toHour = 0, toMinute = 0;
};
int reReceiveExSession(const QString& key, const ReReceiveArguments& args, const Environment& env = {});
int resultReceiveNoDlg(const QString& key, const Environment& env = {});
int getResultReceiveNoDlg(const QString& key, const Environment& env = {});

// One session window inside an export that has passed the common entry (also the 선택수신 and
// 전체수신 buttons of the result views). Writes both results.
void runSessionWindow(ExportCall& call, session::Mode mode, const std::optional<session::Conditions>& preset,
                      QWidget* parent, int* sendResult, int* receiveResult);

// Why the latest session of this process could not reach the EDI server (SessionDriver::failure);
// empty when it could, or when the export ended before its window ran.
QString lastSessionFailure();
// Whether the latest session of this process may have handed a document to the server
// (SessionDriver::uploadStarted); false when the export ended before its window ran. True
// when the window ended by an exception.
bool lastSessionUploadStarted();

// Login_NoneVisual: connect, key exchange, login and logout without any window. 1 success, -2
// any failure.
int loginNoneVisual(const QString& userId, const QString& password, const QString& folder, const QString& host,
                    const QString& port, const QString& hostName, const QString& timeoutSeconds);

}  // namespace tessel::api
