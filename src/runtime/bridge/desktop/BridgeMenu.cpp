#include "runtime/bridge/desktop/BridgeMenu.h"

#include "runtime/host/AppFileResolver.h"
#include "runtime/bridge/BridgeMembers.h"

#include <QAction>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMenu>
#include <QPixmap>

namespace vantorel {

namespace {

const QString WrongItemsJson = QStringLiteral("Wrong menu items JSON");
const QString WrongItemJson = QStringLiteral("Wrong menu item JSON");

bool IsText(const QJsonValue &value) { return value.isString() || value.isDouble() || value.isBool(); }

} // namespace

// What one build made: the actions and submenus, freed together when the menu is emptied.
struct TBridgeMenu::TItems {
  QObject Owner; // parent of the actions of items without children
  std::vector<std::unique_ptr<QMenu>> Submenus;
  QList<QAction *> TopLevel;
};

TBridgeMenu::TBridgeMenu(QWidget *container, const IBridgeHost &host, TOnItemClick onItemClick,
                         TOnItemsGiven onItemsGiven)
    : FContainer(container), FHost(host), FOnItemClick(std::move(onItemClick)), FOnItemsGiven(std::move(onItemsGiven)),
      FItems(std::make_unique<TItems>()) {}

TBridgeMenu::~TBridgeMenu() = default;

bool TBridgeMenu::IsEmpty() const { return FItems->TopLevel.isEmpty(); }

TBridgeReply TBridgeMenu::SetItems(const QJsonObject &data) {
  const QJsonValue member = data.value(QLatin1String("items"));
  const QString itemsText = TBridgeMembers::Read(data, "items");
  // The page hands the items as JSON text; an array or object in their place is no such text.
  const bool notText = member.isArray() || member.isObject();
  if (itemsText.isEmpty() && !notText)
    return TBridgeReply::Failure(QStringLiteral("Missing menu items"));
  if (FOnItemsGiven)
    FOnItemsGiven();
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(itemsText.toUtf8(), &error);
  if (notText || error.error != QJsonParseError::NoError || !document.isArray()) {
    Clear();
    return TBridgeReply::Failure(WrongItemsJson);
  }
  const QJsonArray elements = document.array();
  // A filled menu keeps its items: pages replace a menu by sending an empty list first, so a page that sends its
  // items again on every load does not rebuild (and flicker) a menu the user may have open.
  if (!IsEmpty() && !elements.isEmpty())
    return TBridgeReply::Boolean(true);
  Clear();
  // Built aside and shown only once whole: a wrong item anywhere leaves the menu empty.
  auto items = std::make_unique<TItems>();
  if (!BuildItems(elements, nullptr, *items)) {
    Clear();
    return TBridgeReply::Failure(WrongItemJson);
  }
  FItems = std::move(items);
  if (FContainer)
    FContainer->addActions(FItems->TopLevel);
  return TBridgeReply::Boolean(true);
}

bool TBridgeMenu::BuildItems(const QJsonArray &elements, QWidget *parent, TItems &items) {
  for (const QJsonValue &element : elements)
    if (!BuildItem(element, parent, items))
      return false;
  return true;
}

bool TBridgeMenu::BuildItem(const QJsonValue &element, QWidget *parent, TItems &items) {
  const QJsonObject item = element.toObject();
  const QJsonValue caption = item.value(QLatin1String("caption"));
  const QJsonValue id = item.value(QLatin1String("id"));
  const QJsonValue enabled = item.value(QLatin1String("enabled"));
  const QJsonValue children = item.value(QLatin1String("items"));
  if (!element.isObject() || !IsText(caption) || !IsText(id))
    return false;
  std::optional<bool> isEnabled = true;
  if (!enabled.isUndefined() && !enabled.isNull())
    isEnabled = IsText(enabled) ? ParseEnabled(TBridgeMembers::Read(item, "enabled")) : std::nullopt;
  if (!isEnabled || !(children.isUndefined() || children.isNull() || children.isArray()))
    return false;

  QAction *action = nullptr;
  if (children.isArray()) {
    items.Submenus.push_back(std::make_unique<QMenu>());
    QMenu *submenu = items.Submenus.back().get();
    action = submenu->menuAction();
    if (!BuildItems(children.toArray(), submenu, items))
      return false;
  } else {
    action = new QAction(&items.Owner);
    QObject::connect(action, &QAction::triggered, action, [this, action] {
      if (FOnItemClick)
        FOnItemClick(action->data().toInt());
    });
  }
  // An id that is no integer is 0.
  action->setData(TBridgeMembers::Read(item, "id").toInt());
  action->setText(TBridgeMembers::Read(item, "caption"));
  action->setEnabled(*isEnabled);
  const QString image = TBridgeMembers::Read(item, "image");
  if (!image.isEmpty())
    if (const std::optional<QIcon> icon = LoadImage(image))
      action->setIcon(*icon);
  if (parent)
    parent->addAction(action);
  else
    items.TopLevel.append(action);
  return true;
}

TBridgeReply TBridgeMenu::UpdateItem(const QJsonObject &data) {
  const QString idText = TBridgeMembers::Read(data, "id");
  if (idText.isEmpty())
    return TBridgeReply::Failure(QStringLiteral("Missing item ID"));
  bool isInteger = false;
  const int id = idText.toInt(&isInteger);
  if (!isInteger || id == -1)
    return TBridgeReply::Failure(QStringLiteral("Wrong item ID"));
  if (IsEmpty())
    return TBridgeReply::Failure(QStringLiteral("No menu items"));
  const QString caption = TBridgeMembers::Read(data, "caption");
  const QString enabledText = TBridgeMembers::Read(data, "enabled");
  const QString image = TBridgeMembers::Read(data, "image");
  const std::optional<bool> enabled = enabledText.isEmpty() ? std::nullopt : ParseEnabled(enabledText);
  if (!enabledText.isEmpty() && !enabled)
    return TBridgeReply::Failure(WrongItemJson); // nothing changed
  QAction *action = FindMenuItemByTag(FItems->TopLevel, id);
  if (!action)
    return TBridgeReply::Boolean(true);
  if (!caption.isEmpty())
    action->setText(caption);
  if (enabled)
    action->setEnabled(*enabled);
  if (!image.isEmpty())
    if (const std::optional<QIcon> icon = LoadImage(image))
      action->setIcon(*icon);
  return TBridgeReply::Boolean(true);
}

// Depth first from the first top-level item: an item before its children.
QAction *TBridgeMenu::FindMenuItemByTag(const QList<QAction *> &actions, int tag) const {
  for (QAction *action : actions) {
    if (action->data().toInt() == tag)
      return action;
    if (QMenu *submenu = action->menu())
      if (QAction *found = FindMenuItemByTag(submenu->actions(), tag))
        return found;
  }
  return nullptr;
}

// Freeing the items takes them off the container too.
void TBridgeMenu::Clear() {
  FItems = std::make_unique<TItems>();
  FImages.clear();
}

std::optional<QIcon> TBridgeMenu::LoadImage(const QString &image) {
  const std::optional<QByteArray> bytes = FindImageBytes(image, FHost.AppArchive());
  QPixmap pixmap;
  if (!bytes || bytes->isEmpty() || !pixmap.loadFromData(*bytes))
    return std::nullopt; // no image, and no image number used up
  FImages.append(QIcon(pixmap));
  return FImages.last();
}

std::optional<bool> TBridgeMenu::ParseEnabled(const QString &text) {
  if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
    return true;
  if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
    return false;
  bool isNumber = false;
  const double number = QLocale::c().toDouble(text, &isNumber);
  return isNumber ? std::optional<bool>(number != 0) : std::nullopt;
}

std::optional<QByteArray> TBridgeMenu::FindImageBytes(const QString &image, const IAppFiles *archive) {
  if (archive)
    if (auto member = archive->ReadMember(image))
      return *std::move(member);
  const QString besideProgram = QCoreApplication::applicationDirPath() + QLatin1Char('/') + image;
  if (std::optional<QByteArray> beside = TAppFileResolver::ReadFile(besideProgram))
    return beside;
  return TAppFileResolver::ReadFile(image);
}

} // namespace vantorel
