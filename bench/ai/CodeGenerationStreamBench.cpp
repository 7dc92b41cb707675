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

// Lines of code with a fence, written in small groups so the client reads many small blocks.
TPeerScenario LargeAnswer() {
  TPeerScenario scenario{
      TPeerStep::Write(HttpHead(200, "OK", "application/x-ndjson") + NdjsonLine("```javascript\n", false))};
  const QString piece = QString(StreamPieceSize - 1, QLatin1Char('x')) + QLatin1Char('\n');
  QByteArray group;
  for (int i = 0; i < StreamPieceCount; ++i) {
    group += NdjsonLine(piece, false);
    if (group.size() > 16384) {
      scenario.append(TPeerStep::Write(group));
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
  const bench::TStreamFigures ours = bench::MeasureStream(
      [&] { pane.findChild<QPushButton *>(QStringLiteral("GenerateCodeButton"))->click(); },
      [&] { return !ollama.IsRunning(); });
  const auto *paneEditor = pane.findChild<QsciScintilla *>(QStringLiteral("Editor"));

  QsciScintilla bare;
  bare.setLexer(highlighters.Highlighter(ide::THighlighterLanguage::JavaScript, false));
  bare.setWrapMode(QsciScintilla::WrapWord);
  bare.resize(pane.size());
  bare.show();
  ai::TChatRequest &request = ollama.CodeRequest();
  const bench::TStreamFigures baseline = bench::MeasureStream(
      [&] {
        request.Run([](ai::TChatParams &params) { params.Stream = true; },
                    [&](const ai::TChatResponseResult &result, bool &) {
                      if (!result.Done)
                        bare.append(result.Message.Content);
                    },
                    {}, {});
      },
      [&] { return !request.IsRunning(); });

  std::printf("1 MB answer in %d pieces of %d characters\n", StreamPieceCount, StreamPieceSize);
  bench::PrintStreamFigures("code generation pane", ours);
  bench::PrintStreamFigures("baseline: client into a bare editor", baseline);
  std::printf("text lengths: pane %lld, baseline %lld\n", static_cast<long long>(paneEditor->text().size()),
              static_cast<long long>(bare.text().size()));
  return 0;
}
