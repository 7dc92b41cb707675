#pragma once

#include "ide/docking/DockPanel.h"
#include "ide/docking/ProgramLayout.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <map>

class QAction;
class QDockWidget;
class QMainWindow;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace vantorel::ide {

using TProgramPanels = std::map<TDockPanelId, TDockPanel *>;

// The docking area of a main window: tabbed documents in the middle, tool panels around them as dock widgets.
// Panels added here are the ones it tracks for focus, closing and the layout; panels inside them (a project's own
// panes) are not.
class TDockSite : public QObject {
  Q_OBJECT

public:
  explicit TDockSite(QMainWindow &window);

  QTabWidget *DocumentArea() const { return FDocuments; }
  QDockWidget *DockOf(const TDockPanel *panel) const { return FDocks.value(panel); }

  // A document panel, not shown until docked.
  void AddDocumentPanel(TDockPanel *panel);
  // A tool panel in its dock widget, named for the saved layout.
  void AddToolPanel(TDockPanel *panel, Qt::DockWidgetArea area, const QString &objectName);

  // An auto-hidden tool panel sits as a button on a strip at its side of the window (a tab standing on its side
  // at the left and right edges) and slides out while it is used; it stays open either way.
  void SetAutoHide(TDockPanel *panel, bool autoHide);
  bool IsAutoHide(const TDockPanel *panel) const { return FAutoHide.contains(panel); }
  // The tool panel's width at the left or right, or its height at the top or bottom, whenever it is in sight.
  void SetExtent(TDockPanel *panel, int extent);
  // Open: a document tab, a docked tool panel, or an auto-hidden one on its strip.
  bool IsOpen(const TDockPanel *panel) const;

  // Makes the panel the last tab of the documents (moving it there when it has one already) and selects it.
  void DockAsTabbedDoc(TDockPanel *panel);
  void ShowPanel(TDockPanel *panel);
  // Closes the panel when its close query agrees; true when it closed.
  bool ClosePanel(TDockPanel *panel);
  // The selected document tab, or a tool panel in sight.
  bool IsShowing(const TDockPanel *panel) const;
  TDockPanel *CurrentDocument() const;

  // A maximized panel takes the whole docking area: a tool panel alone, a document with the other documents; the
  // rest is put out of the way, not closed. A second toggle, or showing another panel, gives the arrangement back.
  void ToggleMaximized(TDockPanel *panel);
  void RestoreArrangement();
  bool IsMaximized(const TDockPanel *panel) const { return panel && FMaximized == panel; }

  // What is open where; a maximized panel's arrangement counts as given back.
  TProgramLayout SaveLayout(const TProgramPanels &panels) const;
  // Applies what the layout says about the panels it names; the others stay as they are.
  void LoadLayout(const TProgramLayout &layout, const TProgramPanels &panels);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

signals:
  void PanelEntered(TDockPanel *panel);
  // A panel was shown or hidden, or another document was selected.
  void PanelsChanged();

private:
  void Register(TDockPanel *panel);
  void HidePanel(TDockPanel *panel);
  void AddTab(TDockPanel *panel);
  void MoveToLastTab(TDockPanel *panel);
  void OnFocusChanged(QWidget *previous, QWidget *now);
  void SlideInAutoHiddenPanels(const QWidget *focus);
  TDockPanel *TrackedPanelOf(QWidget *widget) const;
  TProgramLayout::TPanelState ToolPanelState(TDockPanelId id, const QDockWidget &dock) const;
  void PlaceToolPanel(QDockWidget &dock, const TProgramLayout::TPanelState &state);
  void ApplyExtent(TDockPanel *panel);
  void Maximize(TDockPanel *panel);
  void ShowMaximizedState();
  void AddToStrip(TDockPanel *panel);
  void SlideOut(TDockPanel *panel);
  bool IsOnStrip(const QWidget *widget) const;
  void RemoveFromStrip(TDockPanel *panel);
  QToolBar *StripAt(Qt::DockWidgetArea area);

  QMainWindow &FWindow;
  QTabWidget *FDocuments;
  QHash<const QObject *, TDockPanel *> FPanels;
  QHash<const QObject *, QDockWidget *> FDocks;
  QSet<const QObject *> FAutoHide;
  QHash<const QObject *, QAction *> FStripButtons; // the strip's item of each panel on a strip
  QHash<const QObject *, QAction *> FStripActions; // what its button does
  QHash<const QObject *, int> FExtents;
  std::map<Qt::DockWidgetArea, QToolBar *> FStrips;
  QToolButton *FMaximizeDocument; // in the documents' tab row
  QPointer<TDockPanel> FMaximized;
  QList<QPointer<QDockWidget>> FSetAside; // the tool panels a maximized panel put out of the way
  QHash<const QObject *, int> FSetAsideExtents;
};

} // namespace vantorel::ide
