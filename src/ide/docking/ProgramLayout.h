#pragma once

#include "ide/docking/DockPanelIds.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <tl/expected.hpp>

namespace vantorel::ide {

// The arrangement of the program's dock panels as "ProgramLayout.xml" keeps it: one element per panel, the documents
// in tab order. Every value is our own and checked on reading: the toolkit's binary window state is not kept, as it
// cannot be trusted to a file anybody may have changed.
struct TProgramLayout {
  static constexpr int Version = 2;

  struct TPanelState {
    TDockPanelId Id;
    bool Visible = false;
    bool Current = false;  // the selected document tab
    bool AutoHide = false; // a tool panel kept on its side strip
    // A tool panel's side (Qt::DockWidgetArea: left 1, right 2, top 4, bottom 8); 0 keeps it where it is.
    int Area = 0;
    int Extent = 0;        // its width at the left or right, its height at the top or bottom; 0 keeps it
    bool Floating = false; // in a window of its own at FloatingBounds
    QRect FloatingBounds{};

    bool operator==(const TPanelState &) const = default;
  };

  QList<TPanelState> Panels;

  // Only a whole file of this version is taken: elements naming no program panel are skipped, anything else out of
  // place (another version, a damaged or oversized file) is an error and the caller keeps its own layout.
  static tl::expected<TProgramLayout, QString> ReadFromFile(const QString &filePath);
  static tl::expected<TProgramLayout, QString> ReadFromBytes(const QByteArray &bytes);
  // Whole or not at all.
  tl::expected<void, QString> WriteToFile(const QString &filePath) const;
  QByteArray ToBytes() const;
};

} // namespace vantorel::ide
