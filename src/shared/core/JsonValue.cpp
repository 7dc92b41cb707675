#include "shared/core/JsonValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVarLengthArray>
#include <cctype>
#include <cmath>
#include <string_view>

namespace vantorel {

namespace {

QChar FirstVisible(QStringView json) {
  for (const QChar c : json)
    if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
      return c;
  return QChar();
}

// Walks a JSON text by its grammar only; what is open is kept on a list of its own, so depth costs no stack.
class TJsonGrammar {
public:
  explicit TJsonGrammar(QStringView text) : FAt(text.utf16()), FEnd(text.utf16() + text.size()) {}

  bool Text() {
    for (;;) {
      SkipSpace();
      if (FAt == FEnd)
        return false;
      const char16_t first = *FAt;
      if (first == u'{' || first == u'[') {
        ++FAt;
        SkipSpace();
        if (!Take(Closing(first))) {
          FOpen.push_back(first);
          if (first == u'{' && !Key())
            return false;
          continue; // on to the first value inside
        }
      } else if (!Scalar())
        return false;
      if (!AfterValue())
        return false;
      if (FOpen.isEmpty())
        return FAt == FEnd;
    }
  }

private:
  static char16_t Closing(char16_t opening) { return opening == u'{' ? u'}' : u']'; }

  void SkipSpace() {
    while (FAt != FEnd && (*FAt == u' ' || *FAt == u'\t' || *FAt == u'\n' || *FAt == u'\r'))
      ++FAt;
  }

  bool Take(char16_t c) {
    if (FAt == FEnd || *FAt != c)
      return false;
    ++FAt;
    return true;
  }

  bool Digits() {
    const char16_t *start = FAt;
    while (FAt != FEnd && *FAt >= u'0' && *FAt <= u'9')
      ++FAt;
    return FAt != start;
  }

  // Closes what ends after a value and stops past a comma (and the next key in an object), or at the end of
  // the outermost value.
  bool AfterValue() {
    for (;;) {
      SkipSpace();
      if (FOpen.isEmpty())
        return true;
      if (Take(Closing(FOpen.back()))) {
        FOpen.pop_back();
        continue;
      }
      return Take(u',') && (FOpen.back() != u'{' || Key());
    }
  }

  bool Key() {
    SkipSpace();
    if (!String())
      return false;
    SkipSpace();
    return Take(u':');
  }

  bool Scalar() {
    switch (*FAt) {
    case u'"': return String();
    case u't': return Word(u"true");
    case u'f': return Word(u"false");
    case u'n': return Word(u"null");
    default: return Number();
    }
  }

  bool Word(std::u16string_view word) {
    if (size_t(FEnd - FAt) < word.size() || std::u16string_view(FAt, word.size()) != word)
      return false;
    FAt += word.size();
    return true;
  }

  bool Number() {
    Take(u'-');
    if (!Take(u'0') && !(FAt != FEnd && *FAt >= u'1' && *FAt <= u'9' && Digits()))
      return false;
    if (Take(u'.') && !Digits())
      return false;
    if (Take(u'e') || Take(u'E')) {
      if (!Take(u'+'))
        Take(u'-');
      return Digits();
    }
    return true;
  }

  bool String() {
    if (!Take(u'"'))
      return false;
    while (FAt != FEnd) {
      const char16_t c = *FAt++;
      if (c == u'"')
        return true;
      if (c < 0x20)
        return false;
      if (c == u'\\' && !Escape())
        return false;
    }
    return false;
  }

  bool Escape() {
    if (FAt == FEnd)
      return false;
    const char16_t c = *FAt++;
    if (c == u'u') {
      for (int i = 0; i < 4; ++i, ++FAt)
        if (FAt == FEnd || !std::isxdigit(*FAt < 0x80 ? int(*FAt) : 0))
          return false;
      return true;
    }
    return std::u16string_view(u"\"\\/bfnrt").find(c) != std::u16string_view::npos;
  }

  const char16_t *FAt;
  const char16_t *FEnd;
  QVarLengthArray<char16_t, 32> FOpen; // the brackets of the arrays and objects the text is inside
};

} // namespace

bool TJsonValue::IsValid(QStringView json) { return TJsonGrammar(json).Text(); }

std::optional<QJsonValue> TJsonValue::Parse(QStringView json) {
  QJsonParseError error{};
  // Objects and arrays are documents already; wrapping them would copy every message of the page.
  const QChar first = FirstVisible(json);
  if (first == u'{' || first == u'[') {
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
      return std::nullopt;
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
  }
  const QJsonDocument document = QJsonDocument::fromJson('[' + json.toUtf8() + ']', &error);
  if (error.error != QJsonParseError::NoError || document.array().size() != 1)
    return std::nullopt;
  return document.array().first();
}

QString TJsonValue::Spelling(const QJsonValue &value) {
  // Whole numbers (counts, sizes, ids) are most replies; they need no document.
  if (value.isDouble()) {
    const double number = value.toDouble();
    if (number == std::trunc(number) && std::fabs(number) < 1e15)
      return QString::number(static_cast<qint64>(number));
  }
  const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace vantorel
