/*
 * Builds the source text of the scripts that browser forms inject into their documents. Read loads
 * a script resource as UTF-8 text. AtDocumentCreation wraps any source as a QWebEngineScript that
 * runs before the page's own scripts. Webview fills in the placeholders of the webview resource
 * with the host's values and wraps the result in a function, so that its names stay out of the
 * page's global scope. The two snippets add event listeners and can be appended to another
 * script's text.
 */
#include "runtime/browser/DocumentScripts.h"
#include "shared/core/StrUtils.h"
#include "runtime/browser/WebEngineEnvironment.h"
#include "runtime/browser/WebMessageTransport.h"
#include "runtime/host/BrowserFormInterface.h"

#include <QFile>
#include <QWebEngineScript>

namespace vantorel {

namespace {
// Put before each snippet statement, so that a piece appended to another script's text starts on a
// line of its own.
const QChar CR(13);
} // namespace

QString TDocumentScripts::Read(const QString &resource) {
  QFile file(resource);
  // A missing or unreadable resource gives an empty string, and Webview then wraps an empty
  // function.
  if (!file.open(QIODevice::ReadOnly))
    return {};
  QString text = QString::fromUtf8(file.readAll());
  // Only one leading mark is removed; any later U+FEFF stays in the text.
  if (text.startsWith(QChar(0xFEFF)))
    text.remove(0, 1);
  return text;
}

QWebEngineScript TDocumentScripts::AtDocumentCreation(const QString &name, const QString &source) {
  QWebEngineScript script;
  script.setName(name);
  script.setSourceCode(source);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(true);
  return script;
}

// The web channel's client is kept out of the page's names.
QString TDocumentScripts::Webview(const QString &appOrigin, const QString &frameOrigin, bool relayWebRequests) {
  const auto literal = [](const QString &text) {
    // An empty origin becomes the JavaScript literal null rather than an empty string; any other
    // is quoted as a JSON string, so quotes in it cannot end the literal early. For example, an
    // empty appOrigin turns @APP_ORIGIN@ into null.
    return text.isEmpty() ? QStringLiteral("null") : TStrUtils::StringToJsonString(text);
  };
  QString webview = Read(QStringLiteral(":/vantorel/webview.js"));
  // The scheme goes in as it is, unquoted, unlike the origins.
  webview.replace(QLatin1String("@APP_SCHEME@"), QLatin1String(TWebEngineEnvironment::AppScheme));
  webview.replace(QLatin1String("@APP_ORIGIN@"), literal(appOrigin));
  webview.replace(QLatin1String("@FRAME_ORIGIN@"), literal(frameOrigin));
  webview.replace(QLatin1String("@RELAY_WEB_REQUESTS@"),
                  relayWebRequests ? QStringLiteral("true") : QStringLiteral("false"));
  // The same limit the transport enforces, so the page script can refuse an oversized message
  // before sending it.
  webview.replace(QLatin1String("@MAX_MESSAGE_LENGTH@"), QString::number(TWebMessageTransport::MaxMessageLength));
  // The newline before the closing keeps it out of a line comment that the resource might end
  // with.
  return QStringLiteral("(function () {\n") + webview + QStringLiteral("\n})();");
}

QString TDocumentScripts::DragAndDropGuard() {
  // Cancelling both events keeps the browser from opening the dropped file in place of the page.
  return CR + QStringLiteral("window.addEventListener(\"dragover\", function(e){e.preventDefault();},false);") + CR +
         QStringLiteral("window.addEventListener(\"drop\", function(e){e.preventDefault();}, false);");
}

QString TDocumentScripts::ClickSignal() {
  return CR + QStringLiteral("window.addEventListener(\"click\", function () {window.chrome.webview.postMessage(\"") +
         QLatin1String(IBrowserForm::ClickMessage) + QStringLiteral("\");});");
}

} // namespace vantorel
