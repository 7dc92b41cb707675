#pragma once

#include <QWebEnginePage>
#include <functional>
#include <memory>
#include <optional>

namespace vantorel {

class TAppFileResolver;
class TAppPageReader;

// The browser's page. With a resolver it opens the app's own "file:///" pages in the main frame from their
// bytes under their own "file:///" address, so that location, relative fetch() and storage behave as
// for a file; pages too large for that, and files from outside the app, go to the app scheme instead. The bytes
// are read off the window's thread and shown once they are all there, unless another navigation began meanwhile
// (but a page's own navigation to "about:blank" is never asked about here, and does not stop the reading).
class TBrowserPage : public QWebEnginePage {
  Q_OBJECT

public:
  TBrowserPage(QWebEngineProfile *profile, QObject *parent);
  ~TBrowserPage() override;

  const TAppFileResolver *Resolver = nullptr;
  QString SchemeKey; // the resolver's key in the app scheme
  // Told the address of each navigation of the main frame that the page itself begins (links, scripts, history),
  // before anything of the new document runs.
  std::function<void(const QUrl &url)> OnMainFrameNavigation;
  // Told the address of each navigation of any other frame, before anything of its document runs.
  std::function<void(const QUrl &url)> OnFrameNavigation;
  // Asked before each of the page's script dialogs opens, by its name ("alert()", "confirm()", "prompt()",
  // "beforeunload"): true answers it here, as a user who dismissed it would, and leaves a page being left.
  std::function<bool(const QString &dialog)> RefuseScriptDialog;

  // Whether bytes of this MIME type fit the engine's limit for content given directly.
  static bool FitsAsContent(const QByteArray &bytes, const QString &contentType);
  static QString ContentType(const QString &mimeType);
  // Starts opening one of the app's own files in the main frame; false, starting nothing, for any other address.
  // A file too large to be given as content, or one that fails to read here, is loaded from the app scheme.
  bool OpenAppFile(const QUrl &url);

protected:
  bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
  void javaScriptAlert(const QUrl &securityOrigin, const QString &message) override;
  bool javaScriptConfirm(const QUrl &securityOrigin, const QString &message) override;
  bool javaScriptPrompt(const QUrl &securityOrigin, const QString &message, const QString &defaultValue,
                        QString *result) override;

private:
  // A page read whole, or nothing where it was too large or failed.
  struct TReadPage {
    QUrl Url;
    QString ContentType;
    std::optional<QByteArray> Bytes;
  };

  bool IsAppFile(const QUrl &url) const;
  bool RefusesScriptDialog(const QString &dialog) const { return RefuseScriptDialog && RefuseScriptDialog(dialog); }
  void DropReadPage();
  void ShowAppFile(TReadPage page);
  void ShowReadPage(const TReadPage &page);

  // Until the page is shown or another navigation begins: the page being read, then the page read while a load
  // begun before it still runs.
  std::unique_ptr<TAppPageReader> FPageReader;
  std::optional<TReadPage> FWaitingPage;
};

} // namespace vantorel
