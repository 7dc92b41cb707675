/*
 * Lists each part's settings for a configuration visitor, one call per field with its element
 * name. The same calls serve reading and writing, so a name here is the element name in the file
 * and the call order is the element order. The writer leaves out an Int64 that is 0 and a String
 * that is empty; such a field then keeps its default when the file is read back.
 */
#include "shared/config/ProgramConfigParts.h"

#include "shared/config/ConfigVisitor.h"

namespace vantorel {

void TGUIConfig::VisitProperties(TConfigVisitor &visitor) {
  visitor.String("Language", Language);
  visitor.Boolean("ShowHints", ShowHints);
  visitor.Boolean("DarkTheme", DarkTheme);
  visitor.Integer("HintsDuration", HintsDuration);
}

void TBatFileConfig::VisitProperties(TConfigVisitor &visitor) {
  visitor.Boolean("IncludeDebug", IncludeDebug);
  visitor.Boolean("IncludePause", IncludePause);
}

void TBehaviourConfig::VisitProperties(TConfigVisitor &visitor) {
  // Written only once it is not 0, so a first-run file has no ExecCount element.
  visitor.Int64("ExecCount", ExecCount);
  visitor.Boolean("ShowWelcomePage", ShowWelcomePage);
  visitor.Integer("DefaultAppWidth", DefaultAppWidth);
  visitor.Integer("DefaultAppHeight", DefaultAppHeight);
  visitor.Boolean("CheckForNewReleasesAtStart", CheckForNewReleasesAtStart);
}

// The list sits inside the part of the same name, as SigningTools/SigningTools, each entry an l0,
// l1… element under a Count attribute.
void TSigningToolsConfig::VisitProperties(TConfigVisitor &visitor) { visitor.StringList("SigningTools", SigningTools); }

void TAIToolsConfig::VisitProperties(TConfigVisitor &visitor) {
  visitor.String("CodeGenerationAITool", CodeGenerationAITool);
  visitor.String("ChatConversationAITool", ChatConversationAITool);
}

void TOllamaAIToolConfig::VisitProperties(TConfigVisitor &visitor) {
  visitor.String("ApiUrl", ApiUrl);
  visitor.String("CodeGenerationModel", CodeGenerationModel);
  visitor.String("ChatConversationModel", ChatConversationModel);
}

void TOpenAIToolConfig::VisitProperties(TConfigVisitor &visitor) {
  // An empty key leaves no element, so a file holds ApiKey only once the user has set one.
  visitor.String("ApiKey", ApiKey);
  visitor.String("CodeGenerationModel", CodeGenerationModel);
  visitor.String("ChatConversationModel", ChatConversationModel);
}

void TFormPosition::VisitProperties(TConfigVisitor &visitor) {
  visitor.Integer("Top", Top);
  visitor.Integer("Left", Left);
  visitor.Integer("Width", Width);
  visitor.Integer("Height", Height);
  visitor.Integer("State", State);
}

// Every form configuration shares this one nested Position part; since TFormPosition always writes
// its five integers, the part always leaves an element.
void TFormConfig::VisitProperties(TConfigVisitor &visitor) { visitor.Part("Position", Position); }

} // namespace vantorel
