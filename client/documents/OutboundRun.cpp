/*
 * Defines GenerationError's constructor and OutboundRun's constructor, whose chooseDivisor
 * defaults to randomCheckDivisor.
 */
#include "client/documents/CheckDigits.h"
#include "client/documents/OutboundDocuments.h"

namespace documents {

// utf8_ follows message_ in declaration order, so it is built from the text already moved into
// message_.
GenerationError::GenerationError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

OutboundRun::OutboundRun(db::Connection& c, EdiReport& r, QDateTime at, QString folder, QString login)
    : connection(c), report(r), generatedAt(std::move(at)), sendFolder(std::move(folder)), loginId(std::move(login)),
      chooseDivisor(&randomCheckDivisor) {}

}  // namespace documents
