/*
 * Resolves the file paths that bridge calls send, against the folder of the live browser form's
 * app. AppDirPath reads that folder at call time and AppRelativePath joins it with the path.
 * ResolvePathMember reads a member of the call, turns down an empty path or one with a control
 * character, and only then resolves it.
 */
#include "runtime/bridge/BridgeHost.h"

#include "runtime/bridge/BridgeMembers.h"
#include "shared/core/StrUtils.h"

namespace vantorel {

QString IBridgeHost::AppDirPath() const {
  IBrowserForm *form = BrowserForm();
  // With no browser form the folder is empty, so AppRelativePath returns a relative path
  // unchanged, e.g. "data.txt" stays "data.txt".
  return form ? form->Properties().AppDirPath : QString();
}

QString IBridgeHost::ResolvePath(const QString &path) const { return AppRelativePath(AppDirPath(), path); }

QString IBridgeHost::AppRelativePath(const QString &appDirPath, const QString &path) {
  // An absolute path ignores the folder: "/tmp/a.txt" comes back as it is, even when the folder is
  // "/home/u/app/".
  if (path.startsWith(QLatin1Char('/')))
    return path;
  // Joined as a folder: a base given without its final "/" would otherwise name a sibling of the app's folder.
  if (appDirPath.isEmpty() || appDirPath.endsWith(QLatin1Char('/')))
    return appDirPath + path;
  // Example: folder "/home/u/app" and path "data.txt" give "/home/u/app/data.txt".
  return appDirPath + QLatin1Char('/') + path;
}

tl::expected<QString, TBridgeReply> IBridgeHost::ResolvePathMember(const QJsonObject &data, const QString &name) const {
  const QString path = TBridgeMembers::Read(data, name);
  // A member that is absent, null, an object or an array reads as empty here, so all of them
  // answer "Missing <name>".
  if (path.isEmpty())
    return tl::make_unexpected(TBridgeReply::Failure(QStringLiteral("Missing ") + name));
  // The raw text is checked before it is joined, so the refusal names the member the page sent.
  if (auto refused = RefusePath(name, path))
    return tl::make_unexpected(*refused);
  return ResolvePath(path);
}

std::optional<TBridgeReply> IBridgeHost::RefusePath(const QString &name, const QString &path) {
  if (!TStrUtils::HasControlChars(path))
    return std::nullopt;
  return TBridgeReply::Failure(QStringLiteral("The %1 holds a control character.").arg(name));
}

} // namespace vantorel
