// A page reads a 50 MB file and 500 small files served from an app archive, next to the same page reading the
// same files from disk through the engine's own file:// loading in the same run; prints MB/s and requests/s of
// both and their ratios (medians of the rounds), and the served 50 MB file against the cipher's own decrypting speed
// on one core, the most any serving of a member can reach. It prints figures only.
#include "BarePage.h"
#include "BenchBrowser.h"
#include "shared/archive/ArchivePassword.h"
#include "shared/archive/TraditionalCipher.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vantorel::bench;

namespace {

constexpr qsizetype BigBytes = 50 * 1024 * 1024;
constexpr int SmallFiles = 500;
constexpr qsizetype SmallBytes = 4096;
constexpr int Rounds = 3;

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
    std::printf("  run failed: %s\n", r.isEmpty() ? "no report" : qPrintable(r.value(QLatin1String("error")).toString()));
    return {};
  }
  const double bigMs = r.value(QLatin1String("bigMs")).toDouble(), smallMs = r.value(QLatin1String("smallMs")).toDouble();
  return {r.value(QLatin1String("bigBytes")).toDouble() / (1024 * 1024) / (bigMs / 1000),
          SmallFiles / (smallMs / 1000), r.value(QLatin1String("way")).toString()};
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

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!PrepareBrowserModule())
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

  TAppBrowser app(files);
  QElapsedTimer extraction;
  extraction.start();
  const qsizetype extracted = app.Files().ReadMember(QStringLiteral("app/big.bin")).value_or(QByteArray()).size();
  std::printf("archive extraction alone: %.0f MB/s\n", extracted / (1024.0 * 1024) / (extraction.nsecsElapsed() / 1e9));
  const double decryptLimit = DecryptLoopMBps();
  std::printf("decrypt loop alone on one core (the format's limit): %.0f MB/s\n", decryptLimit);
  TAppBrowser folder(disk.path() + QLatin1Char('/'));
  TBarePage bare;
  std::vector<double> oursMBps, oursRps, folderMBps, folderRps, diskMBps, diskRps;
  for (int round = 0; round < Rounds; ++round) {
    const TFigures ours = FiguresOf(app.Run(QStringLiteral("file:///index.html"), 300000));
    const TFigures viaFolder = FiguresOf(folder.Run(QStringLiteral("file:///app.html"), 300000));
    folderMBps.push_back(viaFolder.MBps);
    folderRps.push_back(viaFolder.RequestsPerSecond);
    const TFigures own = FiguresOf(bare.Run(QUrl::fromLocalFile(disk.filePath(QStringLiteral("index.html"))), 300000));
    oursMBps.push_back(ours.MBps);
    oursRps.push_back(ours.RequestsPerSecond);
    diskMBps.push_back(own.MBps);
    diskRps.push_back(own.RequestsPerSecond);
    std::printf("round %d: archive %.0f MB/s, %.0f requests/s (%s); app folder %.0f MB/s, %.0f requests/s; "
                "disk %.0f MB/s, %.0f requests/s (%s)\n",
                round + 1, ours.MBps, ours.RequestsPerSecond, qPrintable(ours.Way), viaFolder.MBps,
                viaFolder.RequestsPerSecond, own.MBps, own.RequestsPerSecond, qPrintable(own.Way));
  }
  const double mbps = Median(oursMBps), rps = Median(oursRps), diskMbps = Median(diskMBps), diskRpsMedian = Median(diskRps);
  std::printf("50 MB file:       archive %.0f MB/s, disk file:// %.0f MB/s, ratio %.2f\n", mbps, diskMbps,
              diskMbps > 0 ? mbps / diskMbps : 0.0);
  std::printf("50 MB file served against the decrypt loop's limit: ratio %.2f\n", mbps / decryptLimit);
  std::printf("app folder (preview): %.0f MB/s, %.0f requests/s\n", Median(folderMBps), Median(folderRps));
  std::printf("500 small files:  archive %.0f requests/s, disk file:// %.0f requests/s, ratio %.2f\n", rps,
              diskRpsMedian, diskRpsMedian > 0 ? rps / diskRpsMedian : 0.0);
  return 0;
}
