#pragma once

#include "runtime/host/AppFiles.h"
#include "runtime/bridge/BridgeHost.h"
#include "runtime/bridge/BridgeReply.h"
#include "runtime/bridge/BridgeServices.h"
#include "runtime/host/BrowserFormInterface.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <span>

class QJsonObject;

namespace vantorel {

struct TAppSettings;

// The script bridge: receives the page object's web messages, runs the operation each one names and
// posts one reply per call back into the page; it also raises the page's events.
class TBrowserExternalModule : public QObject, public IBridgeHost {
  Q_OBJECT

public:
  using TOperationMethod = void (TBrowserExternalModule::*)(const QString &uuid, const QJsonObject &data);
  // What an operation reaches, and so where it may run.
  enum class TReach {
    Page,    // the page, the browser or plain facts: answered wherever the page object is
    Desktop, // the user's files, programs, settings, dialogs or desktop: refused while DesktopAllowed is off
    Runtime, // the compiled app's own window and process: refused without an app archive
  };
  struct TOperation {
    int Id;
    const char *Call; // "vkr.window.getState"
    TReach Reach;
    TOperationMethod Method;
  };
  using TOnAppCloseRequest = std::function<void(TBrowserExternalModule *sender)>;
  using TShowMessage = std::function<void(const QString &text)>;
  using TOnDesktopCallRefused = std::function<void(const QString &call)>;

  explicit TBrowserExternalModule(QObject *parent = nullptr);
  explicit TBrowserExternalModule(TBridgeServices services, QObject *parent = nullptr);
  ~TBrowserExternalModule() override;

  QPointer<QWidget> MainForm;
  const IAppFiles *ExeZip = nullptr; // set only in a compiled app
  bool InFullscreen = false;
  const TAppSettings *ProjectINI = nullptr; // the app's "vkr.ini"; set only in a compiled app
  QStringList AppArguments;                 // the app's command line after the program; set only in a compiled app
  TOnAppCloseRequest OnAppCloseRequest;
  // The modal message of a runtime-only call outside a compiled app, for a page whose code is trusted.
  TShowMessage ShowMessage;
  // Off while the page's code is not trusted to reach the desktop (the IDE's preview of a project from elsewhere):
  // its desktop calls, and its runtime-only calls outside a compiled app, are answered at once as refused, and its
  // click signal moves no keyboard focus.
  bool DesktopAllowed = true;
  // Told of a call refused because DesktopAllowed is off, by its name ("vkr.shell.command"); the call has been
  // answered as refused already.
  TOnDesktopCallRefused OnDesktopCallRefused;

  IBrowserForm *BrowserForm() const override;
  void SetBrowserForm(IBrowserForm *form);
  const IAppFiles *AppArchive() const override { return ExeZip; }
  const TAppSettings *AppSettings() const override { return ProjectINI; }
  const QStringList &Arguments() const override { return AppArguments; }

  // The dispatcher: one web message of the page, as JSON text. Nothing escapes from it.
  void BrowserWebMessageReceived(const QString &messageJson);

  void SendSuccess(const QString &uuid, const QString &result);
  void SendFailure(const QString &uuid, const QString &result);

  // Events raised in the page.
  void RaiseCloseQuery();
  void RaiseMainMenuItemClick(int tag);
  void RaiseTrayMenuItemClick(int tag);
  void RaiseTrayIconClick();
  void RaiseNotificationClick(const QString &name);

  static std::span<const TOperation> Operations();
  static const TOperation *FindOperation(int id);

  // Operations: each takes the call's correlation id and its data object.
  void Hello(const QString &uuid, const QJsonObject &data);
  void IsRuntime(const QString &uuid, const QJsonObject &data);
  void AppClose(const QString &uuid, const QJsonObject &data);
  // An operation of a group, replying what it answers (now, or later for those that take a responder).
  template <auto Operation> void Run(const QString &uuid, const QJsonObject &data);

private:
  void HandleWebMessage(const QString &messageJson);
  void Refuse(const QString &uuid, const QString &call, const QString &reason);
  void SendResult(const QString &uuid, const QString &result, bool success);
  void Send(const QString &uuid, const TBridgeReply &reply) { SendResult(uuid, reply.Result, reply.Success); }
  void ExecuteScript(const QString &script);
  void RaiseAppCloseRequest();

  IBrowserForm *FBrowserForm = nullptr;
  QPointer<QWidget> FBrowserFormWidget; // FBrowserForm is used only while its form lives
  struct TGroups;
  std::unique_ptr<TGroups> FGroups;
};

} // namespace vantorel
