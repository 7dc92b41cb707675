#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <tl/expected.hpp>

namespace vantorel {

// Reads the settings of an app project file (".vkr"). Both the IDE's project model and the compiler read
// through this one core, so a value means the same thing to both; each applies its own defaults to the
// missing or unconvertible values (the getters give no value then).
class TProjectFileReader {
public:
  // Reads and parses the file. Fails only when the file cannot be read; a file that is not well-formed XML
  // reads as a document without "App".
  tl::expected<void, QString> LoadFromFile(const QString &filePath);
  void LoadFromBytes(const QByteArray &bytes);

  bool HasApp() const { return FHasApp; }

  // The first text node of the element, trimmed of characters up to U+0020; "" for an element without text.
  std::optional<QString> Text(QAnyStringView name) const;
  // The first CDATA section of the element, untrimmed; none when the element holds no CDATA section.
  std::optional<QString> CData(QAnyStringView name) const;
  // The first text node, untrimmed, as a signed 32-bit decimal number; none when it does not convert.
  std::optional<qint32> Integer(QAnyStringView name) const;
  // Exactly "1"/"true" or "0"/"false", letter case counting; none for anything else.
  std::optional<bool> Boolean(QAnyStringView name) const;
  // A text value as a path: "\" taken as a folder separator, a relative path joined to baseDir and made
  // canonical. An element without text yields baseDir itself.
  std::optional<QString> Path(QAnyStringView name, const QString &baseDir) const;

private:
  struct TElement {
    std::optional<QString> FirstText;
    std::optional<QString> FirstCData;
  };
  const TElement *Find(QAnyStringView name) const;
  void Parse(const QString &text);

  bool FHasApp = false;
  QHash<QString, TElement> FSettings;
};

} // namespace vantorel
