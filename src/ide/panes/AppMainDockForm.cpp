/*
 * Builds a docking area, embedded as a plain widget, whose dock site holds two document panels: an
 * index panel that cannot be closed or maximized, and an options panel that cannot be maximized.
 * Both get captions and are registered before ApplyDesignLayout closes the options panel and docks
 * the index panel as a tabbed document.
 */
#include "ide/panes/AppMainDockForm.h"

#include "ide/docking/DockSite.h"
#include "shared/core/StrUtils.h"
#include "shared/i18n/I18nModule.h"

namespace vantorel::ide {

TAppMainDockForm::TAppMainDockForm(QWidget *parent)
    : QMainWindow(parent), FDockSite(new TDockSite(*this)), FIndexPanel(new TDockPanel(TDockPanelKind::Document)),
      FOptionsPanel(new TDockPanel(TDockPanelKind::Document)) {
  // Qt::Widget keeps this main window a child widget rather than a top-level window.
  setWindowFlags(Qt::Widget);
  FIndexPanel->setObjectName(QStringLiteral("AppIndexDockPanel"));
  FIndexPanel->SetClosable(false);
  FIndexPanel->SetMaximizable(false);
  FOptionsPanel->setObjectName(QStringLiteral("AppOptionsDockPanel"));
  FOptionsPanel->SetMaximizable(false);
  // With an empty name the panels get the plain captions, so they have text before any project
  // names them.
  SetCaptions(QString());
  FDockSite->AddDocumentPanel(FIndexPanel);
  FDockSite->AddDocumentPanel(FOptionsPanel);
  ApplyDesignLayout();
}

void TAppMainDockForm::ApplyDesignLayout() {
  FDockSite->ClosePanel(FOptionsPanel);
  FDockSite->DockAsTabbedDoc(FIndexPanel);
}

void TAppMainDockForm::SetCaptions(const QString &appName) {
  if (appName.isEmpty()) {
    FIndexPanel->SetCaption(Tr("Index"));
    FOptionsPanel->SetCaption(Tr("Options"));
    return;
  }
  FIndexPanel->SetCaption(TStrUtils::FormatStr(Tr("%s Index"), appName));
  FOptionsPanel->SetCaption(TStrUtils::FormatStr(Tr("%s Options"), appName));
}

} // namespace vantorel::ide
