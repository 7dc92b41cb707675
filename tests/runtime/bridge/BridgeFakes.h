/*
 * Test doubles for the bridge's collaborators: a host holding a browser form and an optional
 * archive, a window, a tray icon, file dialogs, session control, a desktop shell and
 * notifications. None of them acts on the real system. Each keeps its state in public fields that
 * tests set to choose an answer and read back to see what was asked. Counters show how often a
 * setter or request ran. Helpers build expected replies and JSON data objects, and PrintTo makes
 * failed reply comparisons readable.
 */
#pragma once

#include "platform/DesktopNotifications.h"
#include "platform/DesktopShell.h"
#include "platform/SessionControl.h"
#include "runtime/bridge/BridgeFileDialogs.h"
#include "runtime/bridge/BridgeHost.h"
#include "runtime/bridge/BridgeReply.h"
#include "runtime/bridge/BridgeTrayIcon.h"
#include "runtime/bridge/BridgeWindow.h"
#include "runtime/host/FakeAppFiles.h"
#include "runtime/host/FakeBrowserForm.h"
#include "shared/project/AppSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace vantorel {

inline void PrintTo(const TBridgeReply &reply, std::ostream *out) {
  *out << (reply.Success ? "success " : "failure ") << reply.Result.toStdString();
}

namespace test {

// Malformed JSON or a non-object document yields an empty object, because QJsonDocument::fromJson
// then gives a null or non-object document.
inline QJsonObject Data(const char *json) { return QJsonDocument::fromJson(json).object(); }

inline TBridgeReply Success(const QString &json) { return {true, json}; }
inline TBridgeReply Failure(const QString &json) { return {false, json}; }
// True and False are both successful replies; only their JSON result text differs.
inline const TBridgeReply True{true, "true"};
inline const TBridgeReply False{true, "false"};

// A bridge whose host gave it a form without a browser, and optionally an archive with its settings.
class TFakeBridgeHost : public IBridgeHost {
public:
  TFakeBridgeHost() : Form(new TFakeBrowserForm) {}
  // Form is a QPointer, so if a test has already deleted the form it reads null here and the
  // delete does nothing.
  ~TFakeBridgeHost() override { delete Form.data(); }

  IBrowserForm *BrowserForm() const override { return Form.data(); }
  // HasArchive gates the archive and the settings together; when it is false the host reports
  // neither.
  const IAppFiles *AppArchive() const override { return HasArchive ? &Archive : nullptr; }
  const TAppSettings *AppSettings() const override { return HasArchive ? &Settings : nullptr; }
  const QStringList &Arguments() const override { return AppArguments; }

  QPointer<TFakeBrowserForm> Form;
  bool HasArchive = false;
  TFakeAppFiles Archive;
  TAppSettings Settings;
  QStringList AppArguments;
};

class TFakeBridgeWindow : public IBridgeWindow {
public:
  bool StaysOnTop() const override { return OnTop; }
  void SetStaysOnTop(bool onTop) override { OnTop = onTop; }
  // While hidden to the tray the window reports Minimized, whatever WindowState holds. Showing it
  // again brings back the stored state.
  TBridgeWindowState State() const override { return Shown ? WindowState : TBridgeWindowState::Minimized; }
  void SetState(TBridgeWindowState state) override { WindowState = state; }
  void ShowAndBringToFront() override {
    Shown = true;
    ++FrontCount;
  }
  void HideToTray() override { Shown = false; }
  bool InTray() const override { return !Shown; }
  QString Title() const override { return Caption; }
  void SetTitle(const QString &title) override { Caption = title; }
  TBridgeWindowBounds Bounds() const override { return WindowBounds; }
  void SetBounds(const TBridgeWindowBounds &bounds) override { WindowBounds = bounds; }
  TFormBorderStyle Border() const override { return BorderStyle; }
  // BorderChanges counts every call, even one that sets the current style again.
  void SetBorder(TFormBorderStyle style) override {
    BorderStyle = style;
    ++BorderChanges;
  }
  void SetMenuBar(QMenuBar *menuBar) override { MenuBar = menuBar; }

  bool OnTop = false;
  TBridgeWindowState WindowState = TBridgeWindowState::Normal;
  bool Shown = true;
  int FrontCount = 0;
  QString Caption;
  TBridgeWindowBounds WindowBounds{50, 40, 800, 600};
  TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
  int BorderChanges = 0;
  QMenuBar *MenuBar = nullptr;
};

class TFakeTrayIcon : public IBridgeTrayIcon {
public:
  bool Visible() const override { return IsVisible; }
  void SetVisible(bool visible) override {
    IsVisible = visible;
    ++Changes;
  }
  bool IsVisible = false;
  int Changes = 0;
};

// Dialogs that answer at once what the test set, and keep what they were asked.
class TFakeFileDialogs : public IBridgeFileDialogs {
public:
  std::optional<QString> OpenFile(const TBridgeFileDialogOptions &options) override { return Ask(options); }
  std::optional<QString> SaveFile(const TBridgeFileDialogOptions &options) override { return Ask(options); }
  // A folder request is recorded as options built from the title alone.
  std::optional<QString> SelectFolder(const QString &title) override { return Ask({title, {}, {}, false}); }

  std::optional<QString> Answer;
  TBridgeFileDialogOptions Asked;
  int Count = 0;
  std::function<void()> WhileOpen; // what happens while the modal dialog runs

private:
  // Asked and Count are updated before WhileOpen runs. A test that frees the bridge inside
  // WhileOpen therefore still sees the request recorded.
  std::optional<QString> Ask(const TBridgeFileDialogOptions &options) {
    Asked = options;
    ++Count;
    if (WhileOpen)
      WhileOpen();
    return Answer;
  }
};

// Ends nothing: records what it was asked.
class TFakeSessionControl final : public platform::TSessionControl {
public:
  bool EndSession(platform::TSessionEnd how, QString &errorText) override {
    Requests.push_back(how);
    // When Accept is false, the refusal text goes back through errorText and false is returned.
    if (!Accept)
      errorText = Refusal;
    return Accept;
  }
  std::vector<platform::TSessionEnd> Requests;
  bool Accept = true;
  QString Refusal = QStringLiteral("Interactive authentication required.");
};

// Opens nothing: records what the desktop was handed.
class TFakeDesktopShell final : public platform::TDesktopShell {
public:
  bool Open(const QString &target) override {
    Opened << target;
    return Accept;
  }
  bool ShowItem(const QString &filePath) override {
    Shown << filePath;
    return Accept;
  }
  QStringList Opened, Shown;
  bool Accept = true;
};

// Shows nothing: keeps what it was asked and the click handlers.
class TFakeNotifications final : public platform::TDesktopNotifications {
public:
  // The click handler is kept even when Available is false, so tests can fire it later; only the
  // return value reports availability.
  bool Notify(const QString &title, const QString &body, TOnClick onClick) override {
    Shown << title + '|' + body;
    Clicks.push_back(std::move(onClick));
    return Available;
  }
  QStringList Shown;
  std::vector<TOnClick> Clicks;
  bool Available = true;
};

} // namespace test
} // namespace vantorel
