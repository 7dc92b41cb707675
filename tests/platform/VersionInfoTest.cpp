#include "platform/VersionInfo.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace vantorel::platform;

namespace {

// The table key the queries name: the two numbers SlotBlock passes to Build, written as eight hex
// digits.
const QString Table = QStringLiteral("040904E4");

QByteArray SlotBlock() {
  return TVersionInfo::Build({}, 0x0409, 0x04E4,
                             {{QStringLiteral("CompanyName"), QString(255, QLatin1Char(' '))},
                              {QStringLiteral("FileVersion"), QStringLiteral("1.0.0.0")},
                              {QStringLiteral("Comments"), QStringLiteral("after")}});
}

} // namespace

TEST(VersionInfo, ValuesAreCutToTheirSlotAndNothingElseMoves) {
  // One character outside the basic plane, two UTF-16 units. With 254 x it makes 256 units, one
  // past the 255-unit slot, and a cut there would split the pair, so both units go. With 253 x it
  // makes exactly 255 and is kept.
  const QString pair = QStringLiteral("\U0001F600");
  const struct {
    const char *Name;
    QString Slot, Value, Expected;
  } cases[] = {
      {"exactly 255", "CompanyName", QString(255, 'x'), QString(255, 'x')},
      {"one too many", "CompanyName", QString(256, 'x'), QString(255, 'x')},
      {"pair across the end", "CompanyName", QString(254, 'x') + pair, QString(254, 'x')},
      {"pair just inside", "CompanyName", QString(253, 'x') + pair, QString(253, 'x') + pair},
      {"percent signs as given", "CompanyName", "100% %s %d %%", "100% %s %d %%"},
      {"empty", "CompanyName", "", ""},
      {"version fills its slot", "fileversion", "1.0.0.0", "1.0.0.0"},
      {"version too long", "FileVersion", "10.20.30.40", "10.20.3"},
  };
  for (const auto &c : cases) {
    TVersionInfo info(SlotBlock());
    ASSERT_TRUE(info.SetString(Table, c.Slot, c.Value)) << c.Name;
    EXPECT_EQ(info.QueryString(Table, c.Slot), c.Expected) << c.Name;
    EXPECT_EQ(info.Block().size(), SlotBlock().size()) << c.Name;
    EXPECT_EQ(info.QueryString(Table, QStringLiteral("Comments")), QStringLiteral("after")) << c.Name;
    const QList<std::pair<quint16, quint16>> translations{{0x0409, 0x04E4}};
    EXPECT_EQ(info.Translations(), translations) << c.Name;
  }
}

// Writing 200 characters and then "Short" must leave the same bytes as writing "Short" into a
// fresh block, so nothing of the longer value stays after the new end.
TEST(VersionInfo, AShorterValueClearsTheRestOfTheSlot) {
  TVersionInfo info(SlotBlock());
  info.SetString(Table, QStringLiteral("CompanyName"), QString(200, 'x'));
  info.SetString(Table, QStringLiteral("CompanyName"), QStringLiteral("Short"));
  TVersionInfo fresh(SlotBlock());
  fresh.SetString(Table, QStringLiteral("CompanyName"), QStringLiteral("Short"));
  EXPECT_EQ(info.Block(), fresh.Block());
}

TEST(VersionInfo, DamagedBlocksGiveNoSlots) {
  const QByteArray good = SlotBlock();
  QByteArray zeroLength = good;
  zeroLength[0] = zeroLength[1] = 0;
  QByteArray longChild = good;
  longChild[92] = char(0xff); // the string file info's length, past its parent
  QByteArray random(4000, Qt::Uninitialized);
  // A fixed seed gives the same 4000 bytes on every run, so a failure can be repeated.
  QRandomGenerator generator(7);
  for (char &b : random)
    b = char(generator.bounded(256));
  for (const QByteArray &block :
       {QByteArray(), good.left(5), good.left(good.size() / 2), zeroLength, longChild, random}) {
    TVersionInfo info(block);
    EXPECT_FALSE(info.QueryString(Table, QStringLiteral("Comments")).has_value());
    EXPECT_FALSE(info.SetString(Table, QStringLiteral("Comments"), QStringLiteral("x")));
    (void)info.Translations();
  }
}
