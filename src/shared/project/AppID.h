#pragma once

#include <QString>
#include <optional>

namespace vantorel {

// An App ID names the app's data folder below the user's local data folder, so the compiler and the runtime keep
// one rule for it: the compiler refuses with the reason what the runtime would refuse by ending silently.
class TAppID {
public:
  TAppID() = delete;

  // The longest ID in UTF-8 bytes: as long as one file name may be.
  static constexpr qsizetype MaxBytes = 255;

  // Why the ID names no data folder of the app's own; nothing when it does.
  static std::optional<QString> Refusal(const QString &appID);
};

} // namespace vantorel
