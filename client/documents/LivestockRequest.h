#pragma once
// The request to convert livestock-cooperative accounts (apartment details of bank "16") and
// the bank's answer, on their way through the send and receive folders.
//
// The request waits in the send folder as the file "Convert", lines "D16" and the account,
// until a send delivers it: the send preparation keeps it when it clears the folder, puts the
// envelope header in front of it and lists it, even when no batch waits; the console removes it
// once the EDI server has it (SendIntent.h: a send cut off midway neither loses it nor sends it
// twice). The answer arrives under its document name and is stored as the receive folder's
// "Convert", where the conversion of the work-screen menu reads it.

#include <QByteArray>
#include <QString>
#include <optional>

#include "client/documents/EdiInfo.h"
#include "client/documents/SentDocuments.h"

namespace documents {

struct OutboundRun;

// The file of the request (send folder) and of the answer (receive folder).
inline const QString kLivestockFile = QStringLiteral("Convert");
// The document names of the request and of the bank's answer.
inline const QString kLivestockRequestDocument = QStringLiteral("CONVRQ");
inline const QString kLivestockAnswerDocument = QStringLiteral("CONVRT");
// The console's list line of either.
inline const QString kLivestockRequestName = QStringLiteral("축협계좌 변환 요청");
inline const QString kLivestockAnswerName = QStringLiteral("축협계좌 변환 결과");

// The generation step's part: when the send folder holds the request, it is written again
// behind an envelope header (the sender `run.loginId`, the receiver of the apartment
// institutions' documents) and reported as one line. False when there is no request. Throws
// GenerationError when it cannot go (no receiver is set up, the file cannot be written); the
// request then stays as it was.
bool BuildLivestockRequest(OutboundRun& run);

// The request's body: the file's bytes without the envelope header a preparation put in front.
QByteArray livestockRequestBody(const QByteArray& file);

// True for the request among the documents of a send.
bool isLivestockRequest(const SentDocument& document);
// True while the send folder still holds the very request `document` describes (same body).
bool livestockRequestWaits(const QString& sendFolder, const SentDocument& document);
// Removes the request `document` describes from the send folder once it was delivered; a
// request written anew since then stays. Nothing, or the reason it could not be removed.
std::optional<QString> removeDeliveredLivestockRequest(const QString& sendFolder, const SentDocument& document);
// Puts the request back into the send folder when the library's header check filed it away into
// the folder's ERROR folder, so that the next send carries it. True when it did.
bool restoreFiledLivestockRequest(const QString& sendFolder, const SentDocument& document);

// Another transfer through the send folder (the help desk's) would delete the request or send
// it without its header: the request waits in the send folder's subfolder "KEEP" meanwhile, out
// of the library's reach, and comes back afterwards. Nothing, or the reason it could not be
// moved aside (the transfer must not go then).
std::optional<QString> keepLivestockRequestAside(const QString& sendFolder);
// Brings a request kept aside back into the send folder; a request written anew since then wins.
// Also run by the generation step, for a transfer that was cut off before it put it back.
void putBackLivestockRequest(const QString& sendFolder);

// After a receive: the answer stored under its document name becomes the receive folder's
// "Convert" (replacing an older one). Its list line, or nothing when no answer came; `why` tells
// when it came but could not be renamed.
std::optional<TEdiInfo> takeLivestockAnswer(const QString& receiveFolder, QString* why);

}  // namespace documents
