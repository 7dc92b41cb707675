// Sequential vkr.hello() round trips from a page served from an app archive, next to the same loop over a
// bare web channel echo in the same run; prints calls per second of both and their ratio (medians of the
// rounds), and the CPU time each thread of the program and the engine's processes spends per call on either side.
// It prints figures only. Run under `taskset -c <one core>`, a round trip is the sum of every thread's work and the
// ratio compares what the two sides do; left free, thread wake-ups make most of a round trip and the ratio swings
// by several hundredths from run to run.
#include "BarePage.h"
#include "BenchBrowser.h"
#include "ProcessMemory.h"
#include "ThreadCpu.h"

#include <QApplication>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vantorel::bench;

namespace {

// A round trip is mostly the wake-ups of the threads it passes (both loops wake the same ones, as many times per
// call), and their cost swings from one moment to the next on a shared or virtual machine: rounds long enough to
// average many of them, short enough that the two loops, taking turns, meet the machine's swings alike.
constexpr int Calls = 5000;
constexpr int Warmup = 300;
constexpr int Rounds = 11;

const char *AppPage = R"HTML(<!doctype html><html><body><script>
async function loop(n) {
  const start = performance.now();
  for (let i = 0; i < n; ++i)
    await vkr.hello();
  return performance.now() - start;
}
window.addEventListener('load', async function () {
  await loop(%WARMUP%);
  const ms = await loop(%CALLS%);
  window.chrome.webview.postMessage({results: {ms: ms}});
});
</script></body></html>)HTML";

// The same loop; the echoed text is as long as a call of the page object.
const char *BarePageHtml = R"HTML(<!doctype html><html><head>
<script src="qrc:///qtwebchannel/qwebchannel.js"></script></head><body><script>
new QWebChannel(qt.webChannelTransport, async function (channel) {
  const bench = channel.objects.bench;
  const text = JSON.stringify({id: 10001, uuid: 'xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx', data: {}});
  const echo = function () { return new Promise(function (resolve) { bench.echo(text, resolve); }); };
  async function loop(n) {
    const start = performance.now();
    for (let i = 0; i < n; ++i)
      await echo();
    return performance.now() - start;
  }
  await loop(%WARMUP%);
  const ms = await loop(%CALLS%);
  bench.report(JSON.stringify({ms: ms}));
});
</script></body></html>)HTML";

QString Fill(const char *page) {
  return QString::fromUtf8(page)
      .replace(QLatin1String("%WARMUP%"), QString::number(Warmup))
      .replace(QLatin1String("%CALLS%"), QString::number(Calls));
}

// What every thread spends while fn runs, added to total.
template <typename TFn> void CountThreadCpu(TThreadCpu &total, TFn &&fn) {
  const auto tree = [] { return ProcessTree(QCoreApplication::applicationPid()); };
  const TThreadCpu before = ThreadCpuOf(tree());
  fn();
  const TThreadCpu after = ThreadCpuOf(tree());
  for (auto it = after.cbegin(); it != after.cend(); ++it)
    total[it.key()] += it.value() - before.value(it.key());
}

// Where a call's time goes: a thread that wakes more often or works longer on one side shows here.
void PrintThreadCpu(const TThreadCpu &ours, const TThreadCpu &bare, double calls) {
  QStringList threads = ours.keys() + bare.keys();
  threads.removeDuplicates();
  threads.sort();
  std::printf("CPU per call by thread, us (ours / bare):\n");
  double oursTotal = 0, bareTotal = 0;
  for (const QString &thread : threads) {
    const double a = ours.value(thread) / 1000 / calls, b = bare.value(thread) / 1000 / calls;
    oursTotal += a;
    bareTotal += b;
    if (a >= 0.5 || b >= 0.5)
      std::printf("  %-36s %6.1f / %6.1f\n", qPrintable(thread), a, b);
  }
  std::printf("  %-36s %6.1f / %6.1f\n", "all threads", oursTotal, bareTotal);
}

double CallsPerSecond(const QJsonObject &results) {
  const double ms = results.value(QLatin1String("ms")).toDouble();
  return ms > 0 ? Calls * 1000.0 / ms : 0;
}

} // namespace

int main(int argc, char **argv) {
  if (!PrepareBrowserBench())
    return 1;
  QApplication application(argc, argv);
  TAppBrowser app({{QStringLiteral("index.html"), Fill(AppPage).toUtf8()}});
  TBarePage bare;
  std::vector<double> ours, channel;
  TThreadCpu oursCpu, bareCpu;
  for (int round = 0; round < Rounds; ++round) {
    // Each side goes first in every other round: neither gets the machine's quieter moments by its place.
    const auto runOurs = [&] {
      CountThreadCpu(oursCpu,
                     [&] { ours.push_back(CallsPerSecond(app.Run(QStringLiteral("file:///index.html"), 300000))); });
    };
    const auto runBare = [&] {
      CountThreadCpu(bareCpu, [&] { channel.push_back(CallsPerSecond(bare.RunHtml(Fill(BarePageHtml), 300000))); });
    };
    if (round % 2 == 0) {
      runOurs();
      runBare();
    } else {
      runBare();
      runOurs();
    }
    std::printf("round %d: vkr.hello %.0f calls/s, bare channel echo %.0f calls/s\n", round + 1, ours.back(),
                channel.back());
  }
  // The two loops of a round meet the same moment of the machine's load; the median of the rounds' own ratios
  // is steadier than the ratio of the two medians.
  std::vector<double> roundRatios;
  for (size_t round = 0; round < ours.size(); ++round)
    if (channel[round] > 0)
      roundRatios.push_back(ours[round] / channel[round]);
  const double oursMedian = Median(ours), channelMedian = Median(channel);
  std::printf("vkr.hello round trips:     %.0f calls/s (median of %d rounds of %d calls)\n", oursMedian, Rounds, Calls);
  std::printf("bare web channel echo:     %.0f calls/s\n", channelMedian);
  std::printf("ratio (ours / bare):       %.2f\n", channelMedian > 0 ? oursMedian / channelMedian : 0.0);
  std::printf("median of round ratios:    %.2f\n", roundRatios.empty() ? 0.0 : Median(roundRatios));
  // Each run's page load and warm-up calls count in too: the figures run above a call's own, ours more (its page
  // load does more).
  PrintThreadCpu(oursCpu, bareCpu, double(Rounds) * (Warmup + Calls));
  return 0;
}
