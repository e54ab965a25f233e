// In-place file encryption: sizes, header byte, refusals with their messages, and agreement with
// the openssl command line on the same key.
#include "library/crypto/FileCipher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QByteArray kKey = QByteArray::fromHex("4706480851E61BE85D74BFB3FD956185");

// Deterministic shift-and-xor bytes, so a given size always yields the same content and any change
// is caught.
QByteArray pattern(qint64 size) {
  QByteArray data(size, '\0');
  quint32 x = 2463534242u;
  for (qint64 i = 0; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    data[i] = static_cast<char>(x);
  }
  return data;
}

// Each test gets its own temporary folder and a SEED cipher built from kKey.
class CryptoFile : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir_.path() + QStringLiteral("/") + name; }
  void write(const QString& name, const QByteArray& bytes) {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  QByteArray read(const QString& name) const {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files, QDir::Name); }

  // Runs the openssl command line on files of the folder.
  QByteArray openssl(const QStringList& args) {
    // Returns an empty array on success and the error text otherwise, so comparing with
    // QByteArray() shows openssl's complaint. Not finishing within 30 seconds also counts as
    // failure.
    QProcess p;
    p.setWorkingDirectory(dir_.path());
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return "openssl failed: " + p.readAllStandardError();
    return {};
  }

  QTemporaryDir dir_;
  crypto::Seed seed_{kKey};
};

// Each case encrypts and then decrypts the same path in place. The header is 0x80 plus the pad
// count: mib + 3 needs 13 pad bytes, giving 0x8D.
TEST_F(CryptoFile, SizesHeaderAndRoundTrip) {
  struct Case {
    qint64 plain;
    qint64 sealed;
    unsigned char header;
  };
  // Pieces are read a mebibyte at a time: the sizes around that boundary matter too.
  const qint64 mib = qint64{1} << 20;
  for (const Case c : {Case{0, 1, 0x80}, Case{1, 17, 0x8F}, Case{4096, 4097, 0x80}, Case{4097, 4113, 0x8F},
                       Case{mib, mib + 1, 0x80}, Case{mib + 3, mib + 17, 0x8D}}) {
    SCOPED_TRACE(c.plain);
    const QByteArray plain = pattern(c.plain);
    write(QStringLiteral("SENDFILE.TMP"), plain);
    const crypto::FileCipherResult enc = crypto::encryptFile(seed_, path(QStringLiteral("SENDFILE.TMP")));
    ASSERT_TRUE(enc.ok) << enc.message.toStdString();
    const QByteArray sealed = read(QStringLiteral("SENDFILE.TMP"));
    EXPECT_EQ(sealed.size(), c.sealed);
    EXPECT_EQ(static_cast<unsigned char>(sealed.at(0)), c.header);
    const crypto::FileCipherResult dec = crypto::decryptFile(seed_, path(QStringLiteral("SENDFILE.TMP")));
    ASSERT_TRUE(dec.ok) << dec.message.toStdString();
    EXPECT_TRUE(read(QStringLiteral("SENDFILE.TMP")) == plain);
    EXPECT_EQ(files(), QStringList{QStringLiteral("SENDFILE.TMP")});  // no "_enc" / "_dec" left
  }
}

TEST_F(CryptoFile, AgreesWithOpensslCommandLine) {
  // SEED in ECB mode without padding, with the legacy provider loaded for SEED and the default
  // provider kept as well.
  const QStringList common = {QStringLiteral("-seed-ecb"), QStringLiteral("-nopad"), QStringLiteral("-provider"),
                              QStringLiteral("legacy"), QStringLiteral("-provider"), QStringLiteral("default"),
                              QStringLiteral("-K"), QString::fromLatin1(kKey.toHex())};
  // Ours encrypted, openssl decrypts the blocks: the plain text followed by zero pad bytes.
  const QByteArray plain = pattern(5000);
  write(QStringLiteral("ours"), plain);
  ASSERT_TRUE(crypto::encryptFile(seed_, path(QStringLiteral("ours"))).ok);
  // The header byte is dropped so openssl sees only whole blocks. 5000 bytes round up to 5008,
  // hence 8 zero bytes.
  write(QStringLiteral("blocks"), read(QStringLiteral("ours")).mid(1));
  ASSERT_EQ(openssl(QStringList{QStringLiteral("enc"), QStringLiteral("-d")} + common +
                    QStringList{QStringLiteral("-in"), QStringLiteral("blocks"), QStringLiteral("-out"), QStringLiteral("plain")}),
            QByteArray());
  EXPECT_TRUE(read(QStringLiteral("plain")) == plain + QByteArray(5008 - 5000, '\0'));

  // openssl encrypted, ours decrypts behind the header byte.
  write(QStringLiteral("padded"), plain + QByteArray(8, '\0'));
  ASSERT_EQ(openssl(QStringList{QStringLiteral("enc"), QStringLiteral("-e")} + common +
                    QStringList{QStringLiteral("-in"), QStringLiteral("padded"), QStringLiteral("-out"), QStringLiteral("theirs")}),
            QByteArray());
  // The 0x88 header tells decryptFile to drop the 8 zero bytes added before openssl encrypted.
  write(QStringLiteral("download"), QByteArray(1, '\x88') + read(QStringLiteral("theirs")));
  ASSERT_TRUE(crypto::decryptFile(seed_, path(QStringLiteral("download"))).ok);
  EXPECT_TRUE(read(QStringLiteral("download")) == plain);
}

// 32 bytes need no pad, so the header starts at 0x80. Replacing it with 0x7F, outside the pad
// range, makes decrypt keep every byte rather than fail.
TEST_F(CryptoFile, HeaderOutsideRangeDropsNothing) {
  const QByteArray plain = pattern(32);
  write(QStringLiteral("f"), plain);
  ASSERT_TRUE(crypto::encryptFile(seed_, path(QStringLiteral("f"))).ok);
  QByteArray sealed = read(QStringLiteral("f"));
  sealed[0] = '\x7F';
  write(QStringLiteral("f"), sealed);
  ASSERT_TRUE(crypto::decryptFile(seed_, path(QStringLiteral("f"))).ok);
  EXPECT_EQ(read(QStringLiteral("f")), plain);
}

// A refusal leaves the file unchanged and gives a message that starts with the path. The 4098-byte
// file cannot be decrypted because of its size, and the empty file reports a read error.
TEST_F(CryptoFile, RefusalsKeepTheFileAndSayWhy) {
  const QByteArray odd = pattern(4098);
  write(QStringLiteral("EDIBATCH"), odd);
  crypto::FileCipherResult r = crypto::decryptFile(seed_, path(QStringLiteral("EDIBATCH")));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, path(QStringLiteral("EDIBATCH")) + QStringLiteral(": 파일의 크기가 Seed로 디코딩할 수 없습니다 [4098]"));
  EXPECT_TRUE(read(QStringLiteral("EDIBATCH")) == odd);

  write(QStringLiteral("empty"), QByteArray());
  r = crypto::decryptFile(seed_, path(QStringLiteral("empty")));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, path(QStringLiteral("empty")) + QStringLiteral(": 파일을 읽는중 오류발생 "));

  // Taking a function's address drops its default arguments, so the third argument is passed
  // explicitly as {}. Both operations report the open failure on a missing file with [2].
  for (auto* op : {&crypto::encryptFile, &crypto::decryptFile}) {
    r = (*op)(seed_, path(QStringLiteral("absent")), {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, path(QStringLiteral("absent")) + QStringLiteral(": 파일을 여는중 오류발생 [2]"));
  }
  // No partial or temporary files are left behind.
  EXPECT_EQ(files(), (QStringList{QStringLiteral("EDIBATCH"), QStringLiteral("empty")}));
}

}  // namespace
