#include "ide/docking/DockTitleBar.h"

#include "ide/docking/DockPanel.h"
#include "shared/i18n/I18nModule.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace vantorel::ide {

TDockTitleBar::TDockTitleBar(TDockPanel &panel, QDockWidget &dock)
    : QWidget(&dock), FPanel(panel), FImage(new QLabel(this)), FCaption(new QLabel(this)) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 2, 2);
  layout->setSpacing(4);
  layout->addWidget(FImage);
  layout->addWidget(FCaption, 1);
  FPin = AddButton(TI18nModule::Tr(QStringLiteral("Auto hide")), QStyle::SP_TitleBarShadeButton);
  FPin->setCheckable(true);
  FFloat = AddButton(TI18nModule::Tr(QStringLiteral("Float")), QStyle::SP_TitleBarNormalButton);
  FClose = AddButton(TI18nModule::Tr(QStringLiteral("Close")), QStyle::SP_TitleBarCloseButton);
  FFloat->setVisible(dock.features().testFlag(QDockWidget::DockWidgetFloatable));
  connect(FPin, &QToolButton::clicked, this, &TDockTitleBar::PinClicked);
  connect(FFloat, &QToolButton::clicked, &dock, [&dock] { dock.setFloating(!dock.isFloating()); });
  connect(FClose, &QToolButton::clicked, this, &TDockTitleBar::CloseClicked);
  connect(&dock, &QDockWidget::featuresChanged, this, [this](QDockWidget::DockWidgetFeatures features) {
    FFloat->setVisible(features.testFlag(QDockWidget::DockWidgetFloatable));
  });
  connect(&panel, &TDockPanel::CaptionChanged, this, &TDockTitleBar::ShowCaption);
  ShowCaption();
  SetPinned(true);
}

QToolButton *TDockTitleBar::AddButton(const QString &hint, int standardIcon) {
  auto *button = new QToolButton(this);
  button->setAutoRaise(true);
  button->setToolTip(hint);
  button->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(standardIcon)));
  layout()->addWidget(button);
  return button;
}

void TDockTitleBar::SetPinned(bool pinned) { FPin->setChecked(pinned); }

void TDockTitleBar::ShowCaption() {
  FCaption->setText(FPanel.Caption());
  FImage->setPixmap(FPanel.Image().pixmap(16, 16));
}

} // namespace vantorel::ide
