/*
 * Maps each app setting to its key in the app's ini text through one table of member pointers, so
 * writing and reading walk the same 30 keys in the same order. ToIni visits each row and writes
 * the field with the writer for its type. FromIni starts from a copy of the given defaults and
 * overwrites each field with what the ini reads for that key, passing the field's current value as
 * the fallback. KeyWithControlChars walks the same table, while PathNameRefusal checks the ID
 * through TAppID and the Name through NameRefusal.
 */
#include "AppSettings.h"

#include "shared/core/StrUtils.h"
#include "shared/project/AppID.h"

#include <iterator>
#include <variant>

namespace vantorel {

// Browser switches returned fresh on each call; the WebviewArguments initializer uses them, so a
// new project starts with them, and RuntimeDefaults clears them.
QString TAppSettings::DefaultWebviewArguments() {
  return QStringLiteral("--disable-logging --disable-features=RendererCodeIntegrity "
                        "--enable-features=msSpeechRecognition --autoplay-policy=no-user-gesture-required");
}

// Where an app's file lacks a key, the runtime assumes no name (the start-up ends), the page "index.html", the
// loader's own browser arguments, and the offer to install a missing engine; the rest as for a new project.
TAppSettings TAppSettings::RuntimeDefaults() {
  // Starts from a new project's values, so every field not reset below keeps its initializer, e.g.
  // Width 800 and Theme "Windows".
  TAppSettings defaults;
  defaults.Name.clear();
  defaults.IndexHtml = QStringLiteral("index.html");
  defaults.WebviewArguments.clear();
  defaults.EdgeInstaller = true;
  return defaults;
}

namespace {

using TField = std::variant<QString TAppSettings::*, bool TAppSettings::*, int TAppSettings::*>;

// One table row: the key as written in the ini and the member it fills; the variant's alternative
// picks string, bool or integer handling in the visitors below.
struct TKey {
  const char *Name;
  TField Field;
};

// The file's keys in their line order.
const TKey Keys[] = {
    {"ID", &TAppSettings::ID},
    {"Name", &TAppSettings::Name},
    {"DirName", &TAppSettings::DirName},
    {"IndexHtml", &TAppSettings::IndexHtml},
    {"Theme", &TAppSettings::Theme},
    {"Password", &TAppSettings::Password},
    {"WebviewArguments", &TAppSettings::WebviewArguments},
    {"AllowDebug", &TAppSettings::AllowDebug},
    {"AllowZoom", &TAppSettings::AllowZoom},
    {"AllowContextMenu", &TAppSettings::AllowContextMenu},
    {"AllowInstances", &TAppSettings::AllowInstances},
    {"DynamicAppTitle", &TAppSettings::DynamicAppTitle},
    {"EdgeInstaller", &TAppSettings::EdgeInstaller},
    {"ExcludeMasks", &TAppSettings::ExcludeMasks},
    {"Top", &TAppSettings::Top},
    {"Left", &TAppSettings::Left},
    {"Width", &TAppSettings::Width},
    {"Height", &TAppSettings::Height},
    {"MaxWidth", &TAppSettings::MaxWidth},
    {"MaxHeight", &TAppSettings::MaxHeight},
    {"MinWidth", &TAppSettings::MinWidth},
    {"MinHeight", &TAppSettings::MinHeight},
    {"WindowStyle", &TAppSettings::WindowStyle},
    {"WindowOrder", &TAppSettings::WindowOrder},
    {"WindowBorder", &TAppSettings::WindowBorder},
    {"WindowState", &TAppSettings::WindowState},
    {"WindowPosition", &TAppSettings::WindowPosition},
    {"InstallFormColor", &TAppSettings::InstallFormColor},
    {"InstallIndicatorColor", &TAppSettings::InstallIndicatorColor},
    {"InstallIndicatorType", &TAppSettings::InstallIndicatorType},
};

// Fails the build when the row count leaves 30, so adding or dropping a row forces this count, and
// the struct's comment, to be looked at again.
static_assert(std::size(Keys) == 30);

// Merges the lambdas into one callable whose overloads std::visit picks by the type of the member
// pointer the row holds.
template <class... Ts> struct TOverloaded : Ts... {
  using Ts::operator()...;
};
// Lets TOverloaded{...} deduce its base classes from the lambdas passed in.
template <class... Ts> TOverloaded(Ts...) -> TOverloaded<Ts...>;

} // namespace

// Only string rows are checked; get_if yields null for bool and int rows, which are skipped. The
// first hit in table order wins, e.g. a Password holding a line feed gives "Password" even when
// ExcludeMasks holds one too.
std::optional<QString> TAppSettings::KeyWithControlChars() const {
  for (const TKey &key : Keys)
    if (const auto *text = std::get_if<QString TAppSettings::*>(&key.Field);
        text && TStrUtils::HasControlChars(this->**text))
      return QString::fromLatin1(key.Name);
  return std::nullopt;
}

// Checks run in order and the first failing one gives the message: "a/b" passes the empty and
// control checks and is refused for its "/", and "a..b" is refused too, since any ".." inside the
// name counts, not only a whole segment.
std::optional<QString> TAppSettings::NameRefusal(const QString &name) {
  if (name.isEmpty())
    return QStringLiteral("The app name cannot be an empty string.");
  if (TStrUtils::HasControlChars(name))
    return QStringLiteral("The app's Name cannot hold a line break or another control character.");
  // "." would name the folder that holds every program's folder.
  if (name == u'.' || name.contains(u'/') || name.contains(QStringLiteral("..")))
    return QStringLiteral("The app name cannot be \".\" or contain \"/\" or \"..\".");
  return std::nullopt;
}

// DirName and IndexHtml name places inside the app's archive and addresses of its pages, never a folder on disk.
std::optional<QString> TAppSettings::PathNameRefusal() const {
  // The ID is checked before the Name, so when both fail only the ID's reason comes back.
  if (auto refusal = TAppID::Refusal(ID))
    return refusal;
  return NameRefusal(Name);
}

// Keys are written in table order; each name is converted from the ASCII literal in its row.
TAppIni TAppSettings::ToIni() const {
  TAppIni ini;
  for (const TKey &key : Keys) {
    const QString name = QString::fromLatin1(key.Name);
    std::visit(TOverloaded{[&](QString TAppSettings::*f) { ini.WriteString(name, this->*f); },
                           [&](bool TAppSettings::*f) { ini.WriteBool(name, this->*f); },
                           [&](int TAppSettings::*f) { ini.WriteInteger(name, this->*f); }},
               key.Field);
  }
  return ini;
}

// The defaults here are the member initializers; for the runtime's defaults, pass
// RuntimeDefaults() to the overload below.
TAppSettings TAppSettings::FromIni(const TAppIni &ini) { return FromIni(ini, TAppSettings()); }

TAppSettings TAppSettings::FromIni(const TAppIni &ini, const TAppSettings &defaults) {
  // Copied first so a key the ini lacks keeps the default's value, because each read gets the
  // field's current value as its fallback.
  TAppSettings settings = defaults;
  for (const TKey &key : Keys) {
    const QString name = QString::fromLatin1(key.Name);
    std::visit(TOverloaded{[&](QString TAppSettings::*f) { settings.*f = ini.ReadString(name, settings.*f); },
                           [&](bool TAppSettings::*f) { settings.*f = ini.ReadBool(name, settings.*f); },
                           [&](int TAppSettings::*f) { settings.*f = ini.ReadInteger(name, settings.*f); }},
               key.Field);
  }
  return settings;
}

} // namespace vantorel
