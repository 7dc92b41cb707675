/*
 * Compares an app page with a bare web view page: how long round trips to the host take while the
 * page fetches a large file, and how long the page's thread and the host's thread are held up
 * meanwhile. One HTML template is filled with either setup. TSide runs it with a query naming a
 * probe, wraps the run in a THostStallMonitor, and splits the page's longest round trip at the
 * host's recorded moments. MeasureRound runs four probes per side, the later two sized from the
 * first two. PrintFigures alternates which side goes first over the rounds, then prints each round
 * and the medians.
 */
#include "LoadingRoundTrips.h"
#include "BarePage.h"
#include "BenchBrowser.h"
#include "HostStallMonitor.h"
#include "Median.h"

#include <QFile>
#include <QJsonObject>
#include <QUrl>
#include <cstdio>
#include <functional>
#include <vector>

namespace vantorel::bench::LoadingRoundTrips {

namespace {

// Five rounds per way and side; a median of five is the third value in order.
constexpr int Rounds = 5;
// Each page run may take up to five minutes before it counts as giving no report.
constexpr int TimeoutMs = 300000;

// %SETUP% defines ready (a promise), call() (one round trip to the host) and report(r).
const char *Page = R"HTML(<!doctype html><html><head><meta charset="utf-8">%HEAD%</head><body><script>
%SETUP%
async function collect(way) {
  const response = await fetch('big.bin', {cache: 'no-store'});
  if (way === 'arrayBuffer')
    return (await response.arrayBuffer()).byteLength;
  const reader = response.body.getReader();
  let bytes = 0;
  for (;;) {
    const next = await reader.read();
    if (next.done) return bytes;
    bytes += next.value.byteLength;
  }
}
function epochNow() { return performance.timeOrigin + performance.now(); }
// Round trips one after another while more() holds: how many, their spread, and when the longest was sent and
// answered, on the clock the host's moments are on.
async function roundTrips(more) {
  const times = [];
  let longest = {ms: -1};
  while (more(times.length)) {
    const sent = epochNow();
    await call();
    const answered = epochNow();
    if (answered - sent > longest.ms)
      longest = {ms: answered - sent, index: times.length, sent: sent, answered: answered};
    times.push(answered - sent);
  }
  times.sort(function (a, b) { return a - b; });
  return {calls: times.length, longestMs: times[times.length - 1] || 0,
          p99Ms: times[Math.ceil(times.length * 0.99) - 1] || 0, medianMs: times[times.length >> 1] || 0,
          longestIndex: longest.index, longestSentAt: longest.sent, longestAnsweredAt: longest.answered};
}
// The page's own thread alone: tasks posted one after another through a message channel, nothing to the host, and
// the longest gap between two of them until loaded settles.
function pageThread(loaded) {
  return new Promise(function (resolve) {
    const channel = new MessageChannel();
    let loading = true, last = performance.now(), longest = 0;
    loaded.then(function () { loading = false; });
    channel.port1.onmessage = function () {
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
      if (loading)
        channel.port2.postMessage(0);
      else
        resolve({longestGapMs: longest});
    };
    channel.port2.postMessage(0);
  });
}
async function run(query) {
  const way = query.get('way'), probe = query.get('probe');
  if (probe === 'alone') {
    const count = Number(query.get('calls'));
    return roundTrips(function (calls) { return calls < count; });
  }
  if (probe === 'idle-thread') {
    const ms = Number(query.get('ms'));
    return pageThread(new Promise(function (resolve) { setTimeout(resolve, ms); }));
  }
  let loading = true;
  const start = performance.now();
  const load = collect(way).then(function (bytes) { loading = false; return bytes; });
  const r = probe === 'thread' ? await pageThread(load) : await roundTrips(function () { return loading; });
  r.bytes = await load;
  r.ms = performance.now() - start;
  return r;
}
window.addEventListener('load', function () {
  ready.then(function () { return run(new URLSearchParams(location.search)); })
    .catch(function (e) { return {error: String(e)}; }).then(report);
});
</script></body></html>)HTML";

// For the app page, a call is vkr.hello(), which is ready at once, and the report is posted as
// {results: r}, as TAppBrowser expects.
const char *AppSetup = R"JS(const ready = Promise.resolve();
function call() { return vkr.hello(); }
function report(r) { window.chrome.webview.postMessage({results: r}); })JS";

// For the bare page, the first call must wait until the web channel hands over its bench object.
// Calls are echoes of a short text, and the report goes back as a JSON string.
const char *BareSetup = R"JS(let bench;
const ready = new Promise(function (resolve) {
  new QWebChannel(qt.webChannelTransport, function (channel) { bench = channel.objects.bench; resolve(); });
});
function call() { return new Promise(function (resolve) { bench.echo('hello', resolve); }); }
function report(r) { bench.report(JSON.stringify(r)); })JS";

// Fills the template's two placeholders. The head gets extra script tags only when a setup needs
// them.
QByteArray PageWith(const QString &head, const char *setup) {
  return QString::fromUtf8(Page)
      .replace(QLatin1String("%HEAD%"), head)
      .replace(QLatin1String("%SETUP%"), QString::fromUtf8(setup))
      .toUtf8();
}

// One run of the page: what it reports, with the host's part.
struct TRun {
  // The page's results object; it is empty when no report came before the timeout.
  QJsonObject Page;
  double HostStallMs = 0; // the longest the host's thread was kept from its event loop
  double HostBusyMs = 0;  // the longest it was on the CPU between two turns of its loop
  // The longest round trip cut at the host's moments: from the page to the host taking the call, the host's
  // handling, and from the host's answer to the page having it.
  double ToHostMs = 0;
  double HandledMs = 0;
  double BackMs = 0;
};

// A missing or non-numeric key reads as 0.
double Figure(const TRun &run, const char *name) { return run.Page.value(QLatin1String(name)).toDouble(); }

// Takes the median over the rounds one figure at a time, so the figures printed together may come
// from different rounds. With no runs the median is 0.
double MedianOf(const std::vector<TRun> &runs, const std::function<double(const TRun &)> &figure) {
  std::vector<double> values;
  for (const TRun &run : runs)
    values.push_back(figure(run));
  return values.empty() ? 0.0 : Median(values);
}

std::function<double(const TRun &)> PageFigure(const char *name) {
  return [name](const TRun &run) { return Figure(run, name); };
}

// Reads a member the host side filled in, such as &TRun::BackMs, from each run.
std::function<double(const TRun &)> HostFigure(double TRun::*figure) {
  return [figure](const TRun &run) { return run.*figure; };
}

// A side of the comparison: runs its page with the given query, timing the host's thread.
class TSide {
public:
  using TRunPage = std::function<QJsonObject(const QString &query)>;
  using TCallTimes = std::function<const std::vector<TCallTime> &()>;

  // fileBytes is the size the page should report having read. callTimes gives the host's timings
  // of the last run, since each side's runner keeps them.
  TSide(const char *name, qsizetype fileBytes, TRunPage run, TCallTimes callTimes)
      : FName(name), FFileBytes(fileBytes), FRun(std::move(run)), FCallTimes(std::move(callTimes)) {}

  const char *Name() const { return FName; }

  // The monitor wraps exactly the page run, so the stall and busy figures cover its load, its
  // probe and its report.
  TRun Measure(const QString &query) {
    FMonitor.Start();
    TRun run{FRun(query)};
    const THostStallMonitor::TFigures host = FMonitor.Stop();
    run.HostStallMs = host.LongestStallMs;
    run.HostBusyMs = host.LongestBusyMs;
    // A failed run returns without the host-side cut. Its zeros still enter the medians, alongside
    // those of the other rounds.
    if (run.Page.isEmpty() || run.Page.contains(QLatin1String("error"))) {
      std::printf("  %s, %s failed: %s\n", FName, qPrintable(query),
                  run.Page.isEmpty() ? "no report" : qPrintable(run.Page.value(QLatin1String("error")).toString()));
      return run;
    }
    // A short or over-long body is printed as a warning, but the run is kept.
    if (run.Page.contains(QLatin1String("bytes")) && Figure(run, "bytes") != double(FFileBytes))
      std::printf("  %s, %s: the page got %.0f bytes of %lld\n", FName, qPrintable(query), Figure(run, "bytes"),
                  static_cast<long long>(FFileBytes));
    const std::vector<TCallTime> &times = FCallTimes();
    const size_t longest = size_t(Figure(run, "longestIndex"));
    if (run.Page.contains(QLatin1String("longestIndex")) && longest < times.size()) {
      // All four moments are on one epoch clock (EpochMs on the host, timeOrigin + now() on the
      // page). For example, sent 1000.0, taken 1002.5, done 1002.6 and answered 1005.0 split into
      // 2.5 ms to the host, 0.1 ms handled and 2.4 ms back. This relies on the page's n-th call
      // being the host's n-th timed message.
      run.ToHostMs = times[longest].TakenMs - Figure(run, "longestSentAt");
      run.HandledMs = times[longest].DoneMs - times[longest].TakenMs;
      run.BackMs = Figure(run, "longestAnsweredAt") - times[longest].DoneMs;
    }
    return run;
  }

private:
  const char *FName;
  qsizetype FFileBytes;
  TRunPage FRun;
  TCallTimes FCallTimes;
  THostStallMonitor FMonitor;
};

// What one side measured in its rounds, for one way of collecting the body.
struct TRounds {
  // Each vector holds one run per round, in round order, for one probe.
  std::vector<TRun> Loading, Thread, Alone, IdleThread;
};

// The order is required: "alone" takes its call count from the loading run just made, and
// "idle-thread" takes its duration from the thread run just made. If a run failed, that figure is
// 0, so the dependent probe makes no calls or waits 0 ms.
void MeasureRound(TSide &side, const QString &way, TRounds &rounds) {
  rounds.Loading.push_back(side.Measure(QStringLiteral("way=%1&probe=calls").arg(way)));
  rounds.Thread.push_back(side.Measure(QStringLiteral("way=%1&probe=thread").arg(way)));
  // As many calls as while the file loaded: the longest of more calls is longer by chance alone.
  rounds.Alone.push_back(
      side.Measure(QStringLiteral("probe=alone&calls=%1").arg(int(Figure(rounds.Loading.back(), "calls")))));
  // The page's thread for as long as the file loaded, with nothing loading: its gaps on this machine at this load.
  rounds.IdleThread.push_back(
      side.Measure(QStringLiteral("probe=idle-thread&ms=%1").arg(int(Figure(rounds.Thread.back(), "ms")))));
}

// Prints the latest round only, right after it finishes, so swings between rounds show before the
// medians.
void PrintRound(const char *name, const TRounds &r) {
  const TRun &loading = r.Loading.back();
  std::printf("  %-9s longest round trip %5.1f ms (to the host %5.1f, handled %5.3f, back %5.1f), host thread's "
              "longest stall %4.1f ms (busy %4.1f ms), page thread's longest gap %5.1f ms (%4.1f ms with nothing "
              "loading)\n",
              name, Figure(loading, "longestMs"), loading.ToHostMs, loading.HandledMs, loading.BackMs,
              loading.HostStallMs, loading.HostBusyMs, Figure(r.Thread.back(), "longestGapMs"),
              Figure(r.IdleThread.back(), "longestGapMs"));
}

// The medians over all rounds, in the same order as the probes in MeasureRound.
void PrintSide(const char *name, const TRounds &r) {
  std::printf("  %-9s round trips while loading: longest %5.1f ms, p99 %5.1f ms, median %4.2f ms, %5.0f calls, "
              "loaded in %4.0f ms\n",
              name, MedianOf(r.Loading, PageFigure("longestMs")), MedianOf(r.Loading, PageFigure("p99Ms")),
              MedianOf(r.Loading, PageFigure("medianMs")), MedianOf(r.Loading, PageFigure("calls")),
              MedianOf(r.Loading, PageFigure("ms")));
  std::printf("  %-9s the longest cut at the host: to the host %5.1f ms, handled %5.3f ms, back to the page %5.1f ms; "
              "host thread's longest stall %4.1f ms (busy %4.1f ms)\n",
              "", MedianOf(r.Loading, HostFigure(&TRun::ToHostMs)), MedianOf(r.Loading, HostFigure(&TRun::HandledMs)),
              MedianOf(r.Loading, HostFigure(&TRun::BackMs)), MedianOf(r.Loading, HostFigure(&TRun::HostStallMs)),
              MedianOf(r.Loading, HostFigure(&TRun::HostBusyMs)));
  std::printf("  %-9s the page's thread alone while loading: longest gap %5.1f ms (host thread's longest stall "
              "%4.1f ms); as long with nothing loading: longest gap %5.1f ms\n",
              "", MedianOf(r.Thread, PageFigure("longestGapMs")), MedianOf(r.Thread, HostFigure(&TRun::HostStallMs)),
              MedianOf(r.IdleThread, PageFigure("longestGapMs")));
  std::printf("  %-9s as many calls with nothing loading: longest %5.1f ms, p99 %5.1f ms (host thread's longest stall "
              "%4.1f ms)\n",
              "", MedianOf(r.Alone, PageFigure("longestMs")), MedianOf(r.Alone, PageFigure("p99Ms")),
              MedianOf(r.Alone, HostFigure(&TRun::HostStallMs)));
}

// The first three figures of the system's load average: over 1, 5 and 15 minutes.
QString LoadAverage() {
  // Reading this file fails off Linux; the figure is then printed as "unknown".
  QFile file(QStringLiteral("/proc/loadavg"));
  if (!file.open(QIODevice::ReadOnly))
    return QStringLiteral("unknown");
  // "0.52 0.48 0.40 1/234 5678" becomes "0.52 0.48 0.40".
  return QString::fromLatin1(file.readAll()).split(QLatin1Char(' ')).mid(0, 3).join(QLatin1Char(' '));
}

} // namespace

// The template with the app setup and no extra head.
QByteArray AppPage() { return PageWith(QString(), AppSetup); }

// The bare page loads qwebchannel.js first, because its setup builds a QWebChannel.
QByteArray BarePage() {
  return PageWith(QStringLiteral("<script src=\"qrc:///qtwebchannel/qwebchannel.js\"></script>"), BareSetup);
}

// Two ways, five rounds, two sides and four probes make 80 page runs. fileBytes is the size every
// loading run should report reading.
void PrintFigures(TAppBrowser &app, TBarePage &bare, const QString &barePagePath, qsizetype fileBytes) {
  // The machine may be shared: its load tells how much of the figures is the wait for a core.
  std::printf("Round trips while a page fetches the 50 MB file (load average %s):\n", qPrintable(LoadAverage()));
  TSide ours(
      "app", fileBytes,
      [&app](const QString &query) {
        // The app page is addressed inside its own files, with the probe's query appended.
        return app.Run(QStringLiteral("file:///%1?%2").arg(QLatin1String(PageName), query), TimeoutMs);
      },
      [&app]() -> const std::vector<TCallTime> & { return app.CallTimes(); });
  TSide baseline(
      "bare view", fileBytes,
      [&bare, &barePagePath](const QString &query) {
        // The bare page is read from a file on disk, with the query set on its URL.
        QUrl address = QUrl::fromLocalFile(barePagePath);
        address.setQuery(query);
        return bare.Run(address, TimeoutMs);
      },
      [&bare]() -> const std::vector<TCallTime> & { return bare.CallTimes(); });
  // arrayBuffer collects the body in one piece; reader collects it chunk by chunk in the page.
  for (const char *wayName : {"arrayBuffer", "reader"}) {
    const QString way = QLatin1String(wayName);
    TRounds oursRounds, baselineRounds;
    for (int round = 0; round < Rounds; ++round) {
      // The flag only picks which side's rounds the call fills.
      const auto measure = [&](bool oursTurn) {
        oursTurn ? MeasureRound(ours, way, oursRounds) : MeasureRound(baseline, way, baselineRounds);
      };
      // The sides take turns going first, so that neither gets the machine's quieter moments by its place.
      const bool oursFirst = round % 2 == 0;
      // Even rounds start with the app side and odd rounds with the bare view.
      measure(oursFirst);
      measure(!oursFirst);
      std::printf("round %d, body by %s:\n", round + 1, qPrintable(way));
      PrintRound(ours.Name(), oursRounds);
      PrintRound(baseline.Name(), baselineRounds);
    }
    // The load average is read again, so a change in the machine's load over the rounds shows.
    std::printf("The 50 MB file fetched, its body collected by %s, medians of %d rounds (load average now %s):\n",
                qPrintable(way), Rounds, qPrintable(LoadAverage()));
    PrintSide(ours.Name(), oursRounds);
    PrintSide(baseline.Name(), baselineRounds);
  }
}

} // namespace vantorel::bench::LoadingRoundTrips
