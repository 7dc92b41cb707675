// Streams a 1 MB answer in 10,000 pieces from a loopback peer into the code generation pane (offscreen) and, as the
// baseline, through the same client into a bare editor with the same highlighter and wrapping, appending each piece.
// The peer sends the pieces in small groups with a pause between them, as a model server streams. After one warm-up
// stream of each, alternating rounds; prints, for both, the time per piece, the longest stall of the event loop while
// the answer streams and the main thread's time on the CPU, each round's and the medians.
#include "ai/clients/OllamaAITools.h"
#include "ai/clients/OpenAITools.h"
#include "ai/clients/TestPeer.h"
#include "ide/app/ActionImages.h"
#include "ide/editor/HighlightersModule.h"
#include "ide/panes/ProgramAICodGenDockForm.h"
#include "shared/config/ProgramConfig.h"
#include "StreamBench.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>

using namespace vantorel;
using namespace vantorel::test;

namespace {

using bench::NdjsonLine;
using bench::StreamPieceCount;
using bench::StreamPieceSize;

constexpr int PiecesPerGroup = 20;
constexpr int GroupPauseMs = 1;

// Lines of code with a fence, written in small groups with a pause after each: the client reads many small blocks
// over many turns of the event loop instead of the whole answer at once.
TPeerScenario LargeAnswer() {
  TPeerScenario scenario{
      TPeerStep::Write(HttpHead(200, "OK", "application/x-ndjson") + NdjsonLine("```javascript\n", false))};
  const QString piece = QString(StreamPieceSize - 1, QLatin1Char('x')) + QLatin1Char('\n');
  QByteArray group;
  for (int i = 1; i <= StreamPieceCount; ++i) {
    group += NdjsonLine(piece, false);
    if (i % PiecesPerGroup == 0) {
      scenario.append({TPeerStep::Write(group), TPeerStep::Delay(GroupPauseMs)});
      group.clear();
    }
  }
  scenario.append(TPeerStep::Write(group + NdjsonLine("```", false) + NdjsonLine("", true)));
  scenario.append(TPeerStep::Close());
  return scenario;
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
  auto *generate = pane.findChild<QPushButton *>(QStringLiteral("GenerateCodeButton"));
  const auto *paneEditor = pane.findChild<QsciScintilla *>(QStringLiteral("Editor"));
  const auto measurePane = [&] {
    return bench::MeasureStream([&] { generate->click(); }, [&] { return !ollama.IsRunning(); });
  };

  QsciScintilla bare;
  bare.setLexer(highlighters.Highlighter(ide::THighlighterLanguage::JavaScript, false));
  bare.setWrapMode(QsciScintilla::WrapWord);
  bare.resize(pane.size());
  bare.show();
  ai::TChatRequest &request = ollama.CodeRequest();
  const auto appendPerPiece = [&] {
    bare.clear(); // as the pane empties its editor when an answer starts
    request.Run([](ai::TChatParams &params) { params.Stream = true; },
                [&](const ai::TChatResponseResult &result, bool &) {
                  if (!result.Done)
                    bare.append(result.Message.Content);
                },
                {}, {});
  };
  const auto measureBare = [&] { return bench::MeasureStream(appendPerPiece, [&] { return !request.IsRunning(); }); };

  std::printf("1 MB answer in %d pieces of %d characters, sent %d pieces at a time, %d ms apart\n", StreamPieceCount,
              StreamPieceSize, PiecesPerGroup, GroupPauseMs);
  if (!bench::CompareStreams({"code generation pane", measurePane},
                             {"baseline: client into a bare editor", measureBare}))
    return 1;
  std::printf("text lengths: pane %lld, baseline %lld\n", static_cast<long long>(paneEditor->text().size()),
              static_cast<long long>(bare.text().size()));
  return 0;
}
