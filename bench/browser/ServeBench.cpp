// A page reads a 50 MB file and 500 small files served from an app archive, next to the same page reading the
// same files from disk through the engine's own file:// loading in the same run; prints MB/s and requests/s of
// both and their ratios (medians of the rounds), and the served 50 MB file against the cipher's own decrypting speed
// on one core, the most any serving of a member can reach. Then, from the same archive: the longest bridge round
// trip (vkr.hello) and the 99th percentile of them while the page extracts the 50 MB file to disk, the peak memory
// above the idle app while a 200 MB file is served, and eight 20 MB files read at once against one of them alone;
// last, the round trips the page sees while it fetches the 50 MB file, against a bare web view (LoadingRoundTrips).
// It prints figures only; "--round-trips" prints only the last.
#include "BarePage.h"
#include "BenchBrowser.h"
#include "LoadingRoundTrips.h"
#include "ProcessMemory.h"
#include "shared/archive/ArchivePassword.h"
#include "shared/archive/TraditionalCipher.h"
#include "shared/core/StrUtils.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace vantorel::bench;

namespace {

constexpr qsizetype BigBytes = 50 * 1024 * 1024;
constexpr int SmallFiles = 500;
constexpr qsizetype SmallBytes = 4096;
constexpr int Rounds = 3;
constexpr qsizetype HugeBytes = 200 * 1024 * 1024;
constexpr qsizetype SetBytes = 20 * 1024 * 1024;
constexpr int SetFiles = 8;

// One page for the serving figures, its mode in its query. Files are read to their end and let go piece by piece,
// so the page itself holds none of them.
const char *ServePage = R"HTML(<!doctype html><html><head><meta charset="utf-8"></head><body><script>
async function drain(url) {
  const reader = (await fetch(url, {cache: 'no-store'})).body.getReader();
  let bytes = 0;
  for (;;) {
    const next = await reader.read();
    if (next.done) return bytes;
    bytes += next.value.byteLength;
  }
}
// vkr.hello() round trips one after another while more() holds: how many, the longest and the 99th percentile.
async function hellos(more) {
  const times = [];
  while (more()) {
    const sent = performance.now();
    await vkr.hello();
    times.push(performance.now() - sent);
  }
  times.sort(function (a, b) { return a - b; });
  return {hellos: times.length, longestHelloMs: times[times.length - 1] || 0,
          p99HelloMs: times[Math.ceil(times.length * 0.99) - 1] || 0};
}
async function run(query) {
  const mode = query.get('mode');
  const r = {};
  const start = performance.now();
  if (mode === 'idle') {
  } else if (mode === 'extract') {
    let extracting = true;
    const extract = vkr.files.extractFile({sourceFile: '/big.bin', targetFile: %EXTRACT_TARGET%});
    extract.then(function () { extracting = false; }, function () { extracting = false; });
    Object.assign(r, await hellos(function () { return extracting; }));
    if ((await extract) !== true)
      throw new Error('extractFile did not answer true');
    r.bytes = %BIG%;
  } else if (mode === 'huge') {
    r.bytes = await drain('huge.bin');
  } else {
    const count = mode === 'one' ? 1 : %SET%;
    const names = [];
    for (let i = 0; i < count; ++i) names.push('set/' + i + '.bin');
    r.bytes = (await Promise.all(names.map(drain))).reduce(function (a, b) { return a + b; }, 0);
  }
  r.ms = performance.now() - start;
  return r;
}
window.addEventListener('load', function () {
  run(new URLSearchParams(location.search)).catch(function (e) { return {error: String(e)}; })
    .then(function (r) { window.chrome.webview.postMessage({results: r}); });
});
</script></body></html>)HTML";

// %REPORT% sends the results object r to the host.
const char *Page = R"HTML(<!doctype html><html><head><meta charset="utf-8">%HEAD%</head><body><script>
function viaRequest(url) {
  return new Promise(function (resolve, reject) {
    const x = new XMLHttpRequest();
    x.open('GET', url);
    x.responseType = 'arraybuffer';
    x.onload = function () { resolve(x.response.byteLength); };
    x.onerror = function () { reject(new Error('request failed: ' + url)); };
    x.send();
  });
}
let way = 'fetch';
async function get(url) {
  if (way === 'fetch') {
    try {
      const response = await fetch(url, {cache: 'no-store'});
      return (await response.arrayBuffer()).byteLength;
    } catch (e) {
      way = 'XMLHttpRequest';
    }
  }
  return viaRequest(url);
}
async function run() {
  const r = {};
  let start = performance.now();
  r.bigBytes = await get('big.bin');
  r.bigMs = performance.now() - start;
  start = performance.now();
  r.smallBytes = 0;
  for (let i = 0; i < %SMALL%; ++i)
    r.smallBytes += await get('small/' + i + '.txt');
  r.smallMs = performance.now() - start;
  r.way = way;
  return r;
}
window.addEventListener('load', function () {
  run().catch(function (e) { return {error: String(e)}; }).then(function (r) { %REPORT% });
});
</script></body></html>)HTML";

QByteArray PageFor(const QString &head, const QString &report) {
  return QString::fromUtf8(Page)
      .replace(QLatin1String("%HEAD%"), head)
      .replace(QLatin1String("%REPORT%"), report)
      .replace(QLatin1String("%SMALL%"), QString::number(SmallFiles))
      .toUtf8();
}

QByteArray RandomBytes(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
  return bytes;
}

struct TFigures {
  double MBps = 0;
  double RequestsPerSecond = 0;
  QString Way;
};

TFigures FiguresOf(const QJsonObject &r) {
  if (r.isEmpty() || r.contains(QLatin1String("error"))) {
    std::printf("  run failed: %s\n",
                r.isEmpty() ? "no report" : qPrintable(r.value(QLatin1String("error")).toString()));
    return {};
  }
  const double bigMs = r.value(QLatin1String("bigMs")).toDouble(),
               smallMs = r.value(QLatin1String("smallMs")).toDouble();
  return {r.value(QLatin1String("bigBytes")).toDouble() / (1024 * 1024) / (bigMs / 1000), SmallFiles / (smallMs / 1000),
          r.value(QLatin1String("way")).toString()};
}

// The archive's cipher decrypting 50 MB in memory, nothing else: how fast any serving of a member can be on one core.
double DecryptLoopMBps() {
  QByteArray bytes(BigBytes, Qt::Uninitialized);
  std::vector<double> rates;
  for (int round = 0; round < Rounds; ++round) {
    vantorel::TTraditionalCipher cipher(vantorel::TArchivePassword::Get().toUtf8());
    QElapsedTimer timer;
    timer.start();
    cipher.Decrypt(bytes.data(), bytes.size());
    rates.push_back(BigBytes / (1024.0 * 1024) / (timer.nsecsElapsed() / 1e9));
  }
  return Median(rates);
}

// A run of the serving page: MB/s, and the bridge's round trips when the mode measures them.
struct TServed {
  double MBps = 0;
  double LongestHelloMs = 0;
  double P99HelloMs = 0;
  int Hellos = 0;
};

// mode: the page's mode, with any further parameters of its query.
TServed Serve(TAppBrowser &app, const QString &mode) {
  const QJsonObject r = app.Run(QStringLiteral("file:///serve.html?mode=") + mode, 300000);
  if (r.isEmpty() || r.contains(QLatin1String("error"))) {
    std::printf("  %s failed: %s\n", qPrintable(mode),
                r.isEmpty() ? "no report" : qPrintable(r.value(QLatin1String("error")).toString()));
    return {};
  }
  return {r.value(QLatin1String("bytes")).toDouble() / (1024 * 1024) / (r.value(QLatin1String("ms")).toDouble() / 1000),
          r.value(QLatin1String("longestHelloMs")).toDouble(), r.value(QLatin1String("p99HelloMs")).toDouble(),
          r.value(QLatin1String("hellos")).toInt()};
}

// One figure of a mode's runs, the median of its rounds.
double MedianOf(const std::vector<TServed> &runs, double TServed::*figure) {
  std::vector<double> values;
  for (const TServed &run : runs)
    values.push_back(run.*figure);
  return Median(values);
}

// The decrypt loop on `threads` threads at once, each over a 20 MB buffer of its own: MB/s of them all together,
// what the machine allows serving several files at once.
double ParallelDecryptMBps(int threads) {
  std::vector<QByteArray> buffers(size_t(threads), QByteArray(SetBytes, 'x'));
  std::vector<double> rates;
  for (int round = 0; round < Rounds; ++round) {
    std::vector<std::unique_ptr<QThread>> workers;
    QElapsedTimer timer;
    timer.start();
    for (QByteArray &buffer : buffers) {
      workers.emplace_back(QThread::create([&buffer] {
        vantorel::TTraditionalCipher cipher(vantorel::TArchivePassword::Get().toUtf8());
        cipher.Decrypt(buffer.data(), buffer.size());
      }));
      workers.back()->start();
    }
    for (auto &worker : workers)
      worker->wait();
    rates.push_back(threads * SetBytes / (1024.0 * 1024) / (timer.nsecsElapsed() / 1e9));
  }
  return Median(rates);
}

// The serving figures of the archive's large files, each the median of its rounds.
void ServingFigures(TAppBrowser &app, double decryptLimit) {
  std::vector<TServed> extracting, huge, one, eight;
  for (int round = 0; round < Rounds; ++round) {
    extracting.push_back(Serve(app, QStringLiteral("extract")));
    huge.push_back(Serve(app, QStringLiteral("huge")));
    one.push_back(Serve(app, QStringLiteral("one")));
    eight.push_back(Serve(app, QStringLiteral("eight")));
    std::printf("round %d: 200 MB file %.0f MB/s; one 20 MB file %.0f MB/s, eight at once %.0f MB/s; 50 MB file "
                "extracted at %.0f MB/s with %d hello calls, longest %.1f ms, p99 %.1f ms\n",
                round + 1, huge.back().MBps, one.back().MBps, eight.back().MBps, extracting.back().MBps,
                extracting.back().Hellos, extracting.back().LongestHelloMs, extracting.back().P99HelloMs);
  }
  const double oneMBps = MedianOf(one, &TServed::MBps), eightMBps = MedianOf(eight, &TServed::MBps);
  const double oneLoop = ParallelDecryptMBps(1), eightLoops = ParallelDecryptMBps(SetFiles);
  std::printf("vkr.hello round trips while the page extracts the 50 MB file to disk: longest %.1f ms, p99 %.1f ms; "
              "extracted at %.0f MB/s\n",
              MedianOf(extracting, &TServed::LongestHelloMs), MedianOf(extracting, &TServed::P99HelloMs),
              MedianOf(extracting, &TServed::MBps));
  const double hugeMBps = MedianOf(huge, &TServed::MBps);
  std::printf("200 MB file read piece by piece: %.0f MB/s, ratio %.2f to the decrypt loop\n", hugeMBps,
              hugeMBps / decryptLimit);
  std::printf("20 MB files: one alone %.0f MB/s, eight at once %.0f MB/s together, ratio %.2f; the decrypt loop "
              "alone: one %.0f MB/s, eight at once %.0f MB/s, ratio %.2f\n",
              oneMBps, eightMBps, oneMBps > 0 ? eightMBps / oneMBps : 0.0, oneLoop, eightLoops, eightLoops / oneLoop);
}

// The peak of this process's memory above the idle app (its page loaded) while the 200 MB file is served: the
// first large file the app serves, so no memory of an earlier one is counted as idle.
void PeakMemoryFigure(TAppBrowser &app) {
  Serve(app, QStringLiteral("idle"));
  const qint64 idleKB = OwnMemoryKB("VmRSS:");
  ResetOwnPeakMemory();
  const TServed huge = Serve(app, QStringLiteral("huge"));
  std::printf("200 MB file served from the idle app: %.0f MB/s, peak memory %.1f MB above idle (%.0f MB idle)\n",
              huge.MBps, (OwnMemoryKB("VmHWM:") - idleKB) / 1024.0, idleKB / 1024.0);
}

} // namespace

int main(int argc, char **argv) {
  if (!PrepareBrowserBench())
    return 1;
  QApplication application(argc, argv);

  QMap<QString, QByteArray> files;
  files.insert(QStringLiteral("big.bin"), RandomBytes(BigBytes));
  for (int i = 0; i < SmallFiles; ++i)
    files.insert(QStringLiteral("small/%1.txt").arg(i), RandomBytes(SmallBytes).toBase64().left(SmallBytes));

  QTemporaryDir disk;
  for (auto file = files.begin(); file != files.end(); ++file) {
    QDir().mkpath(QFileInfo(disk.filePath(file.key())).absolutePath());
    QFile out(disk.filePath(file.key()));
    if (!out.open(QIODevice::WriteOnly) || out.write(file.value()) != file.value().size())
      qFatal("cannot write the disk copy");
  }
  QFile diskPage(disk.filePath(QStringLiteral("index.html")));
  if (!diskPage.open(QIODevice::WriteOnly) ||
      diskPage.write(PageFor(QStringLiteral("<script src=\"qrc:///qtwebchannel/qwebchannel.js\"></script>"),
                             QStringLiteral("new QWebChannel(qt.webChannelTransport, function (c) { "
                                            "c.objects.bench.report(JSON.stringify(r)); });"))) < 0)
    qFatal("cannot write the disk page");
  diskPage.close();
  const QByteArray appPage = PageFor(QString(), QStringLiteral("window.chrome.webview.postMessage({results: r});"));
  files.insert(QStringLiteral("index.html"), appPage);
  QFile folderPage(disk.filePath(QStringLiteral("app.html")));
  if (!folderPage.open(QIODevice::WriteOnly) || folderPage.write(appPage) != appPage.size())
    qFatal("cannot write the app folder's page");
  folderPage.close();

  // Only in the archive: the files of the serving figures and their page.
  files.insert(QStringLiteral("huge.bin"), RandomBytes(HugeBytes));
  for (int i = 0; i < SetFiles; ++i)
    files.insert(QStringLiteral("set/%1.bin").arg(i), RandomBytes(SetBytes));
  QTemporaryDir extractDir;
  const QString extractTarget = extractDir.filePath(QStringLiteral("big.bin"));
  const QByteArray servePage =
      QString::fromUtf8(ServePage)
          .replace(QLatin1String("%SET%"), QString::number(SetFiles))
          .replace(QLatin1String("%BIG%"), QString::number(BigBytes))
          .replace(QLatin1String("%EXTRACT_TARGET%"), vantorel::TStrUtils::StringToJsonString(extractTarget))
          .toUtf8();
  files.insert(QStringLiteral("serve.html"), servePage);
  files.insert(QLatin1String(LoadingRoundTrips::PageName), LoadingRoundTrips::AppPage());
  const QString barePagePath = disk.filePath(QLatin1String(LoadingRoundTrips::PageName));
  QFile barePage(barePagePath);
  const QByteArray barePageBytes = LoadingRoundTrips::BarePage();
  if (!barePage.open(QIODevice::WriteOnly) || barePage.write(barePageBytes) != barePageBytes.size())
    qFatal("cannot write the bare view's loading page");
  barePage.close();
  TAppBrowser app(files);
  files.clear();
  TBarePage bare;
  // The round trips alone take seconds where the whole run takes minutes.
  if (application.arguments().contains(QStringLiteral("--round-trips"))) {
    LoadingRoundTrips::PrintFigures(app, bare, barePagePath, BigBytes);
    return 0;
  }
  PeakMemoryFigure(app);
  QElapsedTimer extraction;
  extraction.start();
  const qsizetype extracted = app.Files().ReadMember(QStringLiteral("app/big.bin")).value_or(QByteArray()).size();
  std::printf("archive extraction alone: %.0f MB/s\n", extracted / (1024.0 * 1024) / (extraction.nsecsElapsed() / 1e9));
  const double decryptLimit = DecryptLoopMBps();
  std::printf("decrypt loop alone on one core (the format's limit): %.0f MB/s\n", decryptLimit);
  TAppBrowser folder(disk.path() + QLatin1Char('/'));
  std::vector<double> oursMBps, oursRps, folderMBps, folderRps, diskMBps, diskRps;
  for (int round = 0; round < Rounds; ++round) {
    TFigures ours, viaFolder, own;
    const std::array<std::function<void()>, 3> ways = {
        [&] { ours = FiguresOf(app.Run(QStringLiteral("file:///index.html"), 300000)); },
        [&] { viaFolder = FiguresOf(folder.Run(QStringLiteral("file:///app.html"), 300000)); },
        [&] { own = FiguresOf(bare.Run(QUrl::fromLocalFile(disk.filePath(QStringLiteral("index.html"))), 300000)); }};
    // The ways take turns going first, so that none gets the machine's quieter moments by its place.
    for (size_t turn = 0; turn < ways.size(); ++turn)
      ways[(size_t(round) + turn) % ways.size()]();
    folderMBps.push_back(viaFolder.MBps);
    folderRps.push_back(viaFolder.RequestsPerSecond);
    oursMBps.push_back(ours.MBps);
    oursRps.push_back(ours.RequestsPerSecond);
    diskMBps.push_back(own.MBps);
    diskRps.push_back(own.RequestsPerSecond);
    std::printf("round %d: archive %.0f MB/s, %.0f requests/s (%s); app folder %.0f MB/s, %.0f requests/s; "
                "disk %.0f MB/s, %.0f requests/s (%s)\n",
                round + 1, ours.MBps, ours.RequestsPerSecond, qPrintable(ours.Way), viaFolder.MBps,
                viaFolder.RequestsPerSecond, own.MBps, own.RequestsPerSecond, qPrintable(own.Way));
  }
  const double mbps = Median(oursMBps), rps = Median(oursRps), diskMbps = Median(diskMBps),
               diskRpsMedian = Median(diskRps);
  std::printf("50 MB file:       archive %.0f MB/s, disk file:// %.0f MB/s, ratio %.2f\n", mbps, diskMbps,
              diskMbps > 0 ? mbps / diskMbps : 0.0);
  std::printf("50 MB file served against the decrypt loop's limit: ratio %.2f\n", mbps / decryptLimit);
  std::printf("app folder (preview): %.0f MB/s, %.0f requests/s\n", Median(folderMBps), Median(folderRps));
  std::printf("500 small files:  archive %.0f requests/s, disk file:// %.0f requests/s, ratio %.2f\n", rps,
              diskRpsMedian, diskRpsMedian > 0 ? rps / diskRpsMedian : 0.0);
  ServingFigures(app, decryptLimit);
  LoadingRoundTrips::PrintFigures(app, bare, barePagePath, BigBytes);
  return 0;
}
