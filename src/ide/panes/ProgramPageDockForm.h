#pragma once

#include "ui/Form.h"

#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QAction;
class QToolBar;

namespace vantorel {
class IBrowserForm;
}

namespace vantorel::ide {

class TActionImages;
struct TPageMessage;

// A program pane that shows pages in a browser form from the browser-host module, under a tool bar to go back,
// home and forward. The browser is created the first time a page is shown.
class TProgramPageDockForm : public TForm<QWidget> {
  Q_OBJECT

public:
  // The images of the tool bar's actions.
  static constexpr std::array<const char *, 3> ImageNames{"arrow_left", "application_home", "arrow_right"};

  // The pane takes the browser form over. Without a home hint the pane has no Home action.
  TProgramPageDockForm(IBrowserForm *browserForm, TActionImages &images, const QString &homeHint,
                       QWidget *parent = nullptr);

  IBrowserForm &BrowserForm() const { return *FBrowserForm; }
  QAction *GoBackAction() const { return FGoBackAction; }
  QAction *GoHomeAction() const { return FGoHomeAction; }
  QAction *GoForwardAction() const { return FGoForwardAction; }

  // Opens the address (a plain path or an address) in the pane. A browser that exists navigates, even when its
  // panel is closed or behind another tab, so the page is there when the panel shows; otherwise the browser is
  // created and opens it.
  void ShowPage(const QString &address);
  // Shows the pane's own start page.
  void GoHome();

  // The address of a file of the installation in a pane that serves the installation's pages: relative to the
  // installation folder, which makes it one of the form's own documents, with the page object. Other paths keep
  // their absolute address.
  static QString InstallationAddress(const QString &path);

protected:
  // The start page's address; only panes with a Home action have one.
  virtual QString HomePage() const { return {}; }
  // The form serves the installation's pages with the page object, starting at the home page.
  void ServeInstallationPages();
  // The pane answers its pages' hello with the result object that helloResult makes anew for each call; without
  // it (outside pages) the pane answers nothing.
  void AnswerHello(std::function<QString()> helloResult) { FHelloResult = std::move(helloResult); }

private:
  void PageMessageReceived(const QString &messageJson);
  void UpdateHistoryActions();

  IBrowserForm *FBrowserForm;
  QToolBar *FActionToolBar = nullptr;
  QAction *FGoBackAction = nullptr;
  QAction *FGoHomeAction = nullptr;
  QAction *FGoForwardAction = nullptr;
  std::function<QString()> FHelloResult;
};

} // namespace vantorel::ide
