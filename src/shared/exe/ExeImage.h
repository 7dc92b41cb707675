#pragma once

#include <QString>
#include <tl/expected.hpp>

class QIODevice;

namespace vantorel {

// Where a program file's own image ends, so where an appended app archive begins. ELF programs: the furthest end
// of their headers, header tables, segment data and section data. Windows programs: the furthest end of the raw
// data of the sections in their section table.
class TExeImage {
public:
  TExeImage() = delete;

  static tl::expected<quint64, QString> ImageEndOffset(QIODevice &file);
  static tl::expected<quint64, QString> ImageEndOffset(const QString &path);
};

} // namespace vantorel
