#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace vantorel {

// The traditional PKWARE stream cipher of ZIP members: three keys set from the password and moved on by every plain
// byte. One object follows one member from its 12-byte encryption header to its last byte.
class TTraditionalCipher {
public:
  static constexpr qsizetype HeaderSize = 12;

  explicit TTraditionalCipher(const QByteArray &password);

  // The member's encryption header: random bytes ending in the check byte that readers compare to tell a wrong
  // password, encrypted.
  QByteArray Header(quint8 checkByte);
  void Encrypt(char *data, qsizetype size);
  void Decrypt(char *data, qsizetype size);

  // The CRC-32 of the plain bytes encrypted or decrypted since StartPlainCrc. The first key is a CRC register that
  // every plain byte moves, so the member's checksum comes with the cipher instead of a second pass over the bytes.
  void StartPlainCrc();
  quint32 PlainCrc() const;

private:
  quint32 FKey0 = 0x12345678;
  quint32 FKey1 = 0x23456789;
  quint32 FKey2 = 0x34567890;
  quint32 FCrcStartKey0 = 0;
  quint64 FCrcLength = 0;
};

} // namespace vantorel
