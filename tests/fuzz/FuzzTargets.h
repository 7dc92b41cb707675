#pragma once

// The readers that take outside bytes, each with the properties that must hold for any input. Used by the fuzz
// targets and, over the kept inputs, by the ordinary tests. Each returns false when a property fails.
#include "platform/ElfImage.h"
#include "platform/ResourceTable.h"
#include "shared/archive/AppArchiveReader.h"
#include "shared/archive/ArchivePassword.h"
#include "shared/project/AppIni.h"
#include "shared/project/AppSettings.h"
#include "shared/core/JsonValue.h"
#include "shared/exe/ExeImage.h"
#include "shared/exe/IconFile.h"

#include <QBuffer>

namespace vantorel::fuzz {

// Where a program's image ends: never past the file.
inline bool ImageEnd(QByteArray bytes) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  const auto end = TExeImage::ImageEndOffset(buffer);
  return !end || *end <= quint64(bytes.size());
}

// Our resource section, alone and inside an ELF file: what reads writes back to the same; a program that reads
// takes our section and then reads again with it, keeping its appended bytes.
inline bool ResourceSection(QByteArray bytes) {
  if (const auto table = platform::TResourceTable::FromSectionData(bytes)) {
    const auto again = platform::TResourceTable::FromSectionData(table->ToSectionData());
    if (!again || again->Keys() != table->Keys())
      return false;
  }
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  const auto image = platform::TElfImage::Read(buffer);
  if (!image)
    return true;
  (void)image->SectionData(buffer, platform::TResourceTable::SectionName());
  auto rewritten = image->WithSection(bytes, platform::TResourceTable::SectionName(), "data");
  if (!rewritten)
    return true;
  QBuffer after(&*rewritten);
  after.open(QIODevice::ReadOnly);
  const auto reread = platform::TElfImage::Read(after);
  const quint64 appended = quint64(bytes.size()) - image->ImageEnd();
  return reread && reread->SectionData(after, platform::TResourceTable::SectionName()) == QByteArray("data") &&
         reread->ImageEnd() + appended == quint64(rewritten->size());
}

// "vkr.ini": any bytes read; what was read writes and reads back the same.
inline bool AppIni(const QByteArray &bytes) {
  const TAppSettings settings = TAppSettings::FromIni(TAppIni::FromBytes(bytes));
  return TAppSettings::FromIni(TAppIni::FromBytes(settings.ToIniBytes())) == settings;
}

// The app archive as a compiled app opens it: the bytes after its image, opened with the archive password, its
// settings read. Whatever opens lists members that it then finds, and each extracts or says why not; nothing
// extracted is larger than deflate could make of the whole input.
// A member read piece by piece gives what extracting it gives, and fails where extracting it fails; so does a
// stored copy of it, where one is made.
inline bool ReadsAsExtracted(TAppArchiveMemberStream &stream, const tl::expected<QByteArray, QString> &extracted) {
  QByteArray streamed;
  char piece[4099];
  for (;;) {
    const auto got = stream.Read(piece, sizeof piece);
    if (!got)
      return !extracted;
    if (*got == 0)
      return extracted && streamed == *extracted;
    streamed.append(piece, *got);
  }
}

inline bool StreamsAsExtracted(const TAppArchiveReader &reader, const QString &name,
                               const tl::expected<QByteArray, QString> &extracted) {
  const auto copy = reader.OpenStoredCopy(name);
  if (copy && !ReadsAsExtracted(**copy, extracted))
    return false;
  const auto stream = reader.OpenStream(name);
  return stream ? ReadsAsExtracted(**stream, extracted) : !extracted;
}

inline bool AppArchive(const QByteArray &bytes) {
  TAppArchiveReader reader;
  if (!reader.Open(bytes, TArchivePassword::Get()))
    return !reader.IsOpen();
  for (const QString &name : reader.MemberNames()) {
    if (!reader.Contains(name))
      return false;
    const auto member = reader.Extract(name);
    if (member && member->size() > bytes.size() * 1032)
      return false;
    if (!StreamsAsExtracted(reader, name, member))
      return false;
  }
  (void)TAppIni::FromBytes(reader.Extract(QStringLiteral("vkr.ini")).value_or(QByteArray()));
  return true;
}

// Icon files: a file that passes the check gives a group listing each of its images once.
inline bool IconFile(const QByteArray &bytes) {
  (void)TIconFile::GroupImageIds(bytes);
  const auto icon = TIconFile::Parse(bytes);
  return !icon || TIconFile::GroupImageIds(icon->GroupBytes(0, 1, 100)).size() == icon->Images().size();
}

// JSON texts as the host checks them before posting: white space around a text leaves its verdict, a valid text
// stays valid inside an array and as a member's value, and what Qt's parser reads, spelled again, is valid.
inline bool JsonText(const QByteArray &bytes) {
  const QString text = QString::fromUtf8(bytes);
  const bool valid = TJsonValue::IsValid(text);
  if (TJsonValue::IsValid(QStringLiteral(" \n") + text + QStringLiteral("\t\r")) != valid)
    return false;
  if (valid && !(TJsonValue::IsValid(u'[' + text + u',' + text + u']') &&
                 TJsonValue::IsValid(QStringLiteral("{\"k\":") + text + u'}')))
    return false;
  const auto parsed = TJsonValue::Parse(text);
  return !parsed || TJsonValue::IsValid(TJsonValue::Spelling(*parsed));
}

} // namespace vantorel::fuzz
