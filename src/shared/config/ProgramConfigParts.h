#pragma once

// The plain parts of the program configuration: settings with their defaults and nothing else. The recent
// files, which have behaviour of their own, live in RecentFilesConfig.h.
#include "shared/config/ConfigPart.h"

#include <QString>
#include <QStringList>

namespace vantorel {

class TGUIConfig final : public TConfigPart {
public:
  QString Language = QStringLiteral("en-US");
  bool ShowHints = true;
  bool DarkTheme = false;
  int HintsDuration = 30;
  void VisitProperties(TConfigVisitor &visitor) override;
};

class TBatFileConfig final : public TConfigPart {
public:
  bool IncludeDebug = false;
  bool IncludePause = true;
  void VisitProperties(TConfigVisitor &visitor) override;
};

class TBehaviourConfig final : public TConfigPart {
public:
  qint64 ExecCount = 0; // finished runs of the IDE and the command-line compiler; 0 on the first run
  bool ShowWelcomePage = true;
  int DefaultAppWidth = 800;
  int DefaultAppHeight = 600;
  bool CheckForNewReleasesAtStart = true;
  void VisitProperties(TConfigVisitor &visitor) override;
};

// One entry per tool, read and written by TSigningTool: its name and its command line joined by "¶"; "%EXE%"
// stands for the file to sign.
class TSigningToolsConfig final : public TConfigPart {
public:
  QStringList SigningTools;
  void VisitProperties(TConfigVisitor &visitor) override;
};

// The AI tool of each AI pane, by display name.
class TAIToolsConfig final : public TConfigPart {
public:
  QString CodeGenerationAITool = QStringLiteral("Ollama AI");
  QString ChatConversationAITool = QStringLiteral("Ollama AI");
  void VisitProperties(TConfigVisitor &visitor) override;
};

class TOllamaAIToolConfig final : public TConfigPart {
public:
  QString ApiUrl = QStringLiteral("http://127.0.0.1:11434/api/");
  QString CodeGenerationModel = QStringLiteral("gemma3");
  QString ChatConversationModel = QStringLiteral("gemma3");
  void VisitProperties(TConfigVisitor &visitor) override;
};

class TOpenAIToolConfig final : public TConfigPart {
public:
  QString ApiKey;
  QString CodeGenerationModel = QStringLiteral("gpt-5-nano");
  QString ChatConversationModel = QStringLiteral("gpt-5-nano");
  void VisitProperties(TConfigVisitor &visitor) override;
};

// A window placement; State 2 means maximized. All zero until the window has been closed once.
class TFormPosition final : public TConfigPart {
public:
  int Top = 0;
  int Left = 0;
  int Width = 0;
  int Height = 0;
  int State = 0;
  void VisitProperties(TConfigVisitor &visitor) override;
};

class TFormConfig : public TConfigPart {
public:
  TFormPosition Position;
  void VisitProperties(TConfigVisitor &visitor) override;
};

class TMainFormConfig final : public TFormConfig {};
class TAppBatFileFormConfig final : public TFormConfig {};
class TNewVersionInfoFormConfig final : public TFormConfig {};
class TNewAppIndexFileFormConfig final : public TFormConfig {};
class TAddSigningToolFormConfig final : public TFormConfig {};

} // namespace vantorel
