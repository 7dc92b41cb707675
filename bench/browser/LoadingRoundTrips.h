#pragma once

#include <QByteArray>
#include <QString>

namespace vantorel::bench {

class TAppBrowser;
class TBarePage;

// What a page sees of the host while it fetches a large file: every round trip it makes meanwhile, timed on the
// page, with the body collected by response.arrayBuffer() and by a reader loop; the page's own thread alone while it
// collects (no host in the way); and what the host's thread did meanwhile. The app's vkr.hello() against a bare web
// view making the same fetch of the same file from disk with a web channel echo, in the same run.
namespace LoadingRoundTrips {

constexpr const char *PageName = "loading.html";

// The page as the app's archive holds it (it calls vkr.hello()) and as the bare view reads it from disk (it calls
// the channel's echo); both fetch "big.bin" beside them.
QByteArray AppPage();
QByteArray BarePage();

// Prints the figures, the medians of rounds; the bare view reads the page at barePagePath, and "big.bin" holds
// fileBytes.
void PrintFigures(TAppBrowser &app, TBarePage &bare, const QString &barePagePath, qsizetype fileBytes);

} // namespace LoadingRoundTrips

} // namespace vantorel::bench
