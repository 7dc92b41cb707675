#include "shared/archive/TraditionalCipher.h"

#include <QRandomGenerator>
#include <array>
#include <zlib.h>

namespace vantorel {

namespace {

// The CRC-32 table the keys move by (polynomial 0xEDB88320), made by the compiler.
constexpr std::array<quint32, 256> MakeCrcTable() {
  std::array<quint32, 256> table{};
  for (quint32 n = 0; n < 256; ++n) {
    quint32 c = n;
    for (int k = 0; k < 8; ++k)
      c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<quint32, 256> CrcTable = MakeCrcTable();

// The keys while a buffer is worked through, held in registers; small enough for the compiler to inline.
struct TKeys {
  quint32 K0, K1, K2;

  void Update(quint8 plain) {
    K0 = CrcTable[(K0 ^ plain) & 0xFF] ^ (K0 >> 8);
    K1 = (K1 + (K0 & 0xFF)) * 134775813u + 1;
    K2 = CrcTable[(K2 ^ (K1 >> 24)) & 0xFF] ^ (K2 >> 8);
  }
  quint8 StreamByte() const {
    const quint32 t = K2 | 2;
    return quint8((t * (t ^ 1)) >> 8);
  }
};

} // namespace

TTraditionalCipher::TTraditionalCipher(const QByteArray &password) {
  TKeys keys{FKey0, FKey1, FKey2};
  for (const char c : password)
    keys.Update(quint8(c));
  FKey0 = keys.K0;
  FKey1 = keys.K1;
  FKey2 = keys.K2;
}

QByteArray TTraditionalCipher::Header(quint8 checkByte) {
  QByteArray header(HeaderSize, Qt::Uninitialized);
  for (qsizetype i = 0; i < HeaderSize - 1; ++i)
    header[i] = char(QRandomGenerator::system()->bounded(256));
  header[HeaderSize - 1] = char(checkByte);
  Encrypt(header.data(), header.size());
  return header;
}

void TTraditionalCipher::Encrypt(char *data, qsizetype size) {
  TKeys keys{FKey0, FKey1, FKey2};
  auto *bytes = reinterpret_cast<quint8 *>(data);
  for (qsizetype i = 0; i < size; ++i) {
    const quint8 plain = bytes[i];
    bytes[i] = plain ^ keys.StreamByte();
    keys.Update(plain);
  }
  FKey0 = keys.K0;
  FKey1 = keys.K1;
  FKey2 = keys.K2;
  FCrcLength += quint64(size);
}

void TTraditionalCipher::Decrypt(char *data, qsizetype size) {
  TKeys keys{FKey0, FKey1, FKey2};
  auto *bytes = reinterpret_cast<quint8 *>(data);
  for (qsizetype i = 0; i < size; ++i) {
    const quint8 plain = bytes[i] ^ keys.StreamByte();
    bytes[i] = plain;
    keys.Update(plain);
  }
  FKey0 = keys.K0;
  FKey1 = keys.K1;
  FKey2 = keys.K2;
  FCrcLength += quint64(size);
}

void TTraditionalCipher::StartPlainCrc() {
  FCrcStartKey0 = FKey0;
  FCrcLength = 0;
}

quint32 TTraditionalCipher::PlainCrc() const {
  // The register is linear: started from FCrcStartKey0 instead of the checksum's all-ones, it differs from the
  // checksum's register by that difference run through as many zero bytes.
  const uLong startDifference = uLong(FCrcStartKey0 ^ 0xFFFFFFFFu);
  return quint32(FKey0 ^ crc32_combine(startDifference, 0, z_off_t(FCrcLength)) ^ 0xFFFFFFFFu);
}

} // namespace vantorel
