#include "runtime/browser/PagePermissions.h"

#include <QUrl>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QtGlobal>

// Qt 6.8 puts every kind of permission into one request object and deprecates the per-feature calls.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#define VANTOREL_PERMISSION_OBJECTS 1
#include <QWebEnginePermission>
#endif

namespace vantorel {

namespace {
// A handler for the requests that come as objects with an origin, to accept or reject.
template <typename TRequest> auto AcceptFromOwnOrigin(TPagePermissions::TIsOwnOrigin isOwnOrigin) {
  // Each connection gets its own copy of the origin test.
  return [isOwnOrigin = std::move(isOwnOrigin)](TRequest request) {
    if (isOwnOrigin(request.origin()))
      request.accept();
    else
      request.reject();
  };
}
} // namespace

void TPagePermissions::PrepareProfile([[maybe_unused]] QWebEngineProfile *profile) {
#ifdef VANTOREL_PERMISSION_OBJECTS
  // Before Qt 6.8 there is nothing to set, so profile goes unused there.
  profile->setPersistentPermissionsPolicy(QWebEngineProfile::PersistentPermissionsPolicy::AskEveryTime);
#endif
}

void TPagePermissions::Answer(QWebEnginePage *page, TIsOwnOrigin isOwnOrigin) {
#ifdef VANTOREL_PERMISSION_OBJECTS
  // The page is the connection's context, so the handler is dropped when the page is destroyed;
  // the test is copied into it.
  QObject::connect(page, &QWebEnginePage::permissionRequested, page, [isOwnOrigin](QWebEnginePermission permission) {
    if (isOwnOrigin(permission.origin()))
      permission.grant();
    else
      permission.deny();
  });
#else
  // The page is captured as a raw pointer, but as the context of the connection the lambda runs
  // only while the page exists.
  QObject::connect(page, &QWebEnginePage::featurePermissionRequested, page,
                   [page, isOwnOrigin](const QUrl &origin, QWebEnginePage::Feature feature) {
                     page->setFeaturePermission(origin, feature,
                                                isOwnOrigin(origin) ? QWebEnginePage::PermissionGrantedByUser
                                                                    : QWebEnginePage::PermissionDeniedByUser);
                   });
#endif
  // File-system access and protocol-handler requests come as request objects, and they are
  // answered by the same origin test as the permissions.
  QObject::connect(page, &QWebEnginePage::fileSystemAccessRequested, page,
                   AcceptFromOwnOrigin<QWebEngineFileSystemAccessRequest>(isOwnOrigin));
  QObject::connect(page, &QWebEnginePage::registerProtocolHandlerRequested, page,
                   AcceptFromOwnOrigin<QWebEngineRegisterProtocolHandlerRequest>(isOwnOrigin));
}

} // namespace vantorel
