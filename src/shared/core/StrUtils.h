#pragma once

#include <QString>
#include <QStringList>

namespace vantorel {

using TArrayStrings = QStringList;

// String operations shared by every program. Class methods only, no state.
class TStrUtils {
public:
  TStrUtils() = delete;

  // The JSON string literal of value, quotes included. Safe to splice into script text.
  static QString StringToJsonString(const QString &value);

  // Pieces of Value between occurrences of Separator: always one more than the separators found.
  // An empty Separator is never found.
  static TArrayStrings ExplodeStrings(const QString &Separator, const QString &Value);
  static QString ImplodeStrings(const QString &Separator, const TArrayStrings &ArrayString);

  // ALength characters drawn uniformly from ACharSequence; empty when ACharSequence is empty.
  static QString GetRandomString(int ALength, const QString &ACharSequence);
  static QString GetControlRandomSuffix(const QString &Name);

  // MIME type by the file name's extension, letter case ignored; "application/octet-stream" when unknown.
  static QString GetFileMIMEType(const QString &FileName);

  static QString RepeatString(const QString &Value, int Count);
  // Fills the first "%s" of a format (the catalog's format style) with Value, which is never read as a format.
  static QString FormatStr(const QString &Format, const QString &Value);
  static QString AddTrailingUrlSlash(const QString &URL);

  // The query arguments of URL as "name=value" lines, "+" read as a space, percent escapes decoded as UTF-8.
  static QStringList GetUrlArguments(const QString &URL);

  static bool FilePathIsHttpUrl(const QString &Path);
  static bool FilePathIsAppRelative(const QString &Path);
  static bool FilePathIsPluginRelative(const QString &Path);

  static QString QuoteJavascript(const QString &Value);
  static QString UnquoteJavascript(const QString &Value);
  static QString QuoteArguments(const QString &Value);
  static QString UnquoteArguments(const QString &Value);

  // Reads "<width>x<height>" from the first such match in Value. Width and Height are -1 and the
  // result is false when there is none or a number does not fit an int.
  static bool StrToResolution(const QString &Value, int &Width, int &Height);

  static QString AddLeadingZeroes(int Number, int Length);
  static QString Capitalize(const QString &Value);
};

} // namespace vantorel
