#pragma once

#include "runtime/app/NewWindowPass.h"
#include "runtime/host/AppArchiveFiles.h"
#include "ui/Form.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>

namespace vantorel {
class IBrowserForm;
class TBrowserExternalModule;
} // namespace vantorel

namespace vantorel::runtime {

class TExeZipLoader;

// The one window of a compiled app: the browser host form in its client area, the script bridge between them,
// the window settings of "vkr.ini". It never closes on its own say: a close request goes to the page, which
// closes the app through the bridge (a document without the page object cannot answer and so agrees).
class TMainForm : public TForm<QMainWindow> {
  Q_OBJECT

public:
  // Creates a browser host form as a child of parent; nullptr when there is none to be had.
  using TCreateBrowserForm = std::function<IBrowserForm *(QWidget *parent)>;

  // The loader must outlive the window: its archive and settings stay in use.
  TMainForm(const TExeZipLoader &loader, const TCreateBrowserForm &createBrowserForm);
  ~TMainForm() override;

  IBrowserForm *BrowserForm() const;
  TBrowserExternalModule *BrowserExternalModule() const;
  // The address the browser opens first.
  QString StartPageURL() const;

signals:
  // The browser finished loading a page (ok false: the load failed).
  void NavigationCompleted(bool ok);

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  void FormCreate(const TCreateBrowserForm &createBrowserForm);
  void ApplyWindowSettings();
  bool FormCloseQuery();
  void FormClose();
  void DocumentTitleChanged(const QString &title);
  void AppCloseRequest();
  void PageObjectAnswered(bool present);

  const TExeZipLoader &FLoader;
  TAppArchiveFiles FExeZip;
  TNewWindowPass FNewWindowPass;
  bool FCanClose = false;
  IBrowserForm *FBrowserForm = nullptr;
  QPointer<QWidget> FBrowserFormWidget; // FBrowserForm is used only while its form lives
  QPointer<TBrowserExternalModule> FBrowserExternalModule;
};

} // namespace vantorel::runtime
