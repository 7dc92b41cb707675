#pragma once

#include "ide/docking/DockPanelIds.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <tl/expected.hpp>

namespace vantorel::ide {

// The arrangement of the program's dock panels as "ProgramLayout.xml" keeps it: one element per panel (documents
// in tab order) and the main window's own saved state for the tool panels' places and sizes.
struct TProgramLayout {
  static constexpr int Version = 1;

  struct TPanelState {
    TDockPanelId Id;
    bool Visible = false;
    bool Current = false;  // the selected document tab
    bool AutoHide = false; // a tool panel kept on its side strip

    bool operator==(const TPanelState &) const = default;
  };

  QList<TPanelState> Panels;
  QByteArray WindowState;

  // Only a whole file of this version is taken: elements naming no program panel are skipped, anything else out of
  // place (another version, a damaged or oversized file) is an error and the caller keeps its own layout.
  static tl::expected<TProgramLayout, QString> ReadFromFile(const QString &filePath);
  static tl::expected<TProgramLayout, QString> ReadFromBytes(const QByteArray &bytes);
  // Whole or not at all.
  tl::expected<void, QString> WriteToFile(const QString &filePath) const;
  QByteArray ToBytes() const;
};

} // namespace vantorel::ide
