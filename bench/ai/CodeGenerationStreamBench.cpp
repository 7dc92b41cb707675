// Streams a 1 MB answer in 10,000 pieces from a loopback peer into the code generation pane (offscreen) and, as the
// baseline, through the same client into a bare editor with the same highlighter and wrapping, appending each piece.
// Prints, for both, the time per piece and the longest stall of the event loop while the answer streams.
#include "ai/clients/OllamaAITools.h"
#include "ai/clients/OpenAITools.h"
#include "ai/clients/TestPeer.h"
#include "ide/app/ActionImages.h"
#include "ide/editor/HighlightersModule.h"
#include "ide/panes/ProgramAICodGenDockForm.h"
#include "shared/config/ProgramConfig.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <functional>

using namespace vantorel;
using namespace vantorel::test;

namespace {

constexpr int PieceCount = 10000;
constexpr int PieceSize = 100;

QByteArray Line(const QString &content, bool done) {
  return QJsonDocument(QJsonObject{{"model", "m"},
                                   {"created_at", "2025-01-01T00:00:00Z"},
                                   {"message", QJsonObject{{"role", "assistant"}, {"content", content}}},
                                   {"done", done}})
             .toJson(QJsonDocument::Compact) +
         '\n';
}

// Lines of code with a fence, written in small groups so the client reads many small blocks.
TPeerScenario LargeAnswer() {
  TPeerScenario scenario{
      TPeerStep::Write(HttpHead(200, "OK", "application/x-ndjson") + Line("```javascript\n", false))};
  const QString piece = QString(PieceSize - 1, QLatin1Char('x')) + QLatin1Char('\n');
  QByteArray group;
  for (int i = 0; i < PieceCount; ++i) {
    group += Line(piece, false);
    if (group.size() > 16384) {
      scenario.append(TPeerStep::Write(group));
      group.clear();
    }
  }
  scenario.append(TPeerStep::Write(group + Line("```", false) + Line("", true)));
  scenario.append(TPeerStep::Close());
  return scenario;
}

struct TFigures {
  qint64 TotalMs = 0;
  qint64 LongestStallMs = 0;
};

// Runs until the request is no longer running, timing the whole and the longest gap between event-loop turns.
TFigures Measure(const std::function<void()> &start, const std::function<bool()> &running) {
  QElapsedTimer total;
  QElapsedTimer sinceTick;
  qint64 longest = 0;
  QTimer tick;
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
  total.start();
  sinceTick.start();
  tick.start();
  start();
  while (running())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  return {total.elapsed(), longest};
}

void Print(const char *name, const TFigures &figures) {
  std::printf("%-34s %8lld ms  %8.1f us/piece  longest stall %5lld ms\n", name, static_cast<long long>(figures.TotalMs),
              1000.0 * double(figures.TotalMs) / PieceCount, static_cast<long long>(figures.LongestStallMs));
}

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  TProgramConfig config;
  TTestPeer peer;
  peer.SetScenario(LargeAnswer());
  ai::TOllamaAITools ollama(peer.Url(QStringLiteral("/api/")));
  ai::TOpenAITools openAI(QString{});
  ide::THighlightersModule highlighters;
  ide::TActionImages images;

  ide::TProgramAICodGenDockForm pane(config, ollama, openAI, highlighters, images);
  pane.show();
  pane.findChild<QPlainTextEdit *>(QStringLiteral("CodeGenerationPromptMemo"))->setPlainText(QStringLiteral("code"));
  const TFigures ours = Measure([&] { pane.findChild<QPushButton *>(QStringLiteral("GenerateCodeButton"))->click(); },
                                [&] { return ollama.IsRunning(); });
  const auto *paneEditor = pane.findChild<QsciScintilla *>(QStringLiteral("Editor"));

  QsciScintilla bare;
  bare.setLexer(highlighters.Highlighter(ide::THighlighterLanguage::JavaScript, false));
  bare.setWrapMode(QsciScintilla::WrapWord);
  bare.resize(pane.size());
  bare.show();
  ai::TChatRequest &request = ollama.CodeRequest();
  const TFigures baseline = Measure(
      [&] {
        request.Run([](ai::TChatParams &params) { params.Stream = true; },
                    [&](const ai::TChatResponseResult &result, bool &) {
                      if (!result.Done)
                        bare.append(result.Message.Content);
                    },
                    {}, {});
      },
      [&] { return request.IsRunning(); });

  std::printf("1 MB answer in %d pieces of %d characters\n", PieceCount, PieceSize);
  Print("code generation pane", ours);
  Print("baseline: client into a bare editor", baseline);
  std::printf("text lengths: pane %lld, baseline %lld\n", static_cast<long long>(paneEditor->text().size()),
              static_cast<long long>(bare.text().size()));
  return 0;
}
