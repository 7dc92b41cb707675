#include "ResourceTable.h"

#include "ElfImage.h"
#include "LittleEndian.h"

#include <QFile>
#include <QtEndian>
#include <tuple>

namespace vantorel::platform {

namespace {

const QByteArray Magic = QByteArrayLiteral("VKRRSRC1");
// Type and name lengths, language and data size of an entry with empty texts and no data.
constexpr qsizetype MinEntrySize = 2 + 2 + 2 + 4;

class TSectionReader {
public:
  explicit TSectionReader(const QByteArray &data) : FData(data) {}

  bool Bytes(qsizetype size, QByteArray &out) {
    if (size < 0 || size > FData.size() - FAt)
      return false;
    out = FData.mid(FAt, size);
    FAt += size;
    return true;
  }
  template <class T> bool Number(T &out) {
    QByteArray bytes;
    if (!Bytes(sizeof(T), bytes))
      return false;
    out = qFromLittleEndian<T>(bytes.constData());
    return true;
  }
  bool Text(QString &out) {
    quint16 length = 0;
    QByteArray bytes;
    if (!Number(length) || !Bytes(qsizetype(length) * 2, bytes))
      return false;
    out.resize(length);
    for (qsizetype i = 0; i < length; ++i)
      out[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
    return true;
  }
  qsizetype Left() const { return FData.size() - FAt; }

private:
  const QByteArray &FData;
  qsizetype FAt = 0;
};

void AppendText(QByteArray &out, const QString &text) {
  TLittleEndian::Append(out, quint16(text.size()));
  TLittleEndian::AppendUtf16(out, text);
}

QString Damaged() { return QStringLiteral("The program's resources are damaged"); }

} // namespace

bool TResourceKey::operator<(const TResourceKey &other) const {
  return std::tie(Type, Name, Language) < std::tie(other.Type, other.Name, other.Language);
}

tl::expected<TResourceTable, QString> TResourceTable::FromSectionData(const QByteArray &data) {
  TResourceTable table;
  if (data.isEmpty())
    return table;
  TSectionReader reader(data);
  QByteArray magic;
  quint32 count = 0;
  if (!reader.Bytes(Magic.size(), magic) || magic != Magic || !reader.Number(count) ||
      count > quint32(reader.Left() / MinEntrySize))
    return tl::make_unexpected(Damaged());
  for (quint32 i = 0; i < count; ++i) {
    TResourceKey key;
    quint32 size = 0;
    QByteArray bytes;
    if (!reader.Text(key.Type) || !reader.Text(key.Name) || !reader.Number(key.Language) || !reader.Number(size) ||
        !reader.Bytes(qsizetype(size), bytes) || bytes.isEmpty() || table.FEntries.count(key))
      return tl::make_unexpected(Damaged());
    table.FEntries.emplace(key, bytes);
  }
  if (reader.Left() != 0)
    return tl::make_unexpected(Damaged());
  return table;
}

QByteArray TResourceTable::ToSectionData() const {
  QByteArray out = Magic;
  TLittleEndian::Append(out, quint32(FEntries.size()));
  for (const auto &[key, bytes] : FEntries) {
    AppendText(out, key.Type);
    AppendText(out, key.Name);
    TLittleEndian::Append(out, key.Language);
    TLittleEndian::Append(out, quint32(bytes.size()));
    out.append(bytes);
  }
  return out;
}

tl::expected<TResourceTable, QString> TResourceTable::LoadFromFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return tl::make_unexpected(QStringLiteral("Cannot open the program \"%1\"").arg(path));
  const auto image = TElfImage::Read(file);
  if (!image)
    return tl::make_unexpected(image.error());
  const auto data = image->SectionData(file, SectionName());
  if (!data)
    return tl::make_unexpected(data.error());
  return FromSectionData(*data);
}

std::optional<QByteArray> TResourceTable::Find(const TResourceKey &key) const {
  const auto found = FEntries.find(key);
  if (found == FEntries.end())
    return std::nullopt;
  return found->second;
}

std::optional<quint16> TResourceTable::FirstLanguage(const QString &type, const QString &name) const {
  const auto found = FEntries.lower_bound(TResourceKey{type, name, 0});
  if (found == FEntries.end() || found->first.Type != type || found->first.Name != name)
    return std::nullopt;
  return found->first.Language;
}

QList<TResourceKey> TResourceTable::Keys() const {
  QList<TResourceKey> keys;
  for (const auto &entry : FEntries)
    keys.append(entry.first);
  return keys;
}

void TResourceTable::Update(const TResourceKey &key, const QByteArray &data) {
  if (data.isEmpty())
    FEntries.erase(key);
  else
    FEntries.insert_or_assign(key, data);
}

} // namespace vantorel::platform
