// SEED against the published vectors, MD5, and the encrypted block format of frame payloads.
#include "library/crypto/BlockFormat.h"
#include "library/crypto/OpenSsl.h"
#include "library/crypto/Seed.h"

#include <gtest/gtest.h>

namespace {

// Turns the hex strings of the vectors into raw bytes.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

struct SeedVector {
  const char* key;
  const char* plain;
  const char* cipher;
};

// RFC 4269, appendix B.
const SeedVector kSeedVectors[] = {
    {"00000000000000000000000000000000", "000102030405060708090A0B0C0D0E0F", "5EBAC6E0054E166819AFF1CC6D346CDB"},
    {"000102030405060708090A0B0C0D0E0F", "00000000000000000000000000000000", "C11F22F20140505084483597E4370F43"},
    {"4706480851E61BE85D74BFB3FD956185", "83A2F8A288641FB9A4E9A5CC2F131C7D", "EE54D13EBCAE706D226BC3142CD40D4A"},
    {"28DBC3BC49FFD87DCFA509B11D422BE7", "B41E6BE2EBA84A148E2EED84593C5EC7", "9B9B7BFCD1813CB95D0B3618F40F5122"},
};

// Each vector is encrypted in place in one 16-byte buffer and compared as upper-case hex. The same
// buffer is then decrypted, so both directions are checked together.
TEST(CryptoSeed, PublishedVectorsBothWays) {
  for (const SeedVector& v : kSeedVectors) {
    SCOPED_TRACE(v.key);
    crypto::Seed seed(hex(v.key));
    ASSERT_TRUE(seed.ok());
    QByteArray block = hex(v.plain);
    ASSERT_TRUE(seed.encrypt(reinterpret_cast<unsigned char*>(block.data()), 16));
    EXPECT_EQ(block.toHex().toUpper(), QByteArray(v.cipher));
    ASSERT_TRUE(seed.decrypt(reinterpret_cast<unsigned char*>(block.data()), 16));
    EXPECT_EQ(block, hex(v.plain));
  }
}

// Keys must be exactly 16 bytes long. encrypt refuses a length that is not a multiple of 16, such
// as 17, but accepts zero bytes.
TEST(CryptoSeed, RefusesWrongKeyAndPartialBlocks) {
  EXPECT_FALSE(crypto::Seed(QByteArray(15, 'k')).ok());
  EXPECT_FALSE(crypto::Seed(QByteArray(17, 'k')).ok());
  crypto::Seed seed(QByteArray(16, 'k'));
  unsigned char data[17] = {};
  EXPECT_FALSE(seed.encrypt(data, 17));
  EXPECT_TRUE(seed.encrypt(data, 0));
}

TEST(CryptoMd5, KnownDigests) {
  EXPECT_EQ(crypto::md5("").toHex(), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
  EXPECT_EQ(crypto::md5("abc").toHex(), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
}

// Two fresh draws of 32 bytes are only expected to differ from each other.
TEST(CryptoRandom, GivesFreshBytes) {
  const QByteArray a = crypto::randomBytes(32), b = crypto::randomBytes(32);
  EXPECT_EQ(a.size(), 32);
  EXPECT_NE(a, b);
}

// The sealed size is one header byte plus the plain text rounded up to 16. Exact multiples get no
// extra block, so 16 gives 17 and 0 gives 1. The header is 0x80 plus the pad count: 1 byte needs
// 15 pad (0x8F), and 100 bytes round to 112, leaving 12 pad (0x8C).
TEST(CryptoBlockFormat, PacketLengthsHeaderAndZeroPad) {
  const crypto::Seed seed(hex("28DBC3BC49FFD87DCFA509B11D422BE7"));
  struct Case {
    int plain;
    int sealed;
    unsigned char header;
  };
  for (const Case c : {Case{0, 1, 0x80}, Case{1, 17, 0x8F}, Case{15, 17, 0x81}, Case{16, 17, 0x80},
                       Case{100, 113, 0x8C}}) {
    SCOPED_TRACE(c.plain);
    QByteArray plain(c.plain, '\0');
    for (int i = 0; i < c.plain; ++i) plain[i] = static_cast<char>('A' + i % 26);
    const auto sealed = crypto::encryptPacket(seed, plain);
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->size(), c.sealed);
    EXPECT_EQ(static_cast<unsigned char>(sealed->at(0)), c.header);
    EXPECT_EQ(crypto::encryptedLength(c.plain), c.sealed);
    // The pad is zeros: decrypting the raw blocks shows them.
    QByteArray raw = sealed->mid(1);
    ASSERT_TRUE(seed.decrypt(reinterpret_cast<unsigned char*>(raw.data()), static_cast<size_t>(raw.size())));
    EXPECT_EQ(raw, plain + QByteArray(c.sealed - 1 - c.plain, '\0'));
    EXPECT_EQ(crypto::decryptPacket(seed, *sealed), plain);
  }
}

// Refused inputs: empty; a 31-byte body; an extra trailing byte; headers below 0x80 or above 0x8F;
// and a header claiming 5 pad bytes with no blocks. A lone 0x80 header decrypts to an empty array.
TEST(CryptoBlockFormat, DecryptRefusesBadLengthsAndHeaders) {
  const crypto::Seed seed(hex("28DBC3BC49FFD87DCFA509B11D422BE7"));
  const QByteArray good = *crypto::encryptPacket(seed, QByteArray(20, 'x'));  // 33 bytes, header 0x8C
  QByteArray lowHeader = good, highHeader = good;
  lowHeader[0] = '\x7F';
  highHeader[0] = '\x90';
  for (const QByteArray& bad : {QByteArray(), good.left(32), good + 'x', lowHeader, highHeader, QByteArray("\x85")}) {
    SCOPED_TRACE(bad.toHex().left(8).toStdString());
    EXPECT_FALSE(crypto::decryptPacket(seed, bad));
  }
  EXPECT_EQ(crypto::decryptPacket(seed, QByteArray("\x80")), QByteArray());
}

}  // namespace
