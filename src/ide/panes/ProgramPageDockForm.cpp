/*
 * Builds a page pane: a tool bar with Back, an optional Home and Forward above a browser form,
 * which the pane reparents into its layout. ShowPage navigates an existing browser, or sets the
 * start page and creates one. Address changes keep Back and Forward in step with the browser's
 * history. Web messages from the page are parsed here, and a hello request is answered with what
 * the subclass passed to AnswerHello. Subclasses that serve installation pages call
 * ServeInstallationPages from their own constructor.
 */
#include "ide/panes/ProgramPageDockForm.h"

#include "ide/app/ActionImages.h"
#include "ide/panes/PageMessage.h"
#include "runtime/host/AppFileResolver.h"
#include "runtime/host/BrowserFormInterface.h"
#include "runtime/host/WebMessageReply.h"
#include "shared/core/ProgramPaths.h"
#include "shared/i18n/I18nModule.h"
#include "ui/PanelFocus.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

namespace vantorel::ide {

TProgramPageDockForm::TProgramPageDockForm(IBrowserForm *browserForm, TActionImages &images, const QString &homeHint,
                                           QWidget *parent)
    : TForm<QWidget>(parent), FBrowserForm(browserForm) {
  auto *layout = new QVBoxLayout(this);
  // There is a 3-pixel margin above the tool bar and no gap between it and the browser, which
  // takes all the remaining height.
  layout->setContentsMargins(0, 3, 0, 0);
  layout->setSpacing(0);
  FActionToolBar = new QToolBar(this);
  FActionToolBar->setObjectName(QStringLiteral("ActionToolBar"));
  FActionToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // Each action gets its icon from the images by name and a translated caption. The hint arrives
  // already translated, which is why the home hint comes from the caller.
  const auto addAction = [this, &images](const char *name, const char *caption, const QString &hint,
                                         const char *imageName) {
    QAction *action = FActionToolBar->addAction(images.Image(QString::fromLatin1(imageName)), Tr(caption));
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(hint);
    return action;
  };
  FGoBackAction = addAction("GoBackAction", "Go back", Tr("Go back"), ImageNames[0]);
  // Without a hint FGoHomeAction stays null, so its connection below is guarded.
  if (!homeHint.isEmpty())
    FGoHomeAction = addAction("GoHomeAction", "Home", homeHint, ImageNames[1]);
  FGoForwardAction = addAction("GoForwardAction", "Go forward", Tr("Go forward"), ImageNames[2]);
  layout->addWidget(FActionToolBar);
  QWidget *form = FBrowserForm->AsWidget();
  // As the pane's child, the browser widget is owned and deleted by the pane.
  form->setParent(this);
  layout->addWidget(form, 1);
  form->show();

  connect(FGoBackAction, &QAction::triggered, this, [this] { FBrowserForm->GoBack(); });
  connect(FGoForwardAction, &QAction::triggered, this, [this] { FBrowserForm->GoForward(); });
  if (FGoHomeAction)
    connect(FGoHomeAction, &QAction::triggered, this, &TProgramPageDockForm::GoHome);
  FBrowserForm->SetOnAddressChanged([this](const QString &) { UpdateHistoryActions(); });
  FBrowserForm->SetOnWebMessageReceived([this](const QString &messageJson) { PageMessageReceived(messageJson); });
  UpdateHistoryActions();
}

// Deciding on a visible browser would lose the page of a browser that exists but is out of sight: creating it
// again does nothing, and it would keep showing its old page.
void TProgramPageDockForm::ShowPage(const QString &address) {
  if (FBrowserForm->BrowserExists()) {
    FBrowserForm->Navigate(address);
    return;
  }
  FBrowserForm->Properties().StartPageURL = address;
  FBrowserForm->InitializeBrowser();
}

void TProgramPageDockForm::GoHome() { ShowPage(HomePage()); }

// The pages reach their stylesheet and script across the page folders, so the whole installation is the form's
// folder.
void TProgramPageDockForm::ServeInstallationPages() {
  TBrowserFormProperties &properties = FBrowserForm->Properties();
  properties.WithExternal = true;
  properties.HandleRequests = true;
  properties.AppDirPath = TProgramPaths::GetProgramDirPath();
  properties.StartPageURL = HomePage();
}

QString TProgramPageDockForm::InstallationAddress(const QString &path) {
  const QString folder = TProgramPaths::GetProgramDirPath();
  // A path that starts with the program folder loses that prefix before AddressOfPath makes an
  // address of it. Any other path is passed whole.
  return TAppFileResolver::AddressOfPath(path.startsWith(folder) ? path.mid(folder.size()) : path);
}

// Only hello is answered here; the page's other calls stay pending.
void TProgramPageDockForm::PageMessageReceived(const QString &messageJson) {
  const TPageMessage message = TPageMessage::Parse(messageJson);
  if (message.Kind == TPageMessage::TKind::Click)
    TPanelFocus::TakeOnClick(parentWidget(), FBrowserForm->AsWidget());
  else if (message.Kind == TPageMessage::TKind::Request && message.Id == TPageMessage::HelloId && FHelloResult)
    FBrowserForm->PostWebMessageAsJson(TWebMessageReply::Json(message.Uuid, true, FHelloResult()));
}

void TProgramPageDockForm::UpdateHistoryActions() {
  // Runs once at construction and again on every address change, so both actions follow the
  // browser's history.
  FGoBackAction->setEnabled(FBrowserForm->CanGoBack());
  FGoForwardAction->setEnabled(FBrowserForm->CanGoForward());
}

} // namespace vantorel::ide
