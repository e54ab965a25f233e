#pragma once
// Encryption and decryption of a transferred file in place, in the encrypted block format (see
// BlockFormat.h). The new content is written beside the file ("_enc" / "_dec" appended to its
// name), flushed to the disk, then renamed over the file, so the file is at every moment either
// wholly the old content or wholly the new one. The pad bytes of the last block are zeros. A
// failure leaves the file as it was, removes the partial new file and says why in `message`.

#include "library/crypto/Seed.h"

#include <QString>
#include <functional>

namespace crypto {

struct FileCipherResult {
  bool ok = false;
  QString message;  // empty on success
};

// `afterPiece` runs after every piece (a mebibyte), so a window can stay responsive meanwhile.
FileCipherResult encryptFile(const Seed& seed, const QString& path, const std::function<void()>& afterPiece = {});

// The file must be 1 byte longer than a multiple of 16. The header byte gives the pad count to
// drop from the end; a header byte outside 0x80..0x90 drops nothing.
FileCipherResult decryptFile(const Seed& seed, const QString& path, const std::function<void()>& afterPiece = {});

}  // namespace crypto
