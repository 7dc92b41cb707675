#pragma once

#include "runtime/BrowserFormInterface.h"

#include <QStringList>
#include <QWidget>

namespace vantorel::test {

// A browser form without a browser: it records what the bridge posts and runs.
class TFakeBrowserForm : public QWidget, public IBrowserForm {
public:
  QStringList Posted;
  QStringList Scripts;
  int FocusCount = 0;

  QWidget *AsWidget() override { return this; }
  TBrowserFormProperties &Properties() override { return FProperties; }
  void InitializeBrowser() override {}
  void Navigate(const QString &) override {}
  void PostWebMessageAsJson(const QString &json) override { Posted << json; }
  void ExecuteScript(const QString &script) override { Scripts << script; }
  void FocusBrowser() override { ++FocusCount; }
  void SetOnWebMessageReceived(TOnWebMessageReceived) override {}

private:
  TBrowserFormProperties FProperties;
};

} // namespace vantorel::test
