#include "runtime/bridge/BridgeHost.h"

#include "runtime/bridge/BrowserExternalModule.h"
#include "shared/core/StrUtils.h"

namespace vantorel {

QString IBridgeHost::AppDirPath() const {
  IBrowserForm *form = BrowserForm();
  return form ? form->Properties().AppDirPath : QString();
}

QString IBridgeHost::ResolvePath(const QString &path) const {
  return TBrowserExternalModule::AppRelativePath(AppDirPath(), path);
}

tl::expected<QString, TBridgeReply> IBridgeHost::ResolvePathMember(const QJsonObject &data, const QString &name) const {
  const QString path = TBrowserExternalModule::ReadMember(data, name);
  if (path.isEmpty())
    return tl::make_unexpected(TBridgeReply::Failure(QStringLiteral("Missing ") + name));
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
