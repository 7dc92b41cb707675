#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace vantorel {

// Checks at start that the installation holds every file that compiling needs and the translation catalog,
// and that the user's samples folder exists (copied from the installation the first time).
class TRequisitesModule {
public:
  // Raised once when the check fails, before the program ends, with the check that failed.
  std::function<void(TRequisitesModule &sender)> OnRequisiteError;

  // Returns when everything is in place; otherwise raises OnRequisiteError and ends the program with exit
  // code 1 (throws TProgramExit).
  void CheckRequisites();

  // The first part that is missing and could not be made, or none when the installation is complete.
  static std::optional<QString> FindMissingRequisite();
};

} // namespace vantorel
