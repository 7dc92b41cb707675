#pragma once

#include "ide/docking/DockPanel.h"
#include "ide/docking/ProgramLayout.h"

#include <QHash>
#include <QObject>
#include <map>

class QDockWidget;
class QMainWindow;
class QTabWidget;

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

  // Makes the panel the last tab of the documents (where it is when it has one already) and selects it.
  void DockAsTabbedDoc(TDockPanel *panel);
  void ShowPanel(TDockPanel *panel);
  // Closes the panel when its close query agrees; true when it closed.
  bool ClosePanel(TDockPanel *panel);
  // The selected document tab, or a tool panel that is open.
  bool IsShowing(const TDockPanel *panel) const;
  TDockPanel *CurrentDocument() const;

  TProgramLayout SaveLayout(const TProgramPanels &panels) const;
  // Applies what the layout says about the panels it names; the others stay as they are.
  void LoadLayout(const TProgramLayout &layout, const TProgramPanels &panels);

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
  TDockPanel *TrackedPanelOf(QWidget *widget) const;

  QMainWindow &FWindow;
  QTabWidget *FDocuments;
  QHash<const QObject *, TDockPanel *> FPanels;
  QHash<const QObject *, QDockWidget *> FDocks;
};

} // namespace vantorel::ide
