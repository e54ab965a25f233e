#ifndef TESSEL32_H
#define TESSEL32_H
/*
 * The communication library Tessel32 (libTessel32.so): plain C exports.
 *
 * Every export but Login_NoneVisual takes the caller's registry key first ("FbTarn.exe" for the
 * client); the library's settings live below Software\<key>\TESSEL32. Results are int; failures
 * are negative codes:
 *   -777 empty registry key ("RegistryKey 오류")
 *   -888 password prompt cancelled or failed (PASSWORDCHECK)
 *   -889 the window could not be created (no display in this process)
 *   -999 the session ended before its result was set
 *   -10 .. -60 send preparation, -666 transport settings or dial-up networking missing
 * No export throws; texts written to `out` buffers end with a zero byte.
 *
 * Configuration exports: EnvSetup, CommSetup, Information, LogDisplay, GetRegInfo,
 * RegistryUpdate, Upgrade, ResultReceive, GetResultReceive.
 * Session exports (Send, Receive, SendReceive, ReReceive, ReReceiveEx, ResultReceiveNoDlg,
 * GetResultReceiveNoDlg): the common entry, then the modal session window of the export's mode,
 * which runs one session with the EDI server and closes itself. With USERINFO MESSAGECHECK every
 * message is a line of the window's status list (and of the session log); where nobody can see
 * the window (no screen: the offscreen platform) no question waits: it takes the answer No, the
 * result views are not opened, and re-receiving starts with the preset conditions at once.
 * PPP sessions dial through the system's PPP daemon (pppd); without it they end with
 * "전화접속 네트워크가 설치되어 있지 않습니다." (send result -666), and ConnectPPP and DisconnectPPP
 * return -666. A dial or modem port that fails leaves its reason for SessionFailure.
 *
 * Send result: files sent (at least 1); 0 the merged file was missing; -1 the transfer failed;
 * -10 .. -60 send preparation; -666 transport settings incomplete or dial-up networking missing.
 * Receive result: documents stored (at least 1); 0 nothing waited; -1 the transfer failed; -10
 * post-processing failed. ResultReceiveNoDlg, GetResultReceiveNoDlg: 1 the list arrived or none
 * waited, -1 failure.
 */

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define TESSEL32_API __attribute__((visibility("default")))
#else
#define TESSEL32_API
#endif

/* User environment dialog: 1 confirmed with 확인, 0 cancelled. */
TESSEL32_API int EnvSetup(const char* registryKey);
/* Modem setup dialog: 1 confirmed, 0 cancelled. */
TESSEL32_API int CommSetup(const char* registryKey);

/* Session exports: the send result, the receive result. */
TESSEL32_API int Send(const char* registryKey);
TESSEL32_API int Receive(const char* registryKey);
/* Writes both results when the session window ran; returns 1 then. */
TESSEL32_API int SendReceive(const char* registryKey, int* sendResult, int* receiveResult);
TESSEL32_API int ReReceive(const char* registryKey);
/* flag 1: receive new documents (mode 21); otherwise re-receive with these conditions (mode 22,
   the period set when both dates are given). notUsed is not read. */
TESSEL32_API int ReReceiveEx(const char* registryKey, const char* documentName, const char* partnerId, int flag,
                             int fromYear, int fromMonth, int fromDay, int fromHour, int fromMinute, int notUsed,
                             int toYear, int toMonth, int toDay, int toHour, int toMinute);
TESSEL32_API int ResultReceiveNoDlg(const char* registryKey);
TESSEL32_API int GetResultReceiveNoDlg(const char* registryKey);

/* Delivery-result and receive-result views with 선택수신 and 전체수신: 0. */
TESSEL32_API int ResultReceive(const char* registryKey);
TESSEL32_API int GetResultReceive(const char* registryKey);

/* Notice viewer and processing-history list: 1. */
TESSEL32_API int Information(const char* registryKey);
TESSEL32_API int LogDisplay(const char* registryKey);

/* Writes "<user ID>;<인터넷;|PPP;|모뎀;>V2.1.1.4,2114" in CP949 to `out` (at least 64 bytes).
   100 when USERINFO PPP_ENABLE is 1, else 1. */
TESSEL32_API int GetRegInfo(const char* registryKey, char* out);

/* Why the latest session export of this process could not reach the EDI server (the PPP dial or
   the modem port failed, the user cancelled the dial), in CP949, to `out` when it fits in
   `capacity` bytes with its zero byte (else `out` gets an empty text). Returns the text's length
   in bytes, 0 when the session reached the server or no session ran. */
TESSEL32_API int SessionFailure(char* out, int capacity);

/* Whether the latest session export of this process may have handed a document to the EDI
   server: 1 once its upload request went out (over TCP), or once a modem script ran with a send
   due, whatever the session ended with; 0 when it ended before (no transport settings, the dial,
   the connection, the server's key or the login failed, the password prompt was cancelled) or
   no session ran. A caller that wrote down what it was about to send may forget it on 0: nothing
   reached the server. On 1 the server's delivery list must tell. */
TESSEL32_API int SessionUploadStarted(void);

/* PPP connection of a phonebook entry (negative: COMM PPP-SCRIPT). */
TESSEL32_API int ConnectPPP(const char* registryKey, int phonebookIndex);
TESSEL32_API int DisconnectPPP(const char* registryKey, int phonebookIndex);

/* Applies UPREG.DAT of the result folder; writes the result folder's path (file-name encoding
   of the system) to `out` (at least 260 bytes; left empty when the path is longer). 1 applied or
   nothing to apply, 0 failure. Upgrade does the same. */
TESSEL32_API int RegistryUpdate(const char* registryKey, char* out);
TESSEL32_API int Upgrade(const char* registryKey, char* out);

/* Connects, exchanges keys, logs in and out without any window. The first argument is the user
   ID; port and time-out (seconds) are decimal texts. 1 success, -2 any failure. */
TESSEL32_API int Login_NoneVisual(const char* userId, const char* password, const char* folder, const char* hostAddress,
                                  const char* port, const char* hostName, const char* timeoutSeconds);

#ifdef __cplusplus
}
#endif

#endif /* TESSEL32_H */
