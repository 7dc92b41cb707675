#pragma once

#include "shared/config/ConfigVisitor.h"

#include <QByteArray>
#include <tl/expected.hpp>

#include <memory>
#include <optional>

namespace vantorel {

struct TConfigReadError {
  enum class TKind { Unparsable, InvalidValue };
  TKind Kind;
  QString Message;
};

// Reads a configuration XML file into a part. The file is parsed whole before any value is taken, so bytes
// that do not parse leave the part untouched. An invalid value stops the reading with its message; values
// read before it stay.
class TConfigXmlReader final : public TConfigVisitor {
public:
  static tl::expected<void, TConfigReadError> ReadDocument(const QByteArray &bytes, const char *partName,
                                                           TConfigPart &part);

private:
  struct TElement;

  TConfigXmlReader(const TElement &element, bool attributeFormat);
  static std::unique_ptr<TElement> Parse(const QByteArray &bytes, QString &error);

  void Integer(const char *name, int &value) override;
  void Boolean(const char *name, bool &value) override;
  void Int64(const char *name, qint64 &value) override;
  void String(const char *name, QString &value) override;
  void StringList(const char *name, QStringList &value) override;
  void Part(const char *name, TConfigPart &part) override;

  std::optional<QString> Value(const char *name) const;
  void Fail(const char *format, const QString &text);

  const TElement &FElement;
  bool FAttributeFormat;
  QString FError;
};

} // namespace vantorel
