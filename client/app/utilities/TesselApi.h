#pragma once
// The client's side of the communication library: the six exports the client calls, behind an
// interface so that screens and actions are tested with a fake. The real implementation calls
// libTessel32.so, linked by the client as any program links a library.

#include <QString>

class TesselApi {
 public:
  virtual ~TesselApi() = default;
  // Each takes the application name ("FbTarn.exe"), which names the library's registry key.
  virtual int envSetup(const QString& appName) = 0;
  virtual int send(const QString& appName) = 0;
  virtual int receive(const QString& appName) = 0;
  // Writes both results when the library's window ran; the caller presets them.
  virtual int sendReceive(const QString& appName, int* sendResult, int* receiveResult) = 0;
  virtual int reReceive(const QString& appName) = 0;
  virtual int resultReceiveNoDlg(const QString& appName) = 0;
  // Why the latest of the session calls above could not reach the EDI server (a failed dial,
  // the modem's port); empty when it could.
  virtual QString sessionFailure() { return {}; }
  // Whether the latest session call may have handed a document to the EDI server (its upload
  // began), whatever its result. Unless the library says otherwise it may have.
  virtual bool sessionUploadStarted() { return true; }
};

class LinkedTesselApi final : public TesselApi {
 public:
  int envSetup(const QString& appName) override;
  int send(const QString& appName) override;
  int receive(const QString& appName) override;
  int sendReceive(const QString& appName, int* sendResult, int* receiveResult) override;
  int reReceive(const QString& appName) override;
  int resultReceiveNoDlg(const QString& appName) override;
  QString sessionFailure() override;
  bool sessionUploadStarted() override;
};
