#pragma once

#include <QMainWindow>

namespace vantorel::ide {

class TDockPanel;
class TDockSite;

// The docking area inside a project's document panel: the live preview ("Index", always there) and the options
// pane ("Options", shown on demand) as two tabs of their own, apart from the main window's panels.
class TAppMainDockForm : public QMainWindow {
  Q_OBJECT

public:
  explicit TAppMainDockForm(QWidget *parent = nullptr);

  TDockPanel *AppIndexDockPanel() const { return FIndexPanel; }
  TDockPanel *AppOptionsDockPanel() const { return FOptionsPanel; }
  TDockSite &DockSite() const { return *FDockSite; }

  // The index tab selected, the options tab closed.
  void ApplyDesignLayout();
  void SetCaptions(const QString &appName);

private:
  TDockSite *FDockSite;
  TDockPanel *FIndexPanel;
  TDockPanel *FOptionsPanel;
};

} // namespace vantorel::ide
