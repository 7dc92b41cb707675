#pragma once

#include <QString>

namespace vantorel {

// The password of every app archive. Never stored whole: the compiler and the runtime both build it here, from the
// same two stored pieces, whenever they need it.
class TArchivePassword {
public:
  TArchivePassword() = delete;

  static QString Get();
};

} // namespace vantorel
