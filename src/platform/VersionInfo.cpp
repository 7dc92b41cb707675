/*
 * Builds a version block in the Windows version-resource layout, and reads or rewrites the strings
 * of an existing one. Build assembles the tree bottom-up: each Node call pads its parts to 4-byte
 * boundaries and patches its own length once its children are appended. Reading starts from the
 * root at offset 0. NodeAt parses one node and bounds every part by its parent's end, Child walks
 * siblings, and Find descends along a path of keys. StringSlot turns a text node into an offset
 * and a character count, which QueryString reads and SetString overwrites in place, so no length
 * in the block ever changes.
 */
#include "VersionInfo.h"

#include "LittleEndian.h"

#include <QStringList>
#include <algorithm>
#include <QtEndian>

namespace vantorel::platform {

namespace {

// Type values: a Binary node's value length counts bytes, a Text node's counts UTF-16 units.
constexpr quint16 Binary = 0;
constexpr quint16 Text = 1;
// Three quint16 fields come before the key: length, value length, type.
constexpr qsizetype NodeHeader = 6;
constexpr quint32 FixedSignature = 0xFEEF04BD;
constexpr quint32 FixedStructVersion = 0x00010000;

// Rounds up to a multiple of 4, e.g. 5 becomes 8 and 8 stays 8.
qsizetype Align4(qsizetype at) { return (at + 3) & ~qsizetype(3); }

void PadTo4(QByteArray &out) { out.append(QByteArray(Align4(out.size()) - out.size(), '\0')); }

// UTF-16LE units followed by one zero unit.
void AppendText(QByteArray &out, const QString &text) {
  TLittleEndian::AppendUtf16(out, text);
  TLittleEndian::Append(out, quint16(0));
}

// A node with its value and children; its length field is filled in once the children are known.
QByteArray Node(const QString &key, quint16 type, quint16 valueLength, const QByteArray &value,
                const QList<QByteArray> &children) {
  QByteArray out;
  // Placeholder length, overwritten with the real size once the children are appended.
  TLittleEndian::Append(out, quint16(0));
  TLittleEndian::Append(out, valueLength);
  TLittleEndian::Append(out, type);
  AppendText(out, key);
  PadTo4(out);
  out.append(value);
  for (const QByteArray &child : children) {
    // Every child starts on a 4-byte boundary, and that padding counts toward the parent's length.
    PadTo4(out);
    out.append(child);
  }
  qToLittleEndian(quint16(out.size()), out.data());
  return out;
}

QByteArray TextValue(const QString &text) {
  QByteArray out;
  AppendText(out, text);
  return out;
}

} // namespace

struct TVersionInfo::TNode {
  qsizetype End;
  quint16 ValueLength;
  quint16 Type;
  QString Key;
  qsizetype ValueOffset;
  qsizetype ValueBytes; // within the node
  qsizetype ChildrenOffset;
};

QByteArray TVersionInfo::Build(const TFixedInfo &fixed, quint16 language, quint16 codePage,
                               const QList<TString> &strings) {
  // Thirteen 32-bit words, 52 bytes: the signature, the structure version, the caller's nine
  // fields and two zero words.
  QByteArray fixedValue;
  for (const quint32 field : {FixedSignature, FixedStructVersion, fixed.FileVersionMS, fixed.FileVersionLS,
                              fixed.ProductVersionMS, fixed.ProductVersionLS, fixed.FileFlagsMask, fixed.FileFlags,
                              fixed.FileOS, fixed.FileType, fixed.FileSubtype, quint32(0), quint32(0)})
    TLittleEndian::Append(fixedValue, field);
  QList<QByteArray> stringNodes;
  for (const TString &string : strings)
    stringNodes.append(Node(string.Name, Text, quint16(string.Value.size() + 1), TextValue(string.Value), {}));
  const QByteArray table = Node(TableName(language, codePage), Text, 0, {}, stringNodes);
  QByteArray translation;
  TLittleEndian::Append(translation, language);
  TLittleEndian::Append(translation, codePage);
  // Four bytes of value: the language, then the code page.
  const QByteArray var = Node(QStringLiteral("Translation"), Binary, 4, translation, {});
  return Node(QStringLiteral("VS_VERSION_INFO"), Binary, quint16(fixedValue.size()), fixedValue,
              {Node(QStringLiteral("StringFileInfo"), Text, 0, {}, {table}),
               Node(QStringLiteral("VarFileInfo"), Text, 0, {}, {var})});
}

QString TVersionInfo::TableName(quint16 language, quint16 codePage) {
  // Each number becomes 4 uppercase hex digits, so language 0x0409 with code page 0x04B0 gives
  // "040904B0".
  return QStringLiteral("%1%2").arg(language, 4, 16, QLatin1Char('0')).arg(codePage, 4, 16, QLatin1Char('0')).toUpper();
}

// Every length is checked against the node's parent, so a damaged block gives no node rather than a bad read.
std::optional<TVersionInfo::TNode> TVersionInfo::NodeAt(qsizetype at, qsizetype limit) const {
  // The header must fit inside the parent before any byte is read.
  if (at < 0 || limit > FBlock.size() || at + NodeHeader > limit)
    return std::nullopt;
  const char *data = FBlock.constData();
  const quint16 length = qFromLittleEndian<quint16>(data + at);
  // A length shorter than the header, or one reaching past the parent, is taken as damage.
  if (length < NodeHeader || at + length > limit)
    return std::nullopt;
  TNode node{
      at + length, qFromLittleEndian<quint16>(data + at + 2), qFromLittleEndian<quint16>(data + at + 4), {}, 0, 0, 0};
  qsizetype cursor = at + NodeHeader;
  // The key ends at a zero unit or at the node's end, whichever comes first.
  for (; cursor + 2 <= node.End; cursor += 2) {
    const quint16 c = qFromLittleEndian<quint16>(data + cursor);
    if (c == 0)
      break;
    node.Key.append(QChar(c));
  }
  // Skips the terminator. If none was found, the cursor passes End, and the clamps below pull the
  // value and children back to End.
  cursor += 2;
  node.ValueOffset = std::min(Align4(cursor), node.End);
  // A Text value length of 4 means 8 bytes.
  const qsizetype valueBytes = node.Type == Text ? qsizetype(node.ValueLength) * 2 : node.ValueLength;
  node.ValueBytes = std::min(valueBytes, node.End - node.ValueOffset);
  node.ChildrenOffset = std::min(Align4(node.ValueOffset + node.ValueBytes), node.End);
  return node;
}

std::optional<TVersionInfo::TNode> TVersionInfo::Child(const TNode &parent, const QString &key) const {
  // Siblings are read in order, and each one is bounded by the parent's end.
  for (qsizetype at = parent.ChildrenOffset; at < parent.End;) {
    const auto child = NodeAt(at, parent.End);
    // A damaged sibling ends the search, because no later sibling can be located past it.
    if (!child)
      return std::nullopt;
    if (child->Key.compare(key, Qt::CaseInsensitive) == 0)
      return child;
    at = Align4(child->End);
  }
  return std::nullopt;
}

std::optional<TVersionInfo::TNode> TVersionInfo::Find(const QStringList &path) const {
  // An empty path yields the root itself.
  auto node = NodeAt(0, FBlock.size());
  for (const QString &key : path) {
    if (!node)
      return std::nullopt;
    node = Child(*node, key);
  }
  return node;
}

QList<std::pair<quint16, quint16>> TVersionInfo::Translations() const {
  QList<std::pair<quint16, quint16>> pairs;
  const auto node = Find({QStringLiteral("VarFileInfo"), QStringLiteral("Translation")});
  if (!node)
    return pairs;
  // Each pair takes 4 bytes, and a trailing partial pair is ignored.
  for (qsizetype at = node->ValueOffset; at + 4 <= node->ValueOffset + node->ValueBytes; at += 4)
    pairs.append(
        {qFromLittleEndian<quint16>(FBlock.constData() + at), qFromLittleEndian<quint16>(FBlock.constData() + at + 2)});
  return pairs;
}

std::optional<TVersionInfo::TSlot> TVersionInfo::StringSlot(const QString &table, const QString &name) const {
  const auto node = Find({QStringLiteral("StringFileInfo"), table, name});
  // A Binary node under the string table has no text slot.
  if (!node || node->Type != Text)
    return std::nullopt;
  return TSlot{node->ValueOffset, node->ValueBytes / 2};
}

std::optional<QString> TVersionInfo::QueryString(const QString &table, const QString &name) const {
  const auto slot = StringSlot(table, name);
  if (!slot)
    return std::nullopt;
  QString text;
  // Stops at the first zero, so padding or an earlier terminator never enters the text.
  for (qsizetype i = 0; i < slot->Chars; ++i) {
    const quint16 c = qFromLittleEndian<quint16>(FBlock.constData() + slot->Offset + 2 * i);
    if (c == 0)
      break;
    text.append(QChar(c));
  }
  return text;
}

bool TVersionInfo::SetString(const QString &table, const QString &name, const QString &value) {
  const auto slot = StringSlot(table, name);
  if (!slot)
    return false;
  // One character is kept for the terminator: a 4-character slot takes at most 3, and a
  // 0-character slot takes none.
  qsizetype length = std::min(value.size(), std::max<qsizetype>(slot->Chars - 1, 0));
  // If the cut falls just after a high surrogate, that surrogate is dropped too. For example, "a"
  // plus an emoji is 3 units; in a 3-character slot the length is 2, and since value[1] is a high
  // surrogate it becomes 1.
  if (length > 0 && length < value.size() && value[length - 1].isHighSurrogate())
    --length;
  char *data = FBlock.data() + slot->Offset;
  // Zeroing the whole slot first means a shorter value leaves no tail of the old one, and the
  // terminator is always present.
  std::fill(data, data + 2 * slot->Chars, '\0');
  for (qsizetype i = 0; i < length; ++i)
    qToLittleEndian(quint16(value[i].unicode()), data + 2 * i);
  return true;
}

} // namespace vantorel::platform
