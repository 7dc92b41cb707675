#include "ide/docking/DockSite.h"

#include "ide/docking/DockStripButton.h"
#include "ide/docking/DockTitleBar.h"
#include "shared/i18n/I18nModule.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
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

// A floated panel takes at most this share of its screen's free area each way (a docked one may be as high as the
// window), and keeps this share of the area's height free above and below it for the window manager's frame.
constexpr int FloatingShare = 75;
constexpr int FrameRoomShare = 6;

// A panel floated by its button lies whole on the screen that holds its middle, or else on the screen of the window
// it left, at a size that fits there with its frame.
void FitOnScreen(QDockWidget &dock, const QWidget &window) {
  const QScreen *screen = QGuiApplication::screenAt(dock.geometry().center());
  if (!screen)
    screen = window.screen();
  if (!screen)
    return;
  const QRect area = screen->availableGeometry();
  QRect bounds = dock.geometry();
  bounds.setSize(bounds.size().boundedTo(area.size() * FloatingShare / 100));
  const int room = area.height() * FrameRoomShare / 100;
  dock.setGeometry(Within(bounds, area.adjusted(0, room, 0, -room)));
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
  qApp->installEventFilter(this);
  // The documents' maximize button, at the end of their tab row, and a double click on a tab do it for the
  // document of that tab.
  FMaximizeDocument = new QToolButton(FDocuments);
  FMaximizeDocument->setObjectName(QStringLiteral("MaximizeDocumentButton"));
  FMaximizeDocument->setAutoRaise(true);
  FMaximizeDocument->setFocusPolicy(Qt::NoFocus); // the keys go from pane to pane as before
  FDocuments->setCornerWidget(FMaximizeDocument, Qt::TopRightCorner);
  connect(FMaximizeDocument, &QToolButton::clicked, this, [this] {
    if (TDockPanel *panel = CurrentDocument())
      ToggleMaximized(panel);
  });
  connect(FDocuments->tabBar(), &QTabBar::tabBarDoubleClicked, this, [this](int index) {
    if (auto *panel = qobject_cast<TDockPanel *>(FDocuments->widget(index)))
      ToggleMaximized(panel);
  });
  connect(FDocuments, &QTabWidget::currentChanged, this, &TDockSite::ShowMaximizedState);
  ShowMaximizedState();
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
    FSetAsideExtents.remove(object);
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
  connect(titleBar, &TDockTitleBar::MaximizeClicked, this, [this, panel] { ToggleMaximized(panel); });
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
      FitOnScreen(*dock, FWindow);
  });
}

void TDockSite::AddTab(TDockPanel *panel) {
  const int index = FDocuments->addTab(panel, panel->Image(), panel->Caption());
  if (!panel->Closable())
    FDocuments->tabBar()->setTabButton(index, QTabBar::RightSide, nullptr);
}

void TDockSite::DockAsTabbedDoc(TDockPanel *panel) {
  if (!IsMaximized(panel))
    RestoreArrangement();
  MoveToLastTab(panel);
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
    if (!IsMaximized(panel))
      RestoreArrangement();
    if (IsAutoHide(panel)) {
      AddToStrip(panel);
      SlideOut(panel);
      return;
    }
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
  if (QDockWidget *dock = DockOf(panel))
    return IsAutoHide(panel) ? FStripButtons.contains(panel) : !dock->isHidden() || FSetAside.contains(dock);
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
    if (!DockOf(panel)->isHidden()) {
      if (IsMaximized(panel))
        RestoreArrangement();
      DockOf(panel)->hide();
      return;
    }
    SlideOut(panel);
    panel->setFocus();
  });
  FStripButtons.insert(panel, strip->addWidget(button));
  FStripActions.insert(panel, action);
  strip->show();
}

// One auto-hidden panel is out at a time: the others slide back in, so none is squeezed beside another.
void TDockSite::SlideOut(TDockPanel *panel) {
  if (!IsMaximized(panel))
    RestoreArrangement();
  for (const QObject *object : std::as_const(FAutoHide))
    if (QDockWidget *other = FDocks.value(object); other && object != panel)
      other->hide();
  QDockWidget *dock = DockOf(panel);
  dock->show();
  dock->raise();
  ApplyExtent(panel);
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
  if (IsMaximized(panel))
    RestoreArrangement();
  if (QDockWidget *dock = DockOf(panel)) {
    FSetAside.removeAll(dock);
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

void TDockSite::ToggleMaximized(TDockPanel *panel) {
  if (!panel->Maximizable())
    return;
  if (IsMaximized(panel))
    RestoreArrangement();
  else
    Maximize(panel);
}

// Every tool panel docked in sight but this one is set aside with its size; a tool panel sets the documents aside
// too, a document keeps them (they are its tab group).
void TDockSite::Maximize(TDockPanel *panel) {
  RestoreArrangement();
  QDockWidget *own = DockOf(panel);
  if (!own && FDocuments->indexOf(panel) < 0)
    return;
  for (auto entry = FDocks.cbegin(); entry != FDocks.cend(); ++entry) {
    QDockWidget *dock = entry.value();
    if (dock->isHidden() || dock->isFloating())
      continue;
    const Qt::DockWidgetArea area = FWindow.dockWidgetArea(dock);
    const bool sideways = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
    FSetAsideExtents.insert(entry.key(), sideways ? dock->width() : dock->height());
    if (dock == own)
      continue;
    dock->hide();
    // An auto-hidden panel out at the time slides back in, as at any other step.
    if (!IsAutoHide(FPanels.value(entry.key())))
      FSetAside << dock;
  }
  FMaximized = panel;
  if (own) {
    own->setFloating(false);
    if (IsAutoHide(panel))
      SlideOut(panel);
    own->show();
    FDocuments->hide();
  } else {
    FDocuments->setCurrentWidget(panel);
  }
  ShowMaximizedState();
  emit PanelsChanged();
}

void TDockSite::RestoreArrangement() {
  if (!FMaximized && FSetAside.isEmpty() && !FDocuments->isHidden())
    return;
  FMaximized = nullptr;
  FDocuments->show();
  for (QDockWidget *dock : std::as_const(FSetAside))
    if (dock)
      dock->show();
  FSetAside.clear();
  for (auto entry = FSetAsideExtents.cbegin(); entry != FSetAsideExtents.cend(); ++entry)
    if (QDockWidget *dock = FDocks.value(entry.key()); dock && !dock->isHidden() && !dock->isFloating()) {
      const Qt::DockWidgetArea area = FWindow.dockWidgetArea(dock);
      const bool sideways = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
      FWindow.resizeDocks({dock}, {entry.value()}, sideways ? Qt::Horizontal : Qt::Vertical);
    }
  FSetAsideExtents.clear();
  ShowMaximizedState();
  emit PanelsChanged();
}

// The buttons' pictures and hints say what a press does next.
void TDockSite::ShowMaximizedState() {
  const bool document = FMaximized && !DockOf(FMaximized);
  FMaximizeDocument->setIcon(
      TDockTitleBar::MaximizePicture(document, FDocuments->palette().color(QPalette::WindowText)));
  FMaximizeDocument->setToolTip(TI18nModule::Tr(document ? QStringLiteral("Restore") : QStringLiteral("Maximize")));
  const TDockPanel *current = CurrentDocument();
  FMaximizeDocument->setVisible(current && current->Maximizable());
  for (auto entry = FDocks.cbegin(); entry != FDocks.cend(); ++entry)
    if (auto *titleBar = qobject_cast<TDockTitleBar *>(entry.value()->titleBarWidget()))
      titleBar->SetMaximized(FMaximized.data() == entry.key());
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
  state.Extent = FSetAsideExtents.contains(panel) ? FSetAsideExtents.value(panel)
                 : dock.isVisible()               ? (sideways ? dock.width() : dock.height())
                                                  : FExtents.value(panel);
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
    FDocuments->setCurrentWidget(current);
}

TDockPanel *TDockSite::TrackedPanelOf(QWidget *widget) const {
  for (QObject *object = widget; object; object = object->parent())
    if (TDockPanel *panel = FPanels.value(object))
      return panel;
  return nullptr;
}

// An auto-hidden panel that is out slides back in at a press anywhere else in the window (a blank area or a tab
// takes no focus, so the focus rule alone misses them) and at Escape in it. The strips' buttons slide their own
// panels.
bool TDockSite::eventFilter(QObject *watched, QEvent *event) {
  const bool press = event->type() == QEvent::MouseButtonPress;
  const bool escape = event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
                      static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier;
  if ((!press && !escape) || !watched->isWidgetType())
    return false;
  auto *widget = static_cast<QWidget *>(watched);
  if (widget->window() != FWindow.window() || IsOnStrip(widget))
    return false;
  for (const QObject *object : std::as_const(FAutoHide)) {
    QDockWidget *dock = FDocks.value(object);
    if (!dock || dock->isHidden())
      continue;
    const bool inside = dock == widget || dock->isAncestorOf(widget);
    if (press && !inside && !IsMaximized(FPanels.value(object)))
      dock->hide();
    if (escape && inside) {
      if (IsMaximized(FPanels.value(object)))
        RestoreArrangement();
      dock->hide();
      if (QWidget *document = FDocuments->currentWidget())
        document->setFocus();
      return true;
    }
  }
  return false;
}

bool TDockSite::IsOnStrip(const QWidget *widget) const {
  for (const auto &[area, strip] : FStrips)
    if (strip == widget || strip->isAncestorOf(widget))
      return true;
  return false;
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
    if (QDockWidget *dock = FDocks.value(object);
        dock && !dock->isHidden() && !dock->isAncestorOf(focus) && !IsMaximized(FPanels.value(object)))
      dock->hide();
}

} // namespace vantorel::ide
