/*
 * Stateless text helpers: quoting and escaping for JSON, scripts, shells and argument lists with
 * their inverses, splitting, joining and placeholder formatting, URL and path tests, parsing and
 * number formatting, and file-type lookup by extension. The functions share only the
 * anonymous-namespace helpers and function-local statics (the type table, compiled patterns).
 * Those statics are built on first use and only read afterwards.
 */
#include "shared/core/StrUtils.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringBuilder>
#include <QUrl>
#include <QVariant>
#include <algorithm>

namespace vantorel {

namespace {

const QString DefaultMimeType = QStringLiteral("application/octet-stream");

// Types for what the browser host serves; these win over the system's database, which names some
// of them differently (".js") or not at all (".wasm").
const QHash<QString, QString> &WebMimeTypes() {
  // Keys are dotted lower-case extensions, as LowerExtension returns them.
  static const QHash<QString, QString> types{
      {".html", "text/html"},       {".htm", "text/html"},         {".css", "text/css"},
      {".js", "text/javascript"},   {".mjs", "text/javascript"},   {".json", "application/json"},
      {".map", "application/json"}, {".wasm", "application/wasm"}, {".xml", "application/xml"},
      {".txt", "text/plain"},       {".csv", "text/csv"},          {".svg", "image/svg+xml"},
      {".png", "image/png"},        {".jpg", "image/jpeg"},        {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},        {".webp", "image/webp"},       {".avif", "image/avif"},
      {".bmp", "image/bmp"},        {".ico", "image/x-icon"},      {".woff", "font/woff"},
      {".woff2", "font/woff2"},     {".ttf", "font/ttf"},          {".otf", "font/otf"},
      {".mp3", "audio/mpeg"},       {".wav", "audio/wav"},         {".ogg", "audio/ogg"},
      {".m4a", "audio/mp4"},        {".mp4", "video/mp4"},         {".webm", "video/webm"},
      {".pdf", "application/pdf"},  {".zip", "application/zip"},
  };
  return types;
}

// The extension from the last dot of the file name (not of a folder name), dot included, lower case.
QString LowerExtension(const QString &fileName) {
  // Only "/" separates folders here. Example: "dir.v2/readme" has its last dot before the name
  // start, so the result is empty; "a/b.TXT" gives ".txt".
  const qsizetype nameStart = fileName.lastIndexOf(QLatin1Char('/')) + 1;
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  return dot < nameStart ? QString() : fileName.mid(dot).toLower();
}

QString UnicodeEscape(char16_t unit) {
  return QLatin1String("\\u") + QString::number(unit, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// The whole path is lowered, so prefixes must be given in lower case.
bool StartsWithLower(const QString &path, QLatin1StringView prefix) { return path.toLower().startsWith(prefix); }

// Without leading and trailing spaces and control characters (carriage returns included).
QString TrimControls(const QString &value) {
  qsizetype first = 0;
  qsizetype last = value.size();
  // Every code unit up to 32 counts, space included; an all-blank value gives an empty result.
  while (first < last && value.at(first).unicode() <= 32)
    ++first;
  while (last > first && value.at(last - 1).unicode() <= 32)
    --last;
  return value.sliced(first, last - first);
}

bool IsWordChar(const QString &text, qsizetype at) {
  // Positions outside the text count as non-word, so the text's start and end are word boundaries.
  return at >= 0 && at < text.size() && text.at(at).isLetterOrNumber();
}

bool IsWholeWordAt(const QString &text, qsizetype at, qsizetype length) {
  // Example: in "cat catalog", "cat" at 4 is not whole, because "a" follows at 7.
  return !IsWordChar(text, at - 1) && !IsWordChar(text, at + length);
}

} // namespace

QString TStrUtils::StringToJsonString(const QString &value, TJsonEscaping escaping) {
  const bool forScript = escaping == TJsonEscaping::ForScript;
  // U+2028 and U+2029 end a line in older script engines.
  const auto escapedByCode = [forScript](char16_t unit) {
    return unit < 0x20 || (forScript && (unit >= 0x20AC || unit == 0x2028 || unit == 0x2029));
  };
  // Most texts (ids, names, plain words) need no escape and take one allocation.
  const auto plain = [&escapedByCode, forScript](QChar ch) {
    const char16_t unit = ch.unicode();
    return !escapedByCode(unit) && unit != u'"' && unit != u'\\' && !(forScript && unit == u'/');
  };
  if (std::all_of(value.cbegin(), value.cend(), plain))
    return QLatin1Char('"') % value % QLatin1Char('"');
  QString result;
  result.reserve(value.size() + 2);
  result += QLatin1Char('"');
  for (const QChar ch : value) {
    const char16_t unit = ch.unicode();
    switch (unit) {
    case u'"': result += QLatin1String("\\\""); break;
    case u'\\': result += QLatin1String("\\\\"); break;
    case u'/': result += forScript ? QLatin1String("\\/") : QLatin1String("/"); break;
    case u'\b': result += QLatin1String("\\b"); break;
    case u'\t': result += QLatin1String("\\t"); break;
    case u'\n': result += QLatin1String("\\n"); break;
    case u'\f': result += QLatin1String("\\f"); break;
    case u'\r': result += QLatin1String("\\r"); break;
    default:
      if (escapedByCode(unit))
        result += UnicodeEscape(unit);
      else
        result += ch;
    }
  }
  result += QLatin1Char('"');
  return result;
}

TArrayStrings TStrUtils::ExplodeStrings(const QString &Separator, const QString &Value) {
  // With no separator the whole value is one item. Empty parts are kept, so "a,,b" gives "a", "",
  // "b", and an empty value gives one empty item.
  if (Separator.isEmpty())
    return {Value};
  return Value.split(Separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString TStrUtils::ImplodeStrings(const QString &Separator, const TArrayStrings &ArrayString) {
  return ArrayString.join(Separator);
}

QString TStrUtils::GetRandomString(int ALength, const QString &ACharSequence) {
  if (ACharSequence.isEmpty() || ALength <= 0)
    return {};
  // Uninitialized is enough because the loop overwrites every character.
  QString result(ALength, Qt::Uninitialized);
  auto *random = QRandomGenerator::global();
  for (QChar &ch : result)
    ch = ACharSequence.at(random->bounded(ACharSequence.size()));
  return result;
}

QString TStrUtils::GetControlRandomSuffix(const QString &Name) {
  return Name + QLatin1Char('-') + GetRandomString(10, QStringLiteral("abcdefghijklmnopqrstuvwxyz1234567890"));
}

QString TStrUtils::GetFileMIMEType(const QString &FileName) {
  // A dot alone (a name ending in ".") is shorter than 2 and gets the default type.
  const QString extension = LowerExtension(FileName);
  if (extension.size() < 2)
    return DefaultMimeType;
  if (const auto known = WebMimeTypes().constFind(extension); known != WebMimeTypes().constEnd())
    return known.value();
  // A made-up name with the extension makes the database judge by extension only, without reading
  // any file; its default type is treated as unknown.
  const QMimeType type =
      QMimeDatabase().mimeTypeForFile(QLatin1String("file") + extension, QMimeDatabase::MatchExtension);
  return type.isValid() && !type.isDefault() ? type.name() : DefaultMimeType;
}

QString TStrUtils::FormatStr(const QString &Format, const QString &Value) {
  // Only the first "%s" is filled: ("%s of %s", "a") gives "a of %s".
  const qsizetype at = Format.indexOf(QStringLiteral("%s"));
  return at < 0 ? Format : Format.left(at) + Value + Format.mid(at + 2);
}

QString TStrUtils::FormatStr(const QString &Format, const QStringList &Values) {
  static const QRegularExpression placeholder(QStringLiteral("%[sd]"));
  QString result;
  qsizetype from = 0;
  for (const QString &value : Values) {
    const QRegularExpressionMatch match = placeholder.match(Format, from);
    if (!match.hasMatch())
      break;
    // Values fill "%s" or "%d" in order, and from moves past each inserted value so it is never
    // rescanned. Extra values are dropped and extra placeholders stay: ("%d/%s", ["1"]) gives
    // "1/%s".
    result += Format.mid(from, match.capturedStart() - from) + value;
    from = match.capturedEnd();
  }
  return result + Format.mid(from);
}

bool TStrUtils::HasControlChars(const QString &Value) {
  return std::any_of(Value.begin(), Value.end(), [](QChar ch) { return ch.category() == QChar::Other_Control; });
}

QString TStrUtils::FormatElapsed(qint64 Milliseconds) {
  // Example: 3723004 ms gives 3723 s, formatted "01:02:03.004"; hours do not wrap, so 100 hours
  // print as "100".
  const qint64 seconds = Milliseconds / 1000;
  return QStringLiteral("%1:%2:%3.%4")
      .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'))
      .arg(Milliseconds % 1000, 3, 10, QLatin1Char('0'));
}

QString TStrUtils::RepeatString(const QString &Value, int Count) {
  return Count <= 0 ? QString() : Value.repeated(Count);
}

QString TStrUtils::AddTrailingUrlSlash(const QString &URL) {
  return URL.endsWith(QLatin1Char('/')) ? URL : URL + QLatin1Char('/');
}

QStringList TStrUtils::GetUrlArguments(const QString &URL) {
  const qsizetype question = URL.indexOf(QLatin1Char('?'));
  const qsizetype fragment = URL.indexOf(QLatin1Char('#'));
  // A "#" before the "?" puts the "?" inside the fragment, so there are no arguments.
  if (question < 0 || (fragment >= 0 && fragment < question))
    return {};
  const QString query = URL.mid(question + 1, fragment < 0 ? -1 : fragment - question - 1);
  if (query.isEmpty())
    return {};
  QStringList arguments = query.split(QLatin1Char('&'));
  for (QString &argument : arguments)
    argument = QUrl::fromPercentEncoding(argument.replace(QLatin1Char('+'), QLatin1Char(' ')).toUtf8());
  return arguments;
}

bool TStrUtils::FilePathIsHttpUrl(const QString &Path) {
  return StartsWithLower(Path, QLatin1StringView("http://")) || StartsWithLower(Path, QLatin1StringView("https://"));
}

bool TStrUtils::FilePathIsAppRelative(const QString &Path) {
  return StartsWithLower(Path, QLatin1StringView("app/files/"));
}

bool TStrUtils::FilePathIsPluginRelative(const QString &Path) {
  return StartsWithLower(Path, QLatin1StringView("app/plugins/"));
}

QString TStrUtils::QuoteJavascript(const QString &Value) {
  // Quotes become \x27 and \x22 hex escapes; backslashes are left as they are.
  return QString(Value)
      .replace(QLatin1String("'"), QLatin1String("\\x27"))
      .replace(QLatin1String("\""), QLatin1String("\\x22"));
}

QString TStrUtils::UnquoteJavascript(const QString &Value) {
  return QString(Value)
      .replace(QLatin1String("\\x27"), QLatin1String("'"))
      .replace(QLatin1String("\\x22"), QLatin1String("\""));
}

QString TStrUtils::QuoteArguments(const QString &Value) {
  // On top of the script escapes, ":" and "|" become \x3a and \x7c; UnquoteArguments undoes both
  // layers.
  return QuoteJavascript(Value)
      .replace(QLatin1String(":"), QLatin1String("\\x3a"))
      .replace(QLatin1String("|"), QLatin1String("\\x7c"));
}

QString TStrUtils::ShellQuote(const QString &Value) {
  QString quoted = Value;
  // Each quote closes the quoting, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
  quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString TStrUtils::UnquoteArguments(const QString &Value) {
  return UnquoteJavascript(Value)
      .replace(QLatin1String("\\x3a"), QLatin1String(":"))
      .replace(QLatin1String("\\x7c"), QLatin1String("|"));
}

bool TStrUtils::StrToResolution(const QString &Value, int &Width, int &Height) {
  // Width and Height are -1 on every failed parse.
  Width = -1;
  Height = -1;
  // The pattern is not anchored, so the first "NxM" anywhere counts: "size 800x600px" gives 800
  // and 600. Digit runs too long for int fail in toInt.
  static const QRegularExpression pattern(QStringLiteral("([0-9]+)x([0-9]+)"));
  const QRegularExpressionMatch match = pattern.match(Value);
  if (!match.hasMatch())
    return false;
  bool widthOk = false;
  bool heightOk = false;
  const int width = match.captured(1).toInt(&widthOk);
  const int height = match.captured(2).toInt(&heightOk);
  if (!widthOk || !heightOk)
    return false;
  Width = width;
  Height = height;
  return true;
}

QString TStrUtils::GetJavascriptArrayFromMultilineString(const QString &Value) {
  QStringList items;
  // Lines are trimmed after empty ones are skipped, so a blank-only line still adds an empty
  // string. The items are joined without brackets: "a\r\nb" gives two quoted items, "a" and "b",
  // separated by ", ".
  for (const QString &line : Value.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    items << StringToJsonString(TrimControls(line));
  return items.join(QLatin1String(", "));
}

// The precision pads with zeros to Length digits and never truncates: (7, 3) gives "007", (-7, 3)
// gives "-007".
QString TStrUtils::AddLeadingZeroes(int Number, int Length) { return QString::asprintf("%.*d", Length, Number); }

QString TStrUtils::Capitalize(const QString &Value) {
  // Only an ASCII lower-case first letter is raised; any other value comes back unchanged.
  if (Value.isEmpty() || Value.front() < QLatin1Char('a') || Value.front() > QLatin1Char('z'))
    return Value;
  return Value.front().toUpper() + Value.mid(1);
}

QString TStrUtils::OleVarToStr(const QVariant &Value) {
  switch (Value.typeId()) {
  case QMetaType::QString:
  case QMetaType::QChar:
  case QMetaType::Bool:
  case QMetaType::Float:
  case QMetaType::Double:
  case QMetaType::QDate:
  case QMetaType::QTime:
  case QMetaType::QDateTime: return Value.toString();
  // Read as numbers: the toolkit's own text of a char type is the character.
  case QMetaType::Char:
  case QMetaType::SChar:
  case QMetaType::Short:
  case QMetaType::Int:
  case QMetaType::Long:
  case QMetaType::LongLong: return QString::number(Value.toLongLong());
  case QMetaType::UChar:
  case QMetaType::UShort:
  case QMetaType::UInt:
  case QMetaType::ULong:
  case QMetaType::ULongLong: return QString::number(Value.toULongLong());
  // Invalid variants and any unlisted type give an empty text.
  default: return {};
  }
}

bool TStrUtils::SubStringExists(const QString &AString, const QString &ASubString,
                                TStringSearchOptions ASearchOptions) {
  // Without the Down flag the result is false.
  if (!ASearchOptions.testFlag(TStringSearchOption::Down) || ASubString.isEmpty())
    return false;
  const Qt::CaseSensitivity sensitivity =
      ASearchOptions.testFlag(TStringSearchOption::MatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const bool wholeWord = ASearchOptions.testFlag(TStringSearchOption::WholeWord);
  // The search restarts one position on, so overlapping and later occurrences are tried: "cat" is
  // found whole in "catcat cat" only at 7.
  for (qsizetype at = AString.indexOf(ASubString, 0, sensitivity); at >= 0;
       at = AString.indexOf(ASubString, at + 1, sensitivity)) {
    if (!wholeWord || IsWholeWordAt(AString, at, ASubString.size()))
      return true;
  }
  return false;
}

QString TStrUtils::GetCompilerCacheDir(const QString &AppFilePath, const QString &Suffix, const QString &TempCache,
                                       const QString &DefaultDir) {
  // Paths and addresses share the "/" separator here.
  const QString cacheName =
      AddTrailingUrlSlash(AppFilePath.isEmpty() ? TempCache : QFileInfo(AppFilePath).completeBaseName() + Suffix);
  // With no "/" or an empty path, appDir is empty and the cache goes under DefaultDir.
  const QString appDir = AppFilePath.left(AppFilePath.lastIndexOf(QLatin1Char('/')) + 1);
  if (!appDir.isEmpty() && QFileInfo(appDir).isDir())
    return appDir + cacheName;
  return AddTrailingUrlSlash(DefaultDir) + cacheName;
}

} // namespace vantorel
