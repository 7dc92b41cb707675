/*
 * Checks the ELF reader and section writer in two ways. MinimalElf builds a tiny valid image field
 * by field with Put for each word size and byte order; a section is added, written out, read back
 * and checked with readelf. Then a real system program is copied with single header fields
 * overwritten by out-of-range values, and each copy must be rejected with a non-empty error.
 */
#include "platform/ElfImage.h"
#include "platform/ResourceTable.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace vantorel::platform;
using namespace vantorel::test;

namespace {

// Taken by value so the QBuffer can point at a copy it may modify.
tl::expected<TElfImage, QString> ReadImage(QByteArray bytes) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return TElfImage::Read(buffer);
}

// Writes the low size bytes of value at offset at, least significant byte first unless msb; for
// example Put(b, 16, 2, 2, true) stores 0x00 at 16 and 0x02 at 17.
void Put(QByteArray &bytes, qsizetype at, int size, quint64 value, bool msb = false) {
  for (int i = 0; i < size; ++i)
    bytes[at + (msb ? size - 1 - i : i)] = char((value >> (8 * i)) & 0xff);
}

// The smallest ELF file with a section name table: header, the names, the null and the name table's headers.
QByteArray MinimalElf(bool is64, bool msb) {
  // ELF header size, section header entry size and address width for the chosen class.
  const int header = is64 ? 64 : 52, entry = is64 ? 64 : 40, word = is64 ? 8 : 4;
  // A leading empty name, then ".shstrtab" and its terminator: 11 bytes, so name index 1 names the
  // table itself.
  const QByteArray names("\0.shstrtab\0", 11);
  QByteArray bytes(header, '\0');
  bytes.replace(0, 4,
                "\x7f"
                "ELF");
  // e_ident: class 2 is 64-bit and 1 is 32-bit, data 2 is big-endian and 1 is little-endian,
  // version 1.
  bytes[4] = char(is64 ? 2 : 1);
  bytes[5] = char(msb ? 2 : 1);
  bytes[6] = 1;
  Put(bytes, 16, 2, 2, msb); // executable
  // e_machine, x86-64 or i386 to match the class.
  Put(bytes, 18, 2, is64 ? 62 : 3, msb);
  Put(bytes, 20, 4, 1, msb);
  // The section header table starts after the names, rounded up to the word size: 64 + 11 = 75
  // pads by 5 to 80, and 52 + 11 = 63 pads by 1 to 64.
  const qsizetype shoff = header + names.size() + (word - (header + names.size()) % word) % word;
  // e_shoff follows e_entry and e_phoff; e_phoff stays zero, so the image has no program headers.
  Put(bytes, 24 + 2 * word, word, quint64(shoff), msb);
  // Works out to 52 for 64-bit and 40 for 32-bit.
  const qsizetype sizes = 24 + 3 * word + 4; // e_ehsize, then the entry sizes and counts
  Put(bytes, sizes, 2, quint64(header), msb);
  // e_shentsize, then e_shnum = 2 and e_shstrndx = 1 naming the second entry as the name table.
  Put(bytes, sizes + 6, 2, quint64(entry), msb);
  Put(bytes, sizes + 8, 2, 2, msb);
  Put(bytes, sizes + 10, 2, 1, msb);
  bytes.append(names);
  bytes.append(QByteArray(shoff - bytes.size(), '\0'));
  // Entry 0 stays all zero as the null section header, and entry 1 describes the name table.
  QByteArray table(2 * entry, '\0');
  Put(table, entry + 0, 4, 1, msb);
  Put(table, entry + 4, 4, 3, msb); // string table
  // sh_offset and sh_size sit at different offsets per class; the names start right after the
  // header.
  Put(table, entry + (is64 ? 24 : 16), word, quint64(header), msb);
  Put(table, entry + (is64 ? 32 : 20), word, quint64(names.size()), msb);
  return bytes + table;
}

} // namespace

// Both word sizes and byte orders: the section of ours is added, read back, and readelf still agrees.
TEST(ElfImage, AddsOurSectionInEveryLayout) {
  QTemporaryDir dir;
  for (const bool is64 : {true, false})
    for (const bool msb : {false, true}) {
      const QByteArray original = MinimalElf(is64, msb);
      const auto image = ReadImage(original);
      ASSERT_TRUE(image.has_value()) << image.error().toStdString();
      // Nothing follows the image, so it ends at the last byte of the file.
      EXPECT_EQ(image->ImageEnd(), quint64(original.size()));
      const auto rewritten = image->WithSection(original, TResourceTable::SectionName(), "payload");
      ASSERT_TRUE(rewritten.has_value()) << rewritten.error().toStdString();
      // One file per layout, so a failing layout's file can still be inspected.
      const QString path = dir.filePath(QStringLiteral("elf%1%2").arg(is64).arg(msb));
      WriteAll(path, *rewritten);
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const auto reread = TElfImage::Read(file);
      ASSERT_TRUE(reread.has_value()) << reread.error().toStdString();
      EXPECT_EQ(reread->SectionData(file, TResourceTable::SectionName()).value(), QByteArray("payload"));
      const TProgramRun readelf =
          RunProgram(QStringLiteral("readelf"), {QStringLiteral("-S"), QStringLiteral("-W"), path});
      EXPECT_EQ(readelf.ExitCode, 0);
      EXPECT_TRUE(readelf.Output.contains(QStringLiteral(".vkr_rsrc"))) << readelf.Output.toStdString();
      // readelf must list the added section and raise no warning about the rewritten layout.
      EXPECT_FALSE(readelf.Output.contains(QStringLiteral("Warning"))) << readelf.Output.toStdString();
    }
}

TEST(ElfImage, HostileHeadersGiveAnError) {
  // /bin/echo serves as a known-good image; the patch offsets below assume its 64-bit
  // little-endian layout, with e_shoff read from offset 40.
  const QByteArray echo = ReadAll(QStringLiteral("/bin/echo"));
  ASSERT_TRUE(ReadImage(echo).has_value());
  const quint64 size = quint64(echo.size());
  const quint64 shoff = qFromLittleEndian<quint64>(echo.constData() + 40);
  const auto patched = [&](qsizetype at, int width, quint64 value) {
    QByteArray bytes = echo;
    Put(bytes, at, width, value);
    return bytes;
  };
  // The entry after the null one, each entry being 64 bytes; +24 is its sh_offset and +32 its
  // sh_size.
  const quint64 secondSection = shoff + 64;
  const struct {
    const char *Name;
    QByteArray Bytes;
  } cases[] = {
      {"empty", QByteArray()},
      {"magic only", echo.left(4)},
      {"header cut short", echo.left(40)},
      {"unknown word size", patched(4, 1, 7)},
      {"section headers past the end", patched(40, 8, size - 10)},
      {"program headers past the end", patched(32, 8, size)},
      {"offset that wraps around", patched(40, 8, ~quint64(0) - 8)},
      {"section header entries too small", patched(58, 2, 8)},
      {"program header entries too small", patched(54, 2, 8)},
      {"segment data past the end", patched(64 + 8, 8, size)},
      {"section data past the end", patched(qsizetype(secondSection + 24), 8, size + 1)},
      {"section size that wraps around", patched(qsizetype(secondSection + 32), 8, ~quint64(0))},
      {"extended count far too large", patched(qsizetype(shoff + 32), 8, quint64(1) << 40).replace(60, 2, "\0\0")},
  };
  // Offsets patched: 4 is the class, 32 e_phoff, 40 e_shoff, 54 e_phentsize, 58 e_shentsize, 64+8
  // the offset field of a program header table that starts right after the header. The last case
  // stores the count in entry 0's sh_size with e_shnum zeroed.
  for (const auto &c : cases) {
    const auto image = ReadImage(c.Bytes);
    EXPECT_FALSE(image.has_value()) << c.Name;
    if (!image) {
      // A failed read must also say why.
      EXPECT_FALSE(image.error().isEmpty()) << c.Name;
    }
  }
  // A name table index out of range reads (the program still runs) but takes no section of ours.
  const QByteArray noNames = patched(62, 2, 900);
  const auto image = ReadImage(noNames);
  ASSERT_TRUE(image.has_value());
  // With no usable name table, adding a named section must fail.
  EXPECT_FALSE(image->WithSection(noNames, TResourceTable::SectionName(), "x").has_value());
}
