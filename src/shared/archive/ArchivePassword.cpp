#include "ArchivePassword.h"

#include "Calculations.h"

#include <iterator>

namespace vantorel {

namespace {

// Archives written under one pair open only with the same pair: never change these once apps exist.
constexpr char16_t StoredText[] = u"Qb7#mTz!Kd9$wLp2@Rx5&Hn8*V";
constexpr char16_t StoredKey[] = u"MORVEQUATLINSHEPCRADG";

static_assert(std::size(StoredText) - 1 == 26);
static_assert(std::size(StoredKey) - 1 == 21);

} // namespace

QString TArchivePassword::Get() {
  // The stored key is a valid key, so this cannot fail.
  return GetCalculatedWidth(QString::fromUtf16(StoredText), QString::fromUtf16(StoredKey)).value();
}

} // namespace vantorel
