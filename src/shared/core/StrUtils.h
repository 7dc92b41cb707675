#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

class QVariant;

namespace vantorel {

using TArrayStrings = QStringList;

// How SubStringExists searches: forward (without Down a search from the start finds nothing), with
// letter case, whole words only.
enum class TStringSearchOption { Down = 0x1, MatchCase = 0x2, WholeWord = 0x4 };
using TStringSearchOptions = QFlags<TStringSearchOption>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TStringSearchOptions)

// String operations shared by every program. Class methods only, no state.
class TStrUtils {
public:
  TStrUtils() = delete;

  // How far a JSON string literal escapes: ForScript is safe to splice into script text ("/", U+2028, U+2029 and
  // everything from U+20AC up escaped too); OnlyWhatJsonRequires writes characters beyond ASCII as they are, as
  // the AI services' request bodies are written.
  enum class TJsonEscaping { ForScript, OnlyWhatJsonRequires };
  // The JSON string literal of value, quotes included.
  static QString StringToJsonString(const QString &value, TJsonEscaping escaping = TJsonEscaping::ForScript);

  // Pieces of Value between occurrences of Separator: always one more than the separators found.
  // An empty Separator is never found.
  static TArrayStrings ExplodeStrings(const QString &Separator, const QString &Value);
  static QString ImplodeStrings(const QString &Separator, const TArrayStrings &ArrayString);

  // ALength characters drawn uniformly from ACharSequence; empty when ACharSequence is empty.
  static QString GetRandomString(int ALength, const QString &ACharSequence);
  static QString GetControlRandomSuffix(const QString &Name);

  // MIME type by the file name's extension, letter case ignored; "application/octet-stream" when unknown.
  static QString GetFileMIMEType(const QString &FileName);

  // Whether Value holds a control character (C0 with NUL, DEL or C1): no name or setting line may carry one.
  static bool HasControlChars(const QString &Value);

  static QString RepeatString(const QString &Value, int Count);
  // Fills the first "%s" of a format (the catalog's format style) with Value, which is never read as a format.
  static QString FormatStr(const QString &Format, const QString &Value);
  // Fills the "%s" and "%d" placeholders of a format with the values in order; no value is read as a format, and
  // placeholders beyond the values stay as they are.
  static QString FormatStr(const QString &Format, const QStringList &Values);
  // A duration as "hh:nn:ss.zzz"; the hours go past 23.
  static QString FormatElapsed(qint64 Milliseconds);
  static QString AddTrailingUrlSlash(const QString &URL);

  // The query arguments of URL as "name=value" lines, "+" read as a space, percent escapes decoded as UTF-8.
  static QStringList GetUrlArguments(const QString &URL);

  static bool FilePathIsHttpUrl(const QString &Path);
  static bool FilePathIsAppRelative(const QString &Path);
  static bool FilePathIsPluginRelative(const QString &Path);

  static QString QuoteJavascript(const QString &Value);
  static QString UnquoteJavascript(const QString &Value);
  static QString QuoteArguments(const QString &Value);
  // A POSIX shell word that stands for Value as it is: inside single quotes nothing is special but the quote.
  static QString ShellQuote(const QString &Value);
  static QString UnquoteArguments(const QString &Value);

  // Reads "<width>x<height>" from the first such match in Value. Width and Height are -1 and the
  // result is false when there is none or a number does not fit an int.
  static bool StrToResolution(const QString &Value, int &Width, int &Height);

  // The body of a script array literal (no brackets): one string per line of Value that is not empty,
  // trimmed, each a JSON string literal so that any text stays inside its element.
  static QString GetJavascriptArrayFromMultilineString(const QString &Value);

  static QString AddLeadingZeroes(int Number, int Length);
  static QString Capitalize(const QString &Value);

  // The text of a string, a number, a Boolean or a date/time; empty for every other kind and for none.
  static QString OleVarToStr(const QVariant &Value);

  // True when ASubString occurs in AString, searching from its start forward; a word is a run of
  // letters and digits. An empty ASubString is never found.
  static bool SubStringExists(const QString &AString, const QString &ASubString, TStringSearchOptions ASearchOptions);

  // A cache folder named after the app file (its name without extension + Suffix) beside it when its
  // folder exists, otherwise in DefaultDir; named TempCache when there is no app file. Ends in "/".
  static QString GetCompilerCacheDir(const QString &AppFilePath, const QString &Suffix, const QString &TempCache,
                                     const QString &DefaultDir);
};

} // namespace vantorel
