#pragma once

#include <QString>
#include <array>
#include <optional>

namespace vantorel::ide {

// The program's own dock panels. Their object names are the ids the layout file knows them by, so they never
// change; a project's panels have no id here and are never stored in the layout.
enum class TDockPanelId { Help, About, ProgramOptions, Welcome, WebBrowser, Messages, AICodGen, AIChatConv };

enum class TDockPanelKind { Document, Tool };

struct TDockPanelInfo {
  TDockPanelId Id;
  const char *ObjectName;
  const char *Caption;
  const char *ImageName;
  TDockPanelKind Kind;
};

// Every program panel, the documents in the order of their tab group.
inline constexpr std::array<TDockPanelInfo, 8> DockPanelInfos{{
    {TDockPanelId::Help, "ProgramHelpDockPanel", "Program Help", "help", TDockPanelKind::Document},
    {TDockPanelId::About, "ProgramAboutDockPanel", "About Keldane Vantorel", "information", TDockPanelKind::Document},
    {TDockPanelId::WebBrowser, "ProgramWebBrowserDockPanel", "Web Browser", "newspaper_go", TDockPanelKind::Document},
    {TDockPanelId::ProgramOptions, "ProgramOptionsDockPanel", "Program Options", "setting_tools",
     TDockPanelKind::Document},
    {TDockPanelId::Welcome, "ProgramWelcomeDockPanel", "Welcome Page", "newspaper", TDockPanelKind::Document},
    {TDockPanelId::Messages, "ProgramMessagesDockPanel", "Messages", "raw_access_logs", TDockPanelKind::Tool},
    {TDockPanelId::AIChatConv, "ProgramAIChatConvDockPanel", "AI tool - Chat conversation", "magic",
     TDockPanelKind::Tool},
    {TDockPanelId::AICodGen, "ProgramAICodGenDockPanel", "AI tool - Code generation", "magic", TDockPanelKind::Tool},
}};

const TDockPanelInfo &DockPanelInfo(TDockPanelId id);
// The panel a layout file names; none for any other text, so a file cannot reach other widgets.
std::optional<TDockPanelId> DockPanelIdFromName(const QString &objectName);

} // namespace vantorel::ide
