/*
 * Turns an app project into XML text and reads it back, both driven by one ordered table that
 * pairs each element name with a kind and a TAppProject member. GetXml compares each member with a
 * fresh TAppProject and writes lines only for those that differ or are marked Always. It escapes
 * text values, wraps CData kinds in a CDATA section, writes the index page relative to the project
 * file, and ends with a Generator block. SaveToFile puts a UTF-8 byte-order mark before the text
 * and writes it through TWholeFile. LoadFromFile parses with TProjectFileReader and, if an App
 * element was found, feeds each row back into the project, resolving paths against the file's
 * folder.
 */
#include "shared/project/ProjectFile.h"

#include "shared/config/ConfigXmlWriter.h"
#include "shared/project/ProjectFileReader.h"
#include "shared/core/Product.h"
#include "shared/core/SysUtils.h"
#include "platform/WholeFile.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <variant>

namespace vantorel {

namespace {

// Decides how a string member is written and read: Text escaped on one line, CData inside a CDATA
// section, Path made relative on save and absolute on load; Integer and Boolean go with the int
// and bool members.
enum class TKind { Text, CData, Path, Integer, Boolean };

struct TSetting {
  QString Name;
  TKind Kind;
  // SettingLines and ReadSetting branch on which member type is held and consult Kind only for
  // string members.
  std::variant<QString TAppProject::*, qint32 TAppProject::*, bool TAppProject::*> Member;
  bool Always = false; // written even when equal to its default
};

// The settings in the order they are written.
const std::vector<TSetting> &Settings() {
  using P = TAppProject;
  // Built once, on the first call; this order is the element order in every saved file. Only ID
  // and IndexHtml are always written, so even a default project names its ID and page.
  static const std::vector<TSetting> settings = {
      {"ID", TKind::Text, &P::ID, true},
      {"Name", TKind::Text, &P::AppName},
      {"IndexHtml", TKind::Path, &P::IndexHtmlFilePath, true},
      {"CompanyName", TKind::Text, &P::CompanyName},
      {"FileDescription", TKind::Text, &P::FileDescription},
      {"FileVersion", TKind::Text, &P::FileVersion},
      {"InternalName", TKind::Text, &P::InternalName},
      {"LegalCopyright", TKind::Text, &P::LegalCopyright},
      {"LegalTrademarks", TKind::Text, &P::LegalTrademarks},
      {"OriginalFileName", TKind::Text, &P::OriginalFileName},
      {"ProgramID", TKind::Text, &P::ProgramID},
      {"ProductVersion", TKind::Text, &P::ProductVersion},
      {"Comments", TKind::Text, &P::Comments},
      {"Top", TKind::Integer, &P::Top},
      {"Left", TKind::Integer, &P::Left},
      {"Width", TKind::Integer, &P::Width},
      {"Height", TKind::Integer, &P::Height},
      {"MaxWidth", TKind::Integer, &P::MaxWidth},
      {"MaxHeight", TKind::Integer, &P::MaxHeight},
      {"MinWidth", TKind::Integer, &P::MinWidth},
      {"MinHeight", TKind::Integer, &P::MinHeight},
      {"Theme", TKind::Text, &P::Theme},
      {"WindowStyle", TKind::Integer, &P::WindowStyle},
      {"WindowBorder", TKind::Integer, &P::WindowBorder},
      {"WindowOrder", TKind::Integer, &P::WindowOrder},
      {"WindowState", TKind::Integer, &P::WindowState},
      {"WindowPosition", TKind::Integer, &P::WindowPosition},
      {"InstallFormColor", TKind::Integer, &P::EdgeInstallFormColor},
      {"InstallIndicatorColor", TKind::Integer, &P::EdgeInstallIndicatorColor},
      {"InstallIndicatorType", TKind::Integer, &P::EdgeInstallIndicatorType},
      {"IcoPath", TKind::Text, &P::IcoPath},
      {"AllowDebug", TKind::Boolean, &P::AllowDebug},
      {"AllowZoom", TKind::Boolean, &P::AllowZoom},
      {"AllowContextMenu", TKind::Boolean, &P::AllowContextMenu},
      {"DynamicAppTitle", TKind::Boolean, &P::DynamicAppTitle},
      {"Password", TKind::Text, &P::Password},
      {"EdgeInstaller", TKind::Boolean, &P::IncludeEdgeInstaller},
      {"OutputWin32", TKind::Boolean, &P::OutputWin32},
      {"OutputWin64", TKind::Boolean, &P::OutputWin64},
      {"AllowInstances", TKind::Boolean, &P::AllowInstances},
      {"ExcludeMasks", TKind::Text, &P::ExcludeMasks},
      {"SigningToolName", TKind::Text, &P::SigningToolName},
      {"WebviewJavascript", TKind::CData, &P::WebviewJavascript},
      {"WebviewArguments", TKind::CData, &P::WebviewArguments},
  };
  return settings;
}

// Every line of the file ends with CR LF, including the line breaks inside CDATA text.
const QString CRLF = QStringLiteral("\r\n");
const QString SettingIndent = QStringLiteral("    ");

// A CDATA section carries its text unescaped; line breaks become CR LF and the characters XML cannot carry
// in any form are left out, as in text values.
QString CDataText(QString value) {
  // Three steps turn each kind of break into exactly one CR LF: "a\r\nb\rc\nd" becomes
  // "a\nb\rc\nd", then "a\nb\nc\nd", then "a\r\nb\r\nc\r\nd". Without this first step an existing
  // CR LF would end up as two breaks.
  value.replace(CRLF, QStringLiteral("\n"));
  value.replace(u'\r', u'\n');
  value.replace(QStringLiteral("\n"), CRLF);
  value.removeIf([](QChar c) { return TConfigXmlWriter::XmlCannotCarry(c.unicode()); });
  return value;
}

QString TextLine(const QString &indent, const QString &name, const QString &value) {
  // Only the value is escaped; the element name comes from the table and is written as is.
  return indent + u'<' + name + u'>' + TConfigXmlWriter::EscapeText(value) + QStringLiteral("</") + name + u'>' + CRLF;
}

// The end marker is looked for in the text as written: a character left out may join "]]" and ">".
tl::expected<QString, QString> CDataLines(const QString &name, const QString &value) {
  const QString text = CDataText(value);
  if (text.contains(QStringLiteral("]]>")))
    return tl::make_unexpected(QStringLiteral("The literal string \"]]>\" is not allowed in element content."));
  // The opening tag, the CDATA line and the closing tag each get their own line, with the CDATA
  // line indented two spaces deeper than the tags.
  return SettingIndent + u'<' + name + u'>' + CRLF + SettingIndent + QStringLiteral("  <![CDATA[") + text +
         QStringLiteral("]]>") + CRLF + SettingIndent + QStringLiteral("</") + name + u'>' + CRLF;
}

// The index page as written: relative to the project file's folder, or absolute without a project file.
QString IndexHtmlValue(const TAppProject &project) {
  const QString &path = project.IndexHtmlFilePath;
  if (project.FilePath.isEmpty() || QDir::isRelativePath(path))
    return path;
  // E.g. a project file "/p/app.vkr" with the page "/p/web/index.html" writes "web/index.html".
  return QFileInfo(project.FilePath).absoluteDir().relativeFilePath(path);
}

QString GeneratorLines() {
  const QString indent = SettingIndent + QStringLiteral("  ");
  return SettingIndent + QStringLiteral("<Generator>") + CRLF +
         TextLine(indent, QStringLiteral("Name"), TProduct::FullName()) +
         TextLine(indent, QStringLiteral("Website"), TProduct::Website()) +
         TextLine(indent, QStringLiteral("Orders"), TProduct::OrdersPage()) +
         TextLine(indent, QStringLiteral("EMail"), TProduct::EMail()) +
         TextLine(indent, QStringLiteral("Copyright"),
                  QStringLiteral("Copyright (c) %1 %2").arg(QDate::currentDate().year()).arg(TProduct::FullName())) +
         SettingIndent + QStringLiteral("</Generator>") + CRLF;
}

// The lines of one setting, or "" when it is left out.
tl::expected<QString, QString> SettingLines(const TSetting &setting, const TAppProject &project,
                                            const TAppProject &defaults) {
  // An empty string lets GetXml append the result unchanged; only a CDATA value can produce an
  // error.
  if (const auto member = std::get_if<QString TAppProject::*>(&setting.Member)) {
    const QString &value = project.**member;
    if (!setting.Always && value == defaults.**member)
      return QString();
    // Only IndexHtml has the Path kind, and since it is marked Always it is written even when
    // empty.
    if (setting.Kind == TKind::Path)
      return TextLine(SettingIndent, setting.Name, IndexHtmlValue(project));
    if (setting.Kind == TKind::Text)
      return TextLine(SettingIndent, setting.Name, value);
    return CDataLines(setting.Name, value);
  }
  if (const auto member = std::get_if<qint32 TAppProject::*>(&setting.Member)) {
    // Integer and boolean rows never consult Always, and none of them sets it.
    if (project.**member == defaults.**member)
      return QString();
    return TextLine(SettingIndent, setting.Name, QString::number(project.**member));
  }
  // A member that is neither a string nor an integer pointer must be the bool alternative, so this
  // get cannot fail.
  const auto member = std::get<bool TAppProject::*>(setting.Member);
  if (project.*member == defaults.*member)
    return QString();
  // Written as 1 or 0; the reader's Boolean accepts these as well as true and false.
  return TextLine(SettingIndent, setting.Name, project.*member ? QStringLiteral("1") : QStringLiteral("0"));
}

// Each getter gives no value for a missing or unconvertible element, and the member then keeps
// what the caller's project already held.
void ReadSetting(const TSetting &setting, const TProjectFileReader &reader, const QString &baseDir,
                 TAppProject &project) {
  if (const auto member = std::get_if<QString TAppProject::*>(&setting.Member)) {
    QString &value = project.**member;
    switch (setting.Kind) {
    case TKind::Text: value = reader.Text(setting.Name).value_or(value); break;
    case TKind::CData: value = reader.CData(setting.Name).value_or(value); break;
    // A Path element missing from the file does not keep the old value. It becomes
    // ExpandFileNameRelBaseDir of an empty name against the file's folder, which is what the
    // reader gives for an element without text.
    default: value = reader.Path(setting.Name, baseDir).value_or(TSysUtils::ExpandFileNameRelBaseDir({}, baseDir));
    }
  } else if (const auto member = std::get_if<qint32 TAppProject::*>(&setting.Member)) {
    project.**member = reader.Integer(setting.Name).value_or(project.**member);
  } else {
    const auto boolMember = std::get<bool TAppProject::*>(setting.Member);
    project.*boolMember = reader.Boolean(setting.Name).value_or(project.*boolMember);
  }
}

} // namespace

tl::expected<QString, QString> TProjectFile::GetXml(const TAppProject &project) {
  // Settings equal to these initializers are left out, so loading such a file relies on the loader
  // starting from a project with the same defaults.
  const TAppProject defaults;
  QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + CRLF + QStringLiteral("<Vantorel>") +
                 CRLF + QStringLiteral("  <App>") + CRLF;
  for (const TSetting &setting : Settings()) {
    const tl::expected<QString, QString> lines = SettingLines(setting, project, defaults);
    // The first CDATA failure ends the whole call, and no partial text is returned.
    if (!lines)
      return lines;
    text += *lines;
  }
  return text + GeneratorLines() + QStringLiteral("  </App>") + CRLF + QStringLiteral("</Vantorel>") + CRLF;
}

tl::expected<void, QString> TProjectFile::SaveToFile(const TAppProject &project, const QString &filePath) {
  const tl::expected<QString, QString> text = GetXml(project);
  if (!text)
    return tl::make_unexpected(text.error());
  // The three bytes are the UTF-8 byte-order mark; on load the reader strips any number of them.
  const auto written = platform::TWholeFile::Write(filePath, QByteArray("\xEF\xBB\xBF") + text->toUtf8());
  if (!written)
    return tl::make_unexpected(
        QStringLiteral("Cannot write the file \"%1\": %2").arg(filePath, written.error().Reason));
  return {};
}

tl::expected<bool, QString> TProjectFile::LoadFromFile(const QString &filePath, TAppProject &project) {
  TProjectFileReader reader;
  if (const auto loaded = reader.LoadFromFile(filePath); !loaded)
    return tl::make_unexpected(loaded.error());
  if (!reader.HasApp())
    return false;
  // baseDir is absolute and ends in "/", so relative paths in the file resolve against the project
  // file's folder rather than the working directory.
  const QString baseDir = QFileInfo(filePath).absolutePath() + u'/';
  for (const TSetting &setting : Settings())
    ReadSetting(setting, reader, baseDir, project);
  return true;
}

} // namespace vantorel
