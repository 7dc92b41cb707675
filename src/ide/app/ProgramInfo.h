#pragma once

#include <QString>

namespace vantorel::ide {

// The IDE's product strings, in one place.
struct TProgramInfo {
  static inline const QString ProductName = QStringLiteral("Keldane Vantorel");
  static inline const QString Version = QStringLiteral("2026.8");
  static inline const QString WebsiteURL = QStringLiteral("https://vantorel.keldane.example/");
};

} // namespace vantorel::ide
