#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <optional>

#include "runtime/host/DesignBrowserFormInterface.h"

namespace vantorel::test {

// The real form of the browser-host module, with a way in for a test or benchmark: a probe message from the page
// goes to them, everything else to the pane; what the pane runs in the page is recorded.
class TProbedDesignForm final : public IDesignBrowserForm {
public:
  explicit TProbedDesignForm(IDesignBrowserForm &form) : FForm(form) {}
  QWidget *AsWidget() override { return FForm.AsWidget(); }
  void SetStartPageURL(const QString &address) override { FForm.SetStartPageURL(address); }
  void InitializeBrowser() override { FForm.InitializeBrowser(); }
  void Navigate(const QString &address) override { FForm.Navigate(address); }
  bool BrowserVisible() const override { return FForm.BrowserVisible(); }
  QString Address() const override { return FForm.Address(); }
  void ExecuteScript(const QString &script) override {
    Scripts << script;
    FForm.ExecuteScript(script);
  }
  bool AllowDebug() const override { return FForm.AllowDebug(); }
  void SetAllowDebug(bool allow) override { FForm.SetAllowDebug(allow); }
  void SetOnWebMessageReceived(TOnWebMessageReceived handler) override {
    FForm.SetOnWebMessageReceived([this, handler](const QString &json) {
      const QJsonObject message = QJsonDocument::fromJson(json.toUtf8()).object();
      if (message.contains(QLatin1String("probe")))
        FProbe = message.value(QLatin1String("probe"));
      else if (handler)
        handler(json);
    });
  }

  // Asks the page for the value of a script expression; the answer comes after every script run before it.
  void Probe(const QString &expression) {
    FProbe.reset();
    FForm.ExecuteScript(QStringLiteral("window.chrome.webview.postMessage({probe: (%1)});").arg(expression));
  }
  const std::optional<QJsonValue> &ProbeAnswer() const { return FProbe; }
  int Count(const QString &script) const { return static_cast<int>(Scripts.count(script)); }

  QStringList Scripts; // what the pane ran in the page, in order

protected:
  void PostWebMessageAsJsonImpl(const QString &json) override { FForm.PostWebMessageAsJson(json); }

private:
  IDesignBrowserForm &FForm;
  std::optional<QJsonValue> FProbe;
};

} // namespace vantorel::test
