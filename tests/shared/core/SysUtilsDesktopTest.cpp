/*
 * Checks the desktop helpers of TSysUtils: synthetic key presses, text width, icon extraction,
 * byte-size text, opening a picture in a paint program, and restarting the application. The key
 * tests start their own X server through TXServer and skip when there is none. TKeyboardWindow
 * connects to that server, takes its keyboard focus and reads back the press and release that
 * PressKey sends. The icon tests build icon files byte by byte with IconFileOf and write them as
 * resources into a copy of /bin/echo through TResourceUpdate, so ExtractExeIcon is measured
 * against known sizes and colours.
 */
#include "platform/ResourceUpdate.h"
#include "shared/core/SysUtils.h"
#include "shared/exe/IconFile.h"
#include "support/TestSupport.h"
#include "support/XServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <poll.h>

using namespace Qt::StringLiterals;

using vantorel::TSysUtils;
using vantorel::test::ReadAll;
using vantorel::test::TScopedEnvironment;
using vantorel::test::WaitUntil;
using vantorel::test::WriteAll;

namespace {

// Used for files that a separately started process writes, so the test cannot know when they
// appear; false means WaitUntil gave up after its limit of 20000.
bool WaitForFile(const QString &path) {
  return WaitUntil([&path] { return QFileInfo::exists(path); }, 20000);
}

// xcb hands out replies, events and errors as memory that the caller frees with std::free, so this
// deleter is the one that matches them.
struct TFree {
  void operator()(void *pointer) const { std::free(pointer); }
};
// Owns one such xcb object and frees it at the end of its scope; a null pointer stands for no
// reply, no event or no error.
template <class T> using TXcbReply = std::unique_ptr<T, TFree>;

// A window of the test's own that has the keyboard of its X display and hears its keys.
class TKeyboardWindow {
public:
  // Connects to the display, creates a 50 by 50 window on the first screen's root that listens for
  // keys and structure changes, maps it, waits for its map notice and then asks for the input
  // focus. On a connection error it returns early and FReady stays false.
  explicit TKeyboardWindow(const QString &display) : FConnection(xcb_connect(display.toLatin1().constData(), nullptr)) {
    if (xcb_connection_has_error(FConnection))
      return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data;
    const xcb_window_t window = xcb_generate_id(FConnection);
    // The structure-notify bit is what delivers the XCB_MAP_NOTIFY that the wait below looks for.
    const uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 50, 50, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
    xcb_map_window(FConnection, window);
    // Without the flush the create and map requests would sit in the client's buffer, the server
    // would never map the window and the wait below would run out its time.
    xcb_flush(FConnection);
    // Only a window on the screen can take the keyboard.
    while (const auto event = NextEvent())
      if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
        break;
    // A checked request with xcb_request_check blocks until the server answers, so the focus is
    // settled or refused before the test presses any key; any error leaves the window not Ready.
    const TXcbReply<xcb_generic_error_t> error(xcb_request_check(
        FConnection, xcb_set_input_focus_checked(FConnection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME)));
    FReady = !error;
  }
  ~TKeyboardWindow() { xcb_disconnect(FConnection); }

  bool Ready() const { return FReady; }

  // The next event within a few seconds, or none.
  TXcbReply<xcb_generic_event_t> NextEvent() {
    // A single deadline covers the whole wait, so poll wake-ups that bring no event do not extend
    // it.
    const QDeadlineTimer deadline(10000);
    for (;;) {
      // Events already read off the socket are taken first; the socket is polled only when that
      // queue is empty.
      if (xcb_generic_event_t *event = xcb_poll_for_event(FConnection))
        return TXcbReply<xcb_generic_event_t>(event);
      if (deadline.hasExpired() || xcb_connection_has_error(FConnection))
        return nullptr;
      // Sleeps until the connection's socket is readable or the deadline is near; the result of
      // poll is not checked because the loop goes back to the queue and the deadline test either
      // way.
      pollfd wait{xcb_get_file_descriptor(FConnection), POLLIN, 0};
      ::poll(&wait, 1, int(deadline.remainingTime()));
    }
  }

  // The next key press or release; the server's notes in between (a keyboard mapping that switched to the
  // synthetic device's) do not count.
  TXcbReply<xcb_generic_event_t> NextKeyEvent() {
    // Every other event is thrown away; the loop ends with null once NextEvent times out or the
    // connection fails.
    for (auto event = NextEvent(); event; event = NextEvent()) {
      const int type = event->response_type & 0x7f;
      if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE)
        return event;
    }
    return nullptr;
  }

  // Whether the key code carries the key symbol in any of its shift levels.
  bool Carries(xcb_keycode_t code, uint32_t keySym) {
    // Asks for the key symbols of this one key code; a failed request yields a null reply and so
    // false.
    const TXcbReply<xcb_get_keyboard_mapping_reply_t> mapping(
        xcb_get_keyboard_mapping_reply(FConnection, xcb_get_keyboard_mapping(FConnection, code, 1), nullptr));
    if (!mapping)
      return false;
    const xcb_keysym_t *first = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const xcb_keysym_t *last = first + xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    // Any shift level counts. For example, a key code whose levels carry 'a' and 'A' matches the
    // row {'A', 'a'}.
    return std::find(first, last, keySym) != last;
  }

private:
  // Opened by the constructor and closed by the destructor, which disconnects even after a failed
  // connect.
  xcb_connection_t *FConnection;
  // True only once the focus request has come back without an error; a map wait that timed out
  // does not by itself clear it.
  bool FReady = false;
};

// Each PressKey call must produce exactly one press followed by one release of the same key code,
// and that key code must carry the row's key symbol on the test server. Codes with no key must be
// refused.
TEST(SysUtilsDesktop, PressKeyTypesTheKeyTheCodeNames) {
  const vantorel::test::TXServer server;
  if (server.Display().isEmpty())
    GTEST_SKIP() << "no Xvfb to run an X server with";
  // PressKey finds the server through DISPLAY, and the window connects to the same display name,
  // so both talk to the test's own server.
  const TScopedEnvironment display("DISPLAY", server.Display().toLatin1());
  TKeyboardWindow window(server.Display());
  // Without the focus, the key events would not reach this window and every NextKeyEvent would
  // time out.
  ASSERT_TRUE(window.Ready());

  // Each row pairs the virtual key code given to PressKey with the X key symbol that the pressed
  // key code must carry.
  const struct {
    int VirtualKey;
    uint32_t KeySym;
  } keys[] = {
      {'A', 'a'},
      {'7', '7'},
      {0x0D, 0xff0d} /* return */,
      {0x1B, 0xff1b} /* escape */,
      {0x25, 0xff51} /* left */,
      {0x70, 0xffbe} /* F1 */,
      {0x7B, 0xffc9} /* F12 */,
      {0x60, 0xffb0} /* keypad 0 */,
      {0xBE, '.'},
      {0xDC, '\\'},
      {0xA1, 0xffe2} /* right shift */,
      {0x2E, 0xffff} /* delete */,
  };
  for (const auto &row : keys) {
    SCOPED_TRACE(row.VirtualKey);
    ASSERT_TRUE(TSysUtils::PressKey(row.VirtualKey));
    const auto press = window.NextKeyEvent();
    ASSERT_TRUE(press);
    ASSERT_EQ(press->response_type & 0x7f, XCB_KEY_PRESS);
    // The press event's detail is the key code; the release check below requires that same code.
    const xcb_keycode_t code = reinterpret_cast<const xcb_key_press_event_t *>(press.get())->detail;
    EXPECT_TRUE(window.Carries(code, row.KeySym)) << "key code " << int(code);
    const auto release = window.NextKeyEvent();
    ASSERT_TRUE(release);
    EXPECT_EQ(release->response_type & 0x7f, XCB_KEY_RELEASE);
    EXPECT_EQ(reinterpret_cast<const xcb_key_release_event_t *>(release.get())->detail, code);
  }

  // Codes that PressKey must reject with false, among them a negative one and one above 0xFF.
  for (const int code : {0, 0x07, 0x3A, 0xFF, -1, 0x141})
    EXPECT_FALSE(TSysUtils::PressKey(code)) << code;
}

TEST(SysUtilsDesktop, PressKeyWithoutADisplaySendsNothing) {
  // DISPLAY is cleared for this test's scope, so PressKey has no server to reach and must report
  // false.
  const TScopedEnvironment display("DISPLAY", std::nullopt);
  EXPECT_FALSE(TSysUtils::PressKey('A'));
}

// Only orderings are checked, never pixel counts, so the test holds whatever glyph metrics the
// installed font has; an empty string must measure 0.
TEST(SysUtilsDesktop, TrueFontWidthGrowsWithTheTextAndTheFont) {
  const QFont font(u"DejaVu Sans"_s, 12);
  QFont larger = font;
  larger.setPointSize(24);
  EXPECT_EQ(TSysUtils::TrueFontWidth(font, QString()), 0);
  EXPECT_GT(TSysUtils::TrueFontWidth(font, u"WWWW"_s), TSysUtils::TrueFontWidth(font, u"iiii"_s));
  EXPECT_GT(TSysUtils::TrueFontWidth(font, u"Hello, world"_s), TSysUtils::TrueFontWidth(font, u"Hello"_s));
  EXPECT_GT(TSysUtils::TrueFontWidth(larger, u"Hello"_s), TSysUtils::TrueFontWidth(font, u"Hello"_s));
}

// One square image of an icon: its edge in pixels and the single colour that fills it.
struct TIconImage {
  int Size;
  QRgb Colour;
};

// An icon file of square images of one colour each, as 32-bit bitmaps: the colours bottom-up at twice the
// height, then the all-clear mask.
QByteArray IconFileOf(const QList<TIconImage> &images) {
  // ICO header: a reserved word of 0, type 1 for icon, then the image count.
  QByteArray header(6, '\0');
  qToLittleEndian<quint16>(1, header.data() + 2);
  qToLittleEndian<quint16>(quint16(images.size()), header.data() + 4);
  QByteArray directory;
  QByteArray data;
  for (const TIconImage &image : images) {
    // A 40-byte bitmap info header: header size, width, height, one plane and 32 bits per pixel,
    // with compression and the remaining fields left at zero.
    QByteArray bitmap(40, '\0');
    qToLittleEndian<quint32>(40, bitmap.data());
    qToLittleEndian<qint32>(image.Size, bitmap.data() + 4);
    qToLittleEndian<qint32>(image.Size * 2, bitmap.data() + 8);
    qToLittleEndian<quint16>(1, bitmap.data() + 12);
    qToLittleEndian<quint16>(32, bitmap.data() + 14);
    char pixel[4];
    // The QRgb value is stored little-endian, so each pixel's bytes run blue, green, red, alpha;
    // Red 0xffff0000 is written as 00 00 ff ff.
    qToLittleEndian<quint32>(image.Colour, pixel);
    for (int i = 0; i < image.Size * image.Size; ++i)
      bitmap.append(pixel, 4);
    // Each mask row is padded to whole 32-bit words, which gives (Size + 31) / 32 words per row.
    // For 48 pixels that is 2 words, so 8 bytes times 48 rows, or 384 bytes of zeros.
    bitmap.append(QByteArray(image.Size * ((image.Size + 31) / 32) * 4, '\0'));

    // Directory entry: width and height bytes, one plane, 32 bits, the byte size of the bitmap and
    // its offset from the file's start.
    QByteArray entry(16, '\0');
    entry[0] = entry[1] = char(image.Size);
    qToLittleEndian<quint16>(1, entry.data() + 4);
    qToLittleEndian<quint16>(32, entry.data() + 6);
    qToLittleEndian<quint32>(quint32(bitmap.size()), entry.data() + 8);
    // The offset is the 6-byte header, plus all the 16-byte entries, plus the bitmaps written so
    // far. For images of 16 then 48 pixels, the first starts at 38 and the second at 38 + 40 +
    // 1024 + 64 = 1166.
    qToLittleEndian<quint32>(quint32(6 + 16 * images.size() + data.size()), entry.data() + 12);
    directory += entry;
    data += bitmap;
  }
  return header + directory + data;
}

// Opaque colours with an alpha byte of 0xff, compared whole against the extracted pixels.
constexpr QRgb Red = 0xffff0000, Green = 0xff00ff00, Blue = 0xff0000ff, Yellow = 0xffffff00;

class SysUtilsIcons : public ::testing::Test {
protected:
  // A fresh folder for each test; ProgramWithIcons rewrites the same "program" file in it on every
  // call.
  QTemporaryDir Dir;

  // A copy of an ordinary program carrying the given icon groups (resource name, images).
  QString ProgramWithIcons(const QList<std::pair<QString, QList<TIconImage>>> &groups) {
    using vantorel::platform::TResourceKey;
    // The old copy is removed first because QFile::copy does not overwrite an existing file.
    const QString path = Dir.filePath(u"program"_s);
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(u"/bin/echo"_s, path));
    // Resources are collected between Begin and End; the program carries them only if End returns
    // a value.
    auto update = vantorel::platform::TResourceUpdate::Begin(path, false);
    EXPECT_TRUE(update.has_value());
    // Icon ids run on from 1 across all groups. Each group's directory is given nextId, which is
    // the id its first image takes in the loop below, so the group points at its own images.
    quint16 nextId = 1;
    for (const auto &[name, images] : groups) {
      const auto icon = vantorel::TIconFile::Parse(IconFileOf(images));
      EXPECT_TRUE(icon.has_value());
      update->Update({TResourceKey::GroupIcon(), name, 1033}, icon->GroupBytes(0, 1, nextId));
      for (const auto &image : icon->Images())
        update->Update({TResourceKey::Icon(), TResourceKey::Id(nextId++), 1033}, image.Bytes);
    }
    EXPECT_TRUE(update->End(false).has_value());
    return path;
  }
};

// The chosen icon is the first group in resource order: named groups by name come before numbered
// ones, and numbered groups go by number. APP beats ZED and #3, and #3 beats #10, although "#10"
// sorts before "#3" as text. From that group the largest image is taken: 24 of 16 and 24, and 32
// of 32 and 16.
TEST_F(SysUtilsIcons, ExtractExeIconTakesTheLargestImageOfTheFirstIcon) {
  const struct {
    const char *What;
    QList<std::pair<QString, QList<TIconImage>>> Groups;
    int Size;
    QRgb Colour;
  } programs[] = {
      {"named groups come first, by name",
       {{u"#3"_s, {{48, Green}}}, {u"ZED"_s, {{32, Blue}}}, {u"APP"_s, {{16, Yellow}, {24, Yellow}}}},
       24,
       Yellow},
      {"numbered groups by number, not by text",
       {{u"#10"_s, {{16, Red}}}, {u"#3"_s, {{32, Green}, {16, Green}}}},
       32,
       Green},
  };
  for (const auto &row : programs) {
    SCOPED_TRACE(row.What);
    const auto bitmap = TSysUtils::ExtractExeIcon(ProgramWithIcons(row.Groups));
    ASSERT_TRUE(bitmap) << bitmap.error().toStdString();
    EXPECT_EQ(bitmap->size(), QSize(row.Size, row.Size));
    // Opposite corners must both have the group's colour, so the image is that one solid square.
    EXPECT_EQ(bitmap->pixel(0, 0), row.Colour);
    EXPECT_EQ(bitmap->pixel(row.Size - 1, row.Size - 1), row.Colour);
  }

  // A bare icon file is read too: its largest image, 48 of 16, 48 and 32, is the blue one.
  const QString ico = Dir.filePath(u"app.ico"_s);
  WriteAll(ico, IconFileOf({{16, Red}, {48, Blue}, {32, Green}}));
  const auto bitmap = TSysUtils::ExtractExeIcon(ico);
  ASSERT_TRUE(bitmap) << bitmap.error().toStdString();
  EXPECT_EQ(bitmap->size(), QSize(48, 48));
  EXPECT_EQ(bitmap->pixel(10, 10), Blue);
}

TEST_F(SysUtilsIcons, ExtractExeIconSaysWhyWhenThereIsNoIcon) {
  WriteAll(Dir.filePath(u"text.txt"_s), "no icon here");
  QFile::copy(u"/bin/echo"_s, Dir.filePath(u"plain"_s));
  // A program with no icon resources, a text file and a missing path all give the same quoted-path
  // message.
  for (const QString &path : {Dir.filePath(u"plain"_s), Dir.filePath(u"text.txt"_s), Dir.filePath(u"missing"_s)}) {
    SCOPED_TRACE(path.toStdString());
    const auto bitmap = TSysUtils::ExtractExeIcon(path);
    ASSERT_FALSE(bitmap);
    EXPECT_EQ(bitmap.error(), "\"" + path + "\" holds no icon.");
  }
}

// A value stays in a unit up to and including 1024 of it, so 1024 is "1024 bytes" and 1025 is "1
// KB". Fractions keep at most two decimals with trailing zeros dropped. For example, 1126 / 1024 =
// 1.0996 shows as "1.1", and 5 GiB + 128 MiB is 5.125 GB, which shows as "5.13". The qint64
// maximum over 2^30 rounds up to 8589934592. Zero gives " bytes" with no number.
TEST(SysUtilsDesktop, FormatByteSizeByItsTable) {
  const struct {
    qint64 Bytes;
    QString Expected;
  } cases[] = {
      {0, u" bytes"_s},
      {1, u"1 bytes"_s},
      {-5, u"-5 bytes"_s},
      {1024, u"1024 bytes"_s},
      {1025, u"1 KB"_s},
      {1126, u"1.1 KB"_s},
      {1536, u"1.5 KB"_s},
      {1048576, u"1024 KB"_s},
      {1048577, u"1 MB"_s},
      {5505024, u"5.25 MB"_s},
      {1073741824, u"1024 MB"_s},
      {qint64(5) << 30, u"5 GB"_s},
      {(qint64(5) << 30) + (qint64(1) << 27), u"5.13 GB"_s},
      {std::numeric_limits<qint64>::max(), u"8589934592 GB"_s},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.Bytes);
    EXPECT_EQ(TSysUtils::FormatByteSize(row.Bytes), row.Expected);
  }

  // The default locale is saved and restored so that later tests format numbers with the same
  // separator.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(TSysUtils::FormatByteSize(1536), u"1,5 KB"_s) << "the locale's decimal separator";
  QLocale::setDefault(previous);
}

// The paint programs are shell scripts in a folder that PATH alone points to. With none present,
// the call fails with a message. With both mtpaint and kolourpaint present, kolourpaint must be
// chosen, and the picture's name with its space must arrive as one argument.
TEST(SysUtilsDesktop, EditWithMSPaintOpensTheFileInThePaintProgram) {
  QTemporaryDir bin;
  const QString out = bin.filePath(u"opened"_s);
  const auto install = [&](const QString &name) {
    const QString script = bin.filePath(name);
    // The script writes its own base name and each argument, each followed by '|', to a .tmp file
    // and then moves that file into place, so "opened" appears only once its content is complete.
    WriteAll(script, "#!/bin/sh\nprintf '%s|' \"${0##*/}\" \"$@\" > '" + out.toUtf8() + ".tmp' && /bin/mv '" +
                         out.toUtf8() + ".tmp' '" + out.toUtf8() + "'\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  };
  // PATH holds only the temporary folder, so nothing installed on the machine can be found instead
  // of the scripts.
  const TScopedEnvironment path("PATH", bin.path().toLocal8Bit());
  const auto none = TSysUtils::EditWithMSPaint(u"/tmp/picture.png"_s);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), u"No paint program is installed."_s);

  install(u"mtpaint"_s);
  install(u"kolourpaint"_s);
  const auto opened = TSysUtils::EditWithMSPaint(u"/tmp/my picture.png"_s);
  ASSERT_TRUE(opened) << opened.error().toStdString();
  // The script runs apart from the test, so its output file has to be waited for.
  ASSERT_TRUE(WaitForFile(out));
  EXPECT_EQ(ReadAll(out), "kolourpaint|/tmp/my picture.png|");
}

// The program starts anew and the running one ends.
TEST(SysUtilsDesktop, RestartApplicationStartsTheProgramAgainAndQuits) {
  QTemporaryDir dir;
  const QString log = dir.filePath(u"starts"_s);
  // The probe learns the log's path from VANTOREL_RESTART_LOG. The checks below expect one line in
  // the log for each start.
  QProcess probe;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(u"VANTOREL_RESTART_LOG"_s, log);
  probe.setProcessEnvironment(environment);
  probe.start(QStringLiteral(VANTOREL_RESTART_PROBE), {});
  // The first process must end by itself with exit code 0; this is the "quits" half of the test.
  ASSERT_TRUE(probe.waitForFinished(30000));
  EXPECT_EQ(probe.exitCode(), 0);

  // The restarted process may still be running after the probe ends, so its line is waited for;
  // the count check below reports a timeout.
  WaitUntil([&log] { return ReadAll(log).count('\n') >= 2; }, 20000);
  const QList<QByteArray> starts = ReadAll(log).split('\n');
  // Two lines, plus the empty piece after the last newline, make 3 pieces; the two lines must
  // differ to show a second process.
  ASSERT_EQ(starts.size(), 3) << ReadAll(log).toStdString();
  EXPECT_NE(starts[0], starts[1]) << "a second process";
}

} // namespace
