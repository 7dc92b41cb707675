#pragma once

#include "runtime/bridge/BridgeHost.h"
#include "runtime/bridge/BridgeReply.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QJsonArray;
class QJsonObject;
class QJsonValue;
class QMenu;

namespace vantorel {

// A menu that the page fills from JSON: a menu bar or a pop-up menu. Items carry the page's ids; choosing
// an item without children reports its id. A filled menu is only replaced by emptying it first.
class TBridgeMenu {
public:
  using TOnItemClick = std::function<void(int id)>;
  using TOnItemsGiven = std::function<void()>;

  // container: a QMenuBar or a QMenu, owned by the caller. onItemsGiven runs for every call that carries
  // items, before they are read.
  TBridgeMenu(QWidget *container, const IBridgeHost &host, TOnItemClick onItemClick,
              TOnItemsGiven onItemsGiven = nullptr);
  ~TBridgeMenu();
  TBridgeMenu(const TBridgeMenu &) = delete;
  TBridgeMenu &operator=(const TBridgeMenu &) = delete;

  TBridgeReply SetItems(const QJsonObject &data);
  TBridgeReply UpdateItem(const QJsonObject &data);

  bool IsEmpty() const;
  // Images added since the menu was last rebuilt.
  int ImageCount() const { return int(FImages.size()); }

  // The enabled flag of a text: "true" or "false" in any letter case, or a number (0 is false).
  static std::optional<bool> ParseEnabled(const QString &text);
  // The bytes of an image: an archive member of that name, a file below the program's folder, or a file.
  static std::optional<QByteArray> FindImageBytes(const QString &image, const IAppFiles *archive);

private:
  struct TItems;
  bool BuildItems(const QJsonArray &elements, QWidget *parent, TItems &items);
  bool BuildItem(const QJsonValue &element, QWidget *parent, TItems &items);
  void Clear();
  std::optional<QIcon> LoadImage(const QString &image);
  QAction *FindMenuItemByTag(const QList<QAction *> &actions, int tag) const;

  QPointer<QWidget> FContainer;
  const IBridgeHost &FHost;
  TOnItemClick FOnItemClick;
  TOnItemsGiven FOnItemsGiven;
  std::unique_ptr<TItems> FItems;
  QList<QIcon> FImages;
};

} // namespace vantorel
