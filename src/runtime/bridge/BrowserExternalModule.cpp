/*
 * Dispatches the page object's web messages to bridge operations. Each message is read as a call,
 * looked up by id in the operation table and checked against its reach. It then runs either on the
 * module itself or, through Run, on one of the operation groups owned by TGroups, which are
 * created and destroyed with the module. Every reply is posted to the current browser form under
 * the call's uuid. The Raise methods run event scripts in the page. DesktopAllowed, ExeZip and the
 * browser form are read on each message, so the host may change them between calls.
 */
#include "runtime/bridge/BrowserExternalModule.h"
#include "runtime/bridge/BridgeCall.h"
#include "shared/core/Product.h"
#include "shared/core/StrUtils.h"
#include "shared/i18n/MessageDialog.h"
#include "runtime/host/WebMessageReply.h"

#include "runtime/bridge/operations/BridgeAppOperations.h"
#include "runtime/bridge/operations/BridgeBase64Operations.h"
#include "runtime/bridge/operations/BridgeDialogsOperations.h"
#include "runtime/bridge/operations/BridgeFilesOperations.h"
#include "runtime/bridge/operations/BridgeFoldersOperations.h"
#include "runtime/bridge/operations/BridgeMainMenuOperations.h"
#include "runtime/bridge/desktop/BridgeMainWindow.h"
#include "runtime/bridge/operations/BridgeNotificationOperations.h"
#include "runtime/bridge/operations/BridgeRegistryOperations.h"
#include "runtime/bridge/operations/BridgeShellOperations.h"
#include "runtime/bridge/operations/BridgeSystemOperations.h"
#include "runtime/bridge/desktop/BridgeSystemTrayIcon.h"
#include "runtime/bridge/operations/BridgeThemesOperations.h"
#include "runtime/bridge/operations/BridgeTrayMenuOperations.h"
#include "runtime/bridge/operations/BridgeWindowOperations.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QJsonValue>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <exception>
#include <tuple>
#include <type_traits>

namespace vantorel {

namespace {

using M = TBrowserExternalModule;
constexpr auto A = M::TReach::Page;    // answered in any preview too
constexpr auto D = M::TReach::Desktop; // reaches the desktop: only a trusted page
constexpr auto R = M::TReach::Runtime; // runtime-only

// Only the specialization for pointers to members is defined, so Run<Operation> compiles only for
// a pointer to a group's member function.
template <class TPointer> struct TMemberOf;
// This gives the class that declares a member function, so Run can find its group from the
// operation alone, e.g. &System::Reboot gives TBridgeSystemOperations.
template <class TGroup, class TSignature> struct TMemberOf<TSignature TGroup::*> {
  using Group = TGroup;
};

using Window = TBridgeWindowOperations;
using Themes = TBridgeThemesOperations;
using Dialogs = TBridgeDialogsOperations;
using Files = TBridgeFilesOperations;
using Folders = TBridgeFoldersOperations;
using Base64 = TBridgeBase64Operations;
using App = TBridgeAppOperations;
using System = TBridgeSystemOperations;
using Shell = TBridgeShellOperations;
using Registry = TBridgeRegistryOperations;
using MainMenu = TBridgeMainMenuOperations;
using TrayMenu = TBridgeTrayMenuOperations;
using Notifications = TBridgeNotificationOperations;

// Runs work from the event loop: an error is logged, never let through to the loop.
template <class TWork> void RunGuarded(const char *failure, TWork &&work) {
  // The work runs inside the try block, so any exception it throws ends here as a warning and does
  // not propagate.
  try {
    work();
  } catch (const std::exception &error) {
    qWarning("%s: %s", failure, error.what());
  } catch (...) {
    // Something that is not a std::exception has no text to log, so only the failure label is
    // written.
    qWarning("%s", failure);
  }
}

} // namespace

// The operation groups and what they act on; created with the module, freed with it (the menus, the tray
// icon and their images included).
struct TBrowserExternalModule::TGroups {
  // Members are initialized in declaration order. Services comes before Operations, so
  // *Services.FileDialogs and *Services.Shell already exist when they are used. MainWindow,
  // MainMenuBar, TrayPopupMenu and TrayIcon also come before Operations. Destruction runs in
  // reverse, so the operation groups are destroyed before the services, window, menus and tray
  // icon they were given. Only the notification callback checks that the module still lives before
  // raising its event.
  TGroups(TBrowserExternalModule &module, TBridgeServices services)
      : Services(std::move(services)), MainWindow(module.MainForm), MainMenuBar(new QMenuBar),
        TrayIcon(&TrayPopupMenu, [&module] { module.RaiseTrayIconClick(); }),
        Operations(std::make_unique<Window>(MainWindow, module, TrayIcon), std::make_unique<Themes>(),
                   std::make_unique<Dialogs>(*Services.FileDialogs), std::make_unique<Files>(module),
                   std::make_unique<Folders>(module), std::make_unique<Base64>(module),
                   std::make_unique<App>(MainWindow, module, module.InFullscreen), std::make_unique<System>(),
                   std::make_unique<Shell>(*Services.Shell), std::make_unique<Registry>(Services.RegistryFilePath),
                   std::make_unique<MainMenu>(MainMenuBar, MainWindow, module,
                                              [&module](int id) { module.RaiseMainMenuItemClick(id); }),
                   std::make_unique<TrayMenu>(&TrayPopupMenu, TrayIcon, module,
                                              [&module](int id) { module.RaiseTrayMenuItemClick(id); }),
                   std::make_unique<Notifications>([self = QPointer(&module)](const QString &name) {
                     // The click is passed on only while the module still exists.
                     if (self)
                       self->RaiseNotificationClick(name);
                   })) {}
  // The window took the menu bar over once it was shown there; it may have freed it already.
  ~TGroups() { delete MainMenuBar.data(); }

  // std::get by type works because each group type appears exactly once in the tuple. A second
  // entry of the same type would make this fail to compile.
  template <class TGroup> TGroup &Get() { return *std::get<std::unique_ptr<TGroup>>(Operations); }

  TBridgeServices Services;
  TBridgeMainWindow MainWindow;
  QPointer<QMenuBar> MainMenuBar;
  QMenu TrayPopupMenu;
  TBridgeSystemTrayIcon TrayIcon;
  std::tuple<std::unique_ptr<Window>, std::unique_ptr<Themes>, std::unique_ptr<Dialogs>, std::unique_ptr<Files>,
             std::unique_ptr<Folders>, std::unique_ptr<Base64>, std::unique_ptr<App>, std::unique_ptr<System>,
             std::unique_ptr<Shell>, std::unique_ptr<Registry>, std::unique_ptr<MainMenu>, std::unique_ptr<TrayMenu>,
             std::unique_ptr<Notifications>>
      Operations;
};

// Run chooses the calling convention at compile time. An operation that takes only the data
// returns its reply at once. Any other operation receives a responder that sends the reply later,
// once.
template <auto Operation> void TBrowserExternalModule::Run(const QString &uuid, const QJsonObject &data) {
  using TGroup = typename TMemberOf<decltype(Operation)>::Group;
  // The group is found from the operation's class, so the table entry needs no separate group
  // argument.
  TGroup &group = FGroups->Get<TGroup>();
  // The page may close the app while an operation waits (a modal dialog): no reply then.
  const QPointer<TBrowserExternalModule> self(this);
  if constexpr (std::is_invocable_v<decltype(Operation), TGroup &, const QJsonObject &>) {
    const TBridgeReply reply = (group.*Operation)(data);
    // A modal dialog inside the operation can run the event loop, and the module may be destroyed
    // meanwhile. In that case the reply is dropped.
    if (self)
      Send(uuid, reply);
  } else {
    (group.*Operation)(data, [self, uuid](const TBridgeReply &reply) {
      // The responder captures a guarded pointer and a copy of the uuid, so a late reply after the
      // module is gone does nothing.
      if (self)
        self->Send(uuid, reply);
    });
  }
}

// Every call of the page object, by operation id.
const TBrowserExternalModule::TOperation OperationTable[] = {
    {10001, "vkr.hello", A, &M::Hello},
    {10002, "vkr.isRuntime", A, &M::IsRuntime},
    {11001, "vkr.system.logoff", R, &M::Run<&System::Logoff>},
    {11002, "vkr.system.reboot", R, &M::Run<&System::Reboot>},
    {11003, "vkr.system.shutdown", R, &M::Run<&System::Shutdown>},
    {11004, "vkr.system.macAddresses", D, &M::Run<&System::MacAddresses>},
    {11005, "vkr.system.notification", D, &M::Run<&Notifications::Notification>},
    {12001, "vkr.mainMenu.setItems", R, &M::Run<&MainMenu::SetItems>},
    {12002, "vkr.mainMenu.updateItem", R, &M::Run<&MainMenu::UpdateItem>},
    {13001, "vkr.registry.writeValue", D, &M::Run<&Registry::WriteValue>},
    {13002, "vkr.registry.readValue", D, &M::Run<&Registry::ReadValue>},
    {13003, "vkr.registry.valueExist", D, &M::Run<&Registry::ValueExist>},
    {13004, "vkr.registry.deleteValue", D, &M::Run<&Registry::DeleteValue>},
    {13005, "vkr.registry.keyExist", D, &M::Run<&Registry::KeyExist>},
    {13006, "vkr.registry.deleteKey", D, &M::Run<&Registry::DeleteKey>},
    {14001, "vkr.trayMenu.showIcon", R, &M::Run<&TrayMenu::ShowIcon>},
    {14002, "vkr.trayMenu.hideIcon", R, &M::Run<&TrayMenu::HideIcon>},
    {14003, "vkr.trayMenu.setItems", R, &M::Run<&TrayMenu::SetItems>},
    {14004, "vkr.trayMenu.updateItem", R, &M::Run<&TrayMenu::UpdateItem>},
    {20001, "vkr.dialogs.openFile", D, &M::Run<&Dialogs::OpenFile>},
    {20002, "vkr.dialogs.saveFile", D, &M::Run<&Dialogs::SaveFile>},
    {20003, "vkr.dialogs.selFolder", D, &M::Run<&Dialogs::SelFolder>},
    {30001, "vkr.files.fileExists", D, &M::Run<&Files::FileExists>},
    {30002, "vkr.files.deleteFile", D, &M::Run<&Files::DeleteFile>},
    {30003, "vkr.files.writeTextFile", D, &M::Run<&Files::WriteTextFile>},
    {30004, "vkr.files.extractFile", R, &M::Run<&Files::ExtractFile>},
    {40001, "vkr.folders.dirExists", D, &M::Run<&Folders::DirExists>},
    {40002, "vkr.folders.createDir", D, &M::Run<&Folders::CreateDir>},
    {40003, "vkr.folders.deleteDir", D, &M::Run<&Folders::DeleteDir>},
    {40004, "vkr.folders.listFiles", D, &M::Run<&Folders::ListFiles>},
    {40005, "vkr.folders.getTempDir", A, &M::Run<&Folders::GetTempDir>},
    {40006, "vkr.folders.getUserDocumentsDir", A, &M::Run<&Folders::GetUserDocumentsDir>},
    {40007, "vkr.folders.getUserDesktopDir", A, &M::Run<&Folders::GetUserDesktopDir>},
    {40008, "vkr.folders.getAppExecutableDir", A, &M::Run<&Folders::GetAppExecutableDir>},
    {40009, "vkr.folders.getAppDataDir", A, &M::Run<&Folders::GetAppDataDir>},
    {50001, "vkr.app.close", A, &M::AppClose},
    {50002, "vkr.app.inFullscreen", A, &M::Run<&App::InFullscreen>},
    {50003, "vkr.app.enterFullscreen", R, &M::Run<&App::EnterFullscreen>},
    {50004, "vkr.app.exitFullscreen", R, &M::Run<&App::ExitFullscreen>},
    {50005, "vkr.app.getArgs", R, &M::Run<&App::GetArgs>},
    {50006, "vkr.app.navigate", A, &M::Run<&App::Navigate>},
    {60001, "vkr.window.getStyle", A, &M::Run<&Window::GetStyle>},
    {60002, "vkr.window.setStyle", R, &M::Run<&Window::SetStyle>},
    {60003, "vkr.window.getState", R, &M::Run<&Window::GetState>},
    {60004, "vkr.window.setState", R, &M::Run<&Window::SetState>},
    {60005, "vkr.window.getTitle", A, &M::Run<&Window::GetTitle>},
    {60006, "vkr.window.setTitle", R, &M::Run<&Window::SetTitle>},
    {60007, "vkr.window.getZoom", A, &M::Run<&Window::GetZoom>},
    {60008, "vkr.window.setZoom", A, &M::Run<&Window::SetZoom>},
    {60009, "vkr.window.getSize", R, &M::Run<&Window::GetSize>},
    {60010, "vkr.window.setSize", R, &M::Run<&Window::SetSize>},
    {60011, "vkr.window.getBorder", R, &M::Run<&Window::GetBorder>},
    {60012, "vkr.window.setBorder", R, &M::Run<&Window::SetBorder>},
    {70001, "vkr.shell.execute", D, &M::Run<&Shell::Execute>},
    {70002, "vkr.shell.explore", D, &M::Run<&Shell::Explore>},
    {70003, "vkr.shell.command", D, &M::Run<&Shell::Command>},
    {70004, "vkr.shell.windows", D, &M::Run<&Shell::Windows>},
    {80001, "vkr.themes.getTheme", R, &M::Run<&Themes::GetTheme>},
    {80002, "vkr.themes.getThemes", R, &M::Run<&Themes::GetThemes>},
    {80003, "vkr.themes.setTheme", R, &M::Run<&Themes::SetTheme>},
    {90001, "vkr.base64.decodeToFile", D, &M::Run<&Base64::DecodeToFile>},
};

// Without explicit services the module uses the desktop's own file dialogs, shell and registry
// store.
TBrowserExternalModule::TBrowserExternalModule(QObject *parent)
    : TBrowserExternalModule(TBridgeServices::Desktop(), parent) {}

// The groups are created in the constructor, so each of them exists for the whole life of the
// module.
TBrowserExternalModule::TBrowserExternalModule(TBridgeServices services, QObject *parent)
    : QObject(parent), FGroups(std::make_unique<TGroups>(*this, std::move(services))) {
  // By default a trusted page's runtime-only call outside an app shows a modal box captioned with
  // the application name. The host may replace this or clear it to show nothing.
  ShowMessage = [](const QString &text) {
    TMessageDialog::Execute(
        {.Text = text, .Type = TMsgDlgType::Custom, .Caption = QCoreApplication::applicationName()});
  };
}

TBrowserExternalModule::~TBrowserExternalModule() = default;

// The form is returned only while its widget lives. Once the widget is destroyed the guarded
// pointer is cleared, and every reply and event script is then dropped.
IBrowserForm *TBrowserExternalModule::BrowserForm() const { return FBrowserFormWidget ? FBrowserForm : nullptr; }

void TBrowserExternalModule::SetBrowserForm(IBrowserForm *form) {
  FBrowserForm = form;
  // A form without a widget is stored but never returned.
  FBrowserFormWidget = form ? form->AsWidget() : nullptr;
}

std::span<const TBrowserExternalModule::TOperation> TBrowserExternalModule::Operations() { return OperationTable; }

// This is a linear search over the table that returns the first entry with the id, or nullptr for
// an unknown id.
const TBrowserExternalModule::TOperation *TBrowserExternalModule::FindOperation(int id) {
  const auto found = std::find_if(std::begin(OperationTable), std::end(OperationTable),
                                  [id](const TOperation &operation) { return operation.Id == id; });
  return found == std::end(OperationTable) ? nullptr : found;
}

// The call is passed in a guard, so a malformed message or an operation that throws only logs a
// warning.
void TBrowserExternalModule::BrowserWebMessageReceived(const QString &messageJson) {
  // An error ends the handling of this one message; it never reaches the browser's event.
  RunGuarded("Bridge call failed", [&] { HandleWebMessage(messageJson); });
}

void TBrowserExternalModule::HandleWebMessage(const QString &messageJson) {
  // Text that does not read as a call is not answered. It is only checked for the click signal.
  const std::optional<TBridgeCall> call = TBridgeCall::Read(messageJson);
  if (!call) {
    // Any page can post the click signal: only a trusted one moves the keys with it, an untrusted one would take
    // them from wherever the user types (a real click has put them into the page already).
    if (!ExeZip && DesktopAllowed && IBrowserForm::IsClickMessage(messageJson))
      if (IBrowserForm *form = BrowserForm())
        form->FocusBrowser();
    return;
  }
  // An unknown operation id gets no reply.
  const TOperation *operation = FindOperation(call->Id);
  if (!operation)
    return;
  const QString name = QLatin1String(operation->Call);
  // The runtime check comes first. For example, vkr.window.setSize (Runtime) outside an app is
  // refused with this text in an untrusted preview, while a trusted page sees the message box and
  // gets no reply. Inside a compiled app, Runtime calls run whatever DesktopAllowed is.
  if (operation->Reach == TReach::Runtime && !ExeZip) {
    const QString text = QStringLiteral("Calls to %1() works only at runtime.").arg(name);
    // An untrusted page would choose when a modal box comes up, as often as it likes: it is answered instead.
    if (!DesktopAllowed)
      Refuse(call->Uuid, name, text);
    else if (ShowMessage)
      ShowMessage(text);
    return;
  }
  // Desktop calls are refused whenever DesktopAllowed is off, inside a compiled app too. Page
  // calls pass both checks.
  if (operation->Reach == TReach::Desktop && !DesktopAllowed) {
    Refuse(call->Uuid, name, QStringLiteral("%1() is refused: this project's folder is not trusted.").arg(name));
    return;
  }
  (this->*operation->Method)(call->Uuid, call->Data);
}

// At once, every time, so the page can go on; the host says why where the user looks.
void TBrowserExternalModule::Refuse(const QString &uuid, const QString &call, const QString &reason) {
  // SendFailure expects a JSON value, so the reason is encoded as a JSON string first.
  SendFailure(uuid, TStrUtils::StringToJsonString(reason));
  // The refused call is reported to the host by its table name, after the page has had its answer.
  if (OnDesktopCallRefused)
    OnDesktopCallRefused(call);
}

void TBrowserExternalModule::SendSuccess(const QString &uuid, const QString &result) { SendResult(uuid, result, true); }

void TBrowserExternalModule::SendFailure(const QString &uuid, const QString &result) {
  SendResult(uuid, result, false);
}

// Without a live browser form the reply is dropped.
void TBrowserExternalModule::SendResult(const QString &uuid, const QString &result, bool success) {
  if (IBrowserForm *form = BrowserForm())
    form->PostWebMessageAsJson(TWebMessageReply::Json(uuid, success, result));
}

void TBrowserExternalModule::ExecuteScript(const QString &script) {
  // Without a live browser form the event is dropped.
  if (IBrowserForm *form = BrowserForm())
    form->ExecuteScript(script);
}

void TBrowserExternalModule::RaiseCloseQuery() { ExecuteScript(QStringLiteral("vkr.events.onCloseQuery();")); }

void TBrowserExternalModule::RaiseMainMenuItemClick(int tag) {
  // The tag is written as a quoted string: tag 7 runs vkr.events.onMainMenuItemClick("7");
  ExecuteScript(QStringLiteral("vkr.events.onMainMenuItemClick(\"%1\");").arg(tag));
}

void TBrowserExternalModule::RaiseTrayMenuItemClick(int tag) {
  ExecuteScript(QStringLiteral("vkr.events.onTrayMenuItemClick(\"%1\");").arg(tag));
}

void TBrowserExternalModule::RaiseTrayIconClick() { ExecuteScript(QStringLiteral("vkr.events.onTrayIconClick();")); }

void TBrowserExternalModule::RaiseNotificationClick(const QString &name) {
  // The name is JSON-encoded, so quotes or backslashes in it stay inside one string argument of
  // the call.
  ExecuteScript(QStringLiteral("vkr.events.onNotificationClick(") + TStrUtils::StringToJsonString(name) +
                QStringLiteral(");"));
}

void TBrowserExternalModule::Hello(const QString &uuid, const QJsonObject &) {
  // The product version is sent as a JSON string.
  SendSuccess(uuid, TStrUtils::StringToJsonString(TProduct::Version()));
}

void TBrowserExternalModule::IsRuntime(const QString &uuid, const QJsonObject &) {
  // A compiled app answers true, and the preview answers false.
  SendSuccess(uuid, ExeZip ? QStringLiteral("true") : QStringLiteral("false"));
}

// AppClose sends no reply, since the page is being closed.
void TBrowserExternalModule::AppClose(const QString &, const QJsonObject &) {
  // The host frees the window, the browser and this bridge in its handler: let this message end first.
  QMetaObject::invokeMethod(this, &TBrowserExternalModule::RaiseAppCloseRequest, Qt::QueuedConnection);
}

void TBrowserExternalModule::RaiseAppCloseRequest() {
  // An exception from the host's close handler is logged instead of reaching the event loop that
  // delivered the queued call.
  RunGuarded("Closing the app failed", [this] {
    if (OnAppCloseRequest)
      OnAppCloseRequest(this);
  });
}

} // namespace vantorel
