#include "ide/docking/DockSite.h"

#include "ide/docking/DockStripButton.h"
#include "ide/docking/DockTitleBar.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QDockWidget>
#include <QMainWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <algorithm>

namespace vantorel::ide {

namespace {

// The bounds moved, and shrunk where they must, to lie whole within the area.
QRect Within(QRect bounds, const QRect &area) {
  bounds.setSize(bounds.size().boundedTo(area.size()));
  bounds.moveLeft(std::clamp(bounds.left(), area.left(), area.right() - bounds.width() + 1));
  bounds.moveTop(std::clamp(bounds.top(), area.top(), area.bottom() - bounds.height() + 1));
  return bounds;
}

// A floating panel lies whole on the screen that holds its middle, or else on the screen of the window it left.
void KeepOnScreen(QDockWidget &dock, const QWidget &window) {
  const QScreen *screen = QGuiApplication::screenAt(dock.geometry().center());
  if (!screen)
    screen = window.screen();
  if (screen)
    dock.setGeometry(Within(dock.geometry(), screen->availableGeometry()));
}

} // namespace

TDockSite::TDockSite(QMainWindow &window) : QObject(&window), FWindow(window), FDocuments(new QTabWidget(&window)) {
  FDocuments->setObjectName(QStringLiteral("DocumentArea"));
  FDocuments->setDocumentMode(true);
  FDocuments->setTabsClosable(true);
  FDocuments->setMovable(true);
  window.setCentralWidget(FDocuments);
  window.setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);
  connect(FDocuments, &QTabWidget::tabCloseRequested, this,
          [this](int index) { ClosePanel(qobject_cast<TDockPanel *>(FDocuments->widget(index))); });
  // Selecting a tab is entering its document, as clicking into it is.
  connect(FDocuments, &QTabWidget::currentChanged, this, [this](int index) {
    if (auto *panel = qobject_cast<TDockPanel *>(FDocuments->widget(index))) {
      emit panel->Entered();
      emit PanelEntered(panel);
    }
    emit PanelsChanged();
  });
  connect(qApp, &QApplication::focusChanged, this, &TDockSite::OnFocusChanged);
}

void TDockSite::Register(TDockPanel *panel) {
  FPanels.insert(panel, panel);
  connect(panel, &QObject::destroyed, this, [this](QObject *object) {
    FPanels.remove(object);
    FDocks.remove(object);
    FAutoHide.remove(object);
    FStripButtons.remove(object);
    FStripActions.remove(object);
    FExtents.remove(object);
  });
}

void TDockSite::AddDocumentPanel(TDockPanel *panel) {
  Register(panel);
  panel->setParent(FDocuments);
  panel->hide();
  connect(panel, &TDockPanel::CaptionChanged, this, [this, panel] {
    const int index = FDocuments->indexOf(panel);
    if (index >= 0) {
      FDocuments->setTabText(index, panel->Caption());
      FDocuments->setTabIcon(index, panel->Image());
    }
  });
}

void TDockSite::AddToolPanel(TDockPanel *panel, Qt::DockWidgetArea area, const QString &objectName) {
  Register(panel);
  auto *dock = new QDockWidget(panel->Caption(), &FWindow);
  dock->setObjectName(objectName);
  dock->setWidget(panel);
  dock->setWindowIcon(panel->Image());
  FDocks.insert(panel, dock);
  FWindow.addDockWidget(area, dock);
  auto *titleBar = new TDockTitleBar(*panel, *dock);
  dock->setTitleBarWidget(titleBar);
  connect(titleBar, &TDockTitleBar::PinClicked, this, [this, panel](bool pinned) { SetAutoHide(panel, !pinned); });
  connect(titleBar, &TDockTitleBar::CloseClicked, this, [this, panel] { ClosePanel(panel); });
  connect(panel, &TDockPanel::CaptionChanged, dock, [this, dock, panel] {
    dock->setWindowTitle(panel->Caption());
    dock->setWindowIcon(panel->Image());
    if (QAction *action = FStripActions.value(panel)) {
      action->setText(panel->Caption());
      action->setIcon(panel->Image());
    }
  });
  connect(dock, &QDockWidget::visibilityChanged, this, &TDockSite::PanelsChanged);
  // Floated by its button; one dragged off by the mouse goes where the user drops it.
  connect(dock, &QDockWidget::topLevelChanged, this, [this, dock](bool floating) {
    if (floating && QGuiApplication::mouseButtons() == Qt::NoButton)
      KeepOnScreen(*dock, FWindow);
  });
}

void TDockSite::AddTab(TDockPanel *panel) {
  const int index = FDocuments->addTab(panel, panel->Image(), panel->Caption());
  if (!panel->Closable())
    FDocuments->tabBar()->setTabButton(index, QTabBar::RightSide, nullptr);
}

void TDockSite::DockAsTabbedDoc(TDockPanel *panel) {
  if (FDocuments->indexOf(panel) < 0)
    AddTab(panel);
  FDocuments->setCurrentWidget(panel);
  panel->show();
}

void TDockSite::MoveToLastTab(TDockPanel *panel) {
  const int index = FDocuments->indexOf(panel);
  if (index >= 0)
    FDocuments->tabBar()->moveTab(index, FDocuments->count() - 1);
  else
    AddTab(panel);
}

void TDockSite::ShowPanel(TDockPanel *panel) {
  if (QDockWidget *dock = DockOf(panel)) {
    if (IsAutoHide(panel))
      AddToStrip(panel);
    dock->show();
    dock->raise();
    ApplyExtent(panel);
  } else {
    DockAsTabbedDoc(panel);
  }
}

void TDockSite::SetExtent(TDockPanel *panel, int extent) {
  if (extent <= 0)
    return;
  FExtents.insert(panel, extent);
  ApplyExtent(panel);
}

// Hidden dock widgets take no size, so a panel gets its size again each time it comes into sight.
void TDockSite::ApplyExtent(TDockPanel *panel) {
  QDockWidget *dock = DockOf(panel);
  const int extent = FExtents.value(panel);
  if (!dock || dock->isHidden() || dock->isFloating() || extent <= 0)
    return;
  const Qt::DockWidgetArea area = FWindow.dockWidgetArea(dock);
  const bool sideways = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
  const int room = sideways ? FWindow.width() : FWindow.height();
  FWindow.resizeDocks({dock}, {std::min(extent, room * 3 / 4)}, sideways ? Qt::Horizontal : Qt::Vertical);
}

void TDockSite::SetAutoHide(TDockPanel *panel, bool autoHide) {
  QDockWidget *dock = DockOf(panel);
  if (!dock || autoHide == IsAutoHide(panel))
    return;
  const bool open = IsOpen(panel);
  if (autoHide) {
    FAutoHide.insert(panel);
    dock->setFloating(false);
    if (open)
      AddToStrip(panel);
    dock->hide();
  } else {
    FAutoHide.remove(panel);
    RemoveFromStrip(panel);
    dock->setVisible(open);
  }
  if (auto *titleBar = qobject_cast<TDockTitleBar *>(dock->titleBarWidget()))
    titleBar->SetPinned(!autoHide);
  emit PanelsChanged();
}

bool TDockSite::IsOpen(const TDockPanel *panel) const {
  if (const QDockWidget *dock = DockOf(panel))
    return IsAutoHide(panel) ? FStripButtons.contains(panel) : !dock->isHidden();
  return FDocuments->indexOf(const_cast<TDockPanel *>(panel)) >= 0;
}

QToolBar *TDockSite::StripAt(Qt::DockWidgetArea area) {
  QToolBar *&strip = FStrips[area];
  if (strip)
    return strip;
  strip = new QToolBar(&FWindow);
  strip->setObjectName(QStringLiteral("AutoHideStrip%1").arg(int(area)));
  strip->setMovable(false);
  strip->setFloatable(false);
  strip->setContentsMargins(0, 0, 0, 0);
  const Qt::ToolBarArea side = area == Qt::LeftDockWidgetArea     ? Qt::LeftToolBarArea
                               : area == Qt::TopDockWidgetArea    ? Qt::TopToolBarArea
                               : area == Qt::BottomDockWidgetArea ? Qt::BottomToolBarArea
                                                                  : Qt::RightToolBarArea;
  FWindow.addToolBar(side, strip);
  strip->hide();
  return strip;
}

// The strip holds one button per panel, a tab at the window's edge; the button's action slides the panel out, or
// back in when it is out.
void TDockSite::AddToStrip(TDockPanel *panel) {
  if (FStripButtons.contains(panel))
    return;
  const Qt::DockWidgetArea area = FWindow.dockWidgetArea(DockOf(panel));
  QToolBar *strip = StripAt(area);
  auto *button = new TDockStripButton(strip);
  button->SetSideways(area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea);
  auto *action = new QAction(panel->Image(), panel->Caption(), button);
  action->setObjectName(panel->objectName() + QStringLiteral("StripButton"));
  button->setDefaultAction(action);
  connect(action, &QAction::triggered, this, [this, panel] {
    QDockWidget *dock = DockOf(panel);
    if (!dock->isHidden()) {
      dock->hide();
      return;
    }
    dock->show();
    dock->raise();
    ApplyExtent(panel);
    panel->setFocus();
  });
  FStripButtons.insert(panel, strip->addWidget(button));
  FStripActions.insert(panel, action);
  strip->show();
}

void TDockSite::RemoveFromStrip(TDockPanel *panel) {
  QAction *button = FStripButtons.take(panel);
  FStripActions.remove(panel);
  if (!button)
    return;
  for (const auto &[area, strip] : FStrips) {
    strip->removeAction(button);
    strip->setVisible(!strip->actions().isEmpty());
  }
  delete button;
}

void TDockSite::HidePanel(TDockPanel *panel) {
  if (QDockWidget *dock = DockOf(panel)) {
    RemoveFromStrip(panel);
    dock->hide();
    return;
  }
  const int index = FDocuments->indexOf(panel);
  if (index >= 0)
    FDocuments->removeTab(index);
  panel->hide();
  emit PanelsChanged();
}

bool TDockSite::ClosePanel(TDockPanel *panel) {
  if (!panel || (panel->OnCloseQuery && !panel->OnCloseQuery()))
    return false;
  HidePanel(panel);
  if (panel->OnClose)
    panel->OnClose();
  return true;
}

bool TDockSite::IsShowing(const TDockPanel *panel) const {
  if (const QDockWidget *dock = DockOf(panel))
    return !dock->isHidden();
  return FDocuments->currentWidget() == panel;
}

TDockPanel *TDockSite::CurrentDocument() const { return qobject_cast<TDockPanel *>(FDocuments->currentWidget()); }

TProgramLayout TDockSite::SaveLayout(const TProgramPanels &panels) const {
  TProgramLayout layout;
  QList<TProgramLayout::TPanelState> closedDocuments;
  for (int index = 0; index < FDocuments->count(); ++index)
    for (const auto &[id, panel] : panels)
      if (FDocuments->widget(index) == panel)
        layout.Panels.append({id, true, FDocuments->currentIndex() == index});
  for (const auto &[id, panel] : panels)
    if (const QDockWidget *dock = DockOf(panel))
      layout.Panels.append(ToolPanelState(id, *dock));
    else if (FDocuments->indexOf(panel) < 0)
      closedDocuments.append({id, false, false});
  layout.Panels += closedDocuments;
  return layout;
}

TProgramLayout::TPanelState TDockSite::ToolPanelState(TDockPanelId id, const QDockWidget &dock) const {
  const auto *panel = static_cast<const TDockPanel *>(dock.widget());
  TProgramLayout::TPanelState state{id, IsOpen(panel), false, IsAutoHide(panel)};
  state.Area = FWindow.dockWidgetArea(const_cast<QDockWidget *>(&dock));
  const bool sideways = state.Area == Qt::LeftDockWidgetArea || state.Area == Qt::RightDockWidgetArea;
  state.Extent = dock.isVisible() ? (sideways ? dock.width() : dock.height()) : FExtents.value(panel);
  state.Floating = dock.isFloating();
  if (state.Floating)
    state.FloatingBounds = dock.geometry();
  return state;
}

// Every value comes from a file anybody may have changed: a side is one of the four, sizes are held to the window,
// and a floating panel comes back docked unless its window lies on a screen.
void TDockSite::PlaceToolPanel(QDockWidget &dock, const TProgramLayout::TPanelState &state) {
  if (state.Area != 0) {
    const auto area = static_cast<Qt::DockWidgetArea>(state.Area);
    dock.setFloating(false);
    FWindow.addDockWidget(area, &dock);
    SetExtent(static_cast<TDockPanel *>(dock.widget()), state.Extent);
  }
  if (!state.Floating || !dock.features().testFlag(QDockWidget::DockWidgetFloatable))
    return;
  for (const QScreen *screen : QGuiApplication::screens())
    if (screen->availableGeometry().intersects(state.FloatingBounds)) {
      dock.setFloating(true);
      dock.setGeometry(Within(state.FloatingBounds, screen->availableGeometry()));
      return;
    }
}

void TDockSite::LoadLayout(const TProgramLayout &layout, const TProgramPanels &panels) {
  TDockPanel *current = nullptr;
  for (const TProgramLayout::TPanelState &state : layout.Panels) {
    const auto found = panels.find(state.Id);
    if (found == panels.end())
      continue;
    TDockPanel *panel = found->second;
    if (QDockWidget *dock = DockOf(panel)) {
      PlaceToolPanel(*dock, state);
      SetAutoHide(panel, state.AutoHide);
    }
    if (!state.Visible)
      HidePanel(panel);
    else if (IsAutoHide(panel))
      AddToStrip(panel);
    else if (QDockWidget *dock = DockOf(panel))
      dock->show();
    else
      MoveToLastTab(panel);
    if (state.Visible && state.Current && !DockOf(panel))
      current = panel;
  }
  if (current)
    DockAsTabbedDoc(current);
}

TDockPanel *TDockSite::TrackedPanelOf(QWidget *widget) const {
  for (QObject *object = widget; object; object = object->parent())
    if (TDockPanel *panel = FPanels.value(object))
      return panel;
  return nullptr;
}

void TDockSite::OnFocusChanged(QWidget *previous, QWidget *now) {
  SlideInAutoHiddenPanels(now);
  TDockPanel *left = TrackedPanelOf(previous);
  TDockPanel *panel = TrackedPanelOf(now);
  if (!panel || panel == left)
    return;
  emit panel->Entered();
  emit PanelEntered(panel);
}

// An auto-hidden panel slides back in once the focus has gone elsewhere in this window. While the focus is in it, in
// a dialog (its own message box included) or outside the program, it stays out.
void TDockSite::SlideInAutoHiddenPanels(const QWidget *focus) {
  if (!focus || focus->window() != FWindow.window())
    return;
  const QSet<const QObject *> autoHidden = FAutoHide;
  for (const QObject *object : autoHidden)
    if (QDockWidget *dock = FDocks.value(object); dock && !dock->isHidden() && !dock->isAncestorOf(focus))
      dock->hide();
}

} // namespace vantorel::ide
