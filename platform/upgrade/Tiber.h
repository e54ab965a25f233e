#pragma once
/* The upgrade library libTiber.so. Texts are zero-terminated CP949.
 *
 * It asks the operator's server (our EDI server) for the current version document of the
 * application and compares it with the installed version the client recorded below
 * Software\AUTOUPGRADE\<code>. It never downloads or runs a program: when a newer version is
 * there it writes the update information file "Upgrade.inf" into the program folder (the
 * recorded Setup.exe "Dir"), naming the version and its installation package, and answers 1.
 *
 * Results: 1 a newer version is to be installed (Upgrade.inf written), 2 nothing to do now (up to
 * date, or the upgrade cycle does not call for a check today), 10 the server does not know the
 * user, 11 a reply or document that cannot be read, 12 no connection to the server, 13 the
 * connection broke off or the server fell silent, 14 a reply larger than the library accepts,
 * 16 Upgrade.inf cannot be written, 17 the document's file count does not match its files,
 * 99 any other failure (for example a refusal the library does not know). 15 (the user ended the
 * upgrade) never occurs: the library shows no window.
 *
 * The server: the values "HOST" and "PORT" of the upgrade key when present, else the EDI server
 * the application's library settings name (Software\FbTarn.exe\TESSEL32\COMM for "QK").
 * "TIMEOUT" of the upgrade key bounds each wait for the server (seconds, default 20). */

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define TIBER_EXPORT __attribute__((visibility("default")))
#else
#define TIBER_EXPORT
#endif

/* The check at start: only when the upgrade cycle (Interval1, Interval2, UpdateDt of the upgrade
 * key) calls for one today; afterwards UpdateDt is today. A version already announced today is
 * not announced again the same day (the client then starts: its package is installed by hand). */
TIBER_EXPORT int StartUpgrade(const char* appCode, const char* loginId);

/* The same check at once, whatever the cycle says ("지금 업그레이드"). */
TIBER_EXPORT int StartUpgradeNow(const char* appCode, const char* loginId);

#ifdef __cplusplus
}
#endif
