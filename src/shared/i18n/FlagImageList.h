#pragma once

#include <QString>

namespace vantorel {

// The country flags shown beside the languages of the culture picker: the installation's "Images/Flags/" pictures,
// one per region, named after the region of a culture name ("de-DE" shows "de.png").
class TFlagImageList {
public:
  // The flag picture of the culture's region; empty when the installation has none for it.
  QString FlagFilePath(const QString &culture) const;
};

} // namespace vantorel
