// Streams a 1 MB answer in 10,000 pieces from a loopback peer into the chat pane and its real chat page (offscreen)
// and, as the baseline, through the same client into the same page the naive way: one call of the page per piece,
// with the same escaping. After one warm-up stream of each, alternating rounds, each on a fresh page; prints, for
// both, the time until the page holds the whole answer, the time per piece, the longest stall of the window's thread
// while the answer streams and that thread's time on the CPU, each round's and the medians.
#include "ai/clients/OllamaAITools.h"
#include "ai/clients/OpenAITools.h"
#include "ai/clients/TestPeer.h"
#include "BenchBrowser.h"
#include "ide/app/ActionImages.h"
#include "ide/panes/ChatPage.h"
#include "ide/panes/ProbedDesignForm.h" // of the tests
#include "ide/panes/ProgramAIChatConvDockForm.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"
#include "StreamBench.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

using namespace vantorel;
using namespace vantorel::test;

namespace {

using bench::NdjsonLine;
using bench::StreamPieceCount;
using bench::StreamPieceSize;

// Prose with markup-like characters, a code block every fifty lines; written in small groups so the client reads
// many small blocks.
TPeerScenario LargeAnswer() {
  TPeerScenario scenario{TPeerStep::Write(HttpHead(200, "OK", "application/x-ndjson"))};
  QByteArray group;
  for (int i = 0; i < StreamPieceCount; ++i) {
    const QString fence = i % 50 == 0 ? QStringLiteral("```js\n") : i % 50 == 25 ? QStringLiteral("```\n") : QString();
    QString piece = fence + QStringLiteral("a < b && \"c\" é€😀 ");
    piece += QString(StreamPieceSize - 1 - piece.size(), QLatin1Char('x')) + QLatin1Char('\n');
    group += NdjsonLine(piece, false);
    if (group.size() > 16384) {
      scenario.append(TPeerStep::Write(group));
      group.clear();
    }
  }
  scenario.append(TPeerStep::Write(group + NdjsonLine("", true)));
  scenario.append(TPeerStep::Close());
  return scenario;
}

const QString AnswerLength = QStringLiteral("document.querySelector('.answer:last-child .bubble').textContent.length");

// Done once the request has ended and the page has run every call made before the probe.
std::function<bool()> PageHoldsTheAnswer(TProbedDesignForm &form, const std::function<bool()> &running) {
  return [&form, running, probed = false]() mutable {
    if (running())
      return false;
    if (!std::exchange(probed, true))
      form.Probe(AnswerLength);
    return form.ProbeAnswer().has_value();
  };
}

int PageTextLength(const TProbedDesignForm &form) { return form.ProbeAnswer().value_or(QJsonValue()).toInt(-1); }

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!bench::PrepareBrowserModule())
    return 1;
  QApplication application(argc, argv);
  TProgramPaths::SetProgramDirPath(QStringLiteral(VANTOREL_DIST_DIR "/"));
  TProgramConfig config;
  TTestPeer peer;
  peer.SetScenario(LargeAnswer());
  ai::TOllamaAITools ollama(peer.Url(QStringLiteral("/api/")));
  ai::TOpenAITools openAI(QString{});
  ide::TActionImages images;

  std::unique_ptr<TProbedDesignForm> form;
  auto pane = std::make_unique<ide::TProgramAIChatConvDockForm>(
      config, ollama, openAI, images, [&form](QWidget *parent) -> IDesignBrowserForm * {
        if (IDesignBrowserForm *real = bench::BrowserModule().CreateDesignBrowserForm(parent))
          form = std::make_unique<TProbedDesignForm>(*real);
        return form.get();
      });
  pane->resize(700, 900);
  pane->show();
  if (!form)
    return 1;
  // A fresh page: loaded, greeted by the pane, and no message of the run before.
  const auto loadPage = [&] {
    pane->LoadChatBrowser();
    return bench::WaitUntil(
        [&] {
          if (!form->ProbeAnswer() || form->ProbeAnswer()->toString() != QLatin1String("Chat conversation"))
            form->Probe(QStringLiteral("document.readyState === 'complete' && "
                                       "!document.querySelector('.message') ? document.title : ''"));
          return form->ProbeAnswer() && form->ProbeAnswer()->toString() == QLatin1String("Chat conversation");
        },
        30000);
  };

  // Each stream on a fresh page; the length of the answer in the page is kept for the check at the end.
  const auto measureOnPage = [&](const std::function<void()> &start, const std::function<bool()> &running,
                                 int &answerLength) -> std::optional<bench::TStreamFigures> {
    if (!loadPage())
      return std::nullopt;
    const bench::TStreamFigures figures = bench::MeasureStream(start, PageHoldsTheAnswer(*form, running));
    answerLength = PageTextLength(*form);
    return figures;
  };
  int oursLength = -1, baselineLength = -1;

  auto *prompt = pane->findChild<QPlainTextEdit *>(QStringLiteral("ChatConversationPromptMemo"));
  auto *send = pane->findChild<QPushButton *>(QStringLiteral("ChatConversationButton"));
  const auto measurePane = [&] {
    prompt->setPlainText(QStringLiteral("go")); // the pane empties it once an answer is whole
    return measureOnPage([&] { send->click(); }, [&] { return ollama.IsRunning(); }, oursLength);
  };

  ai::TChatRequest &request = ollama.ChatRequest();
  const auto callPagePerPiece = [&] {
    form->ExecuteScript(ide::TChatPage::StartAIContent());
    request.Run([](ai::TChatParams &params) { params.Stream = true; },
                [&](const ai::TChatResponseResult &result, bool &) {
                  if (!result.Done)
                    form->ExecuteScript(ide::TChatPage::AddAIContent(result.Message.Content));
                },
                {}, [&](const ai::TRequestEnd &) { form->ExecuteScript(ide::TChatPage::EndAIContent()); });
  };
  const auto measureCalls = [&] {
    return measureOnPage(callPagePerPiece, [&] { return request.IsRunning(); }, baselineLength);
  };

  std::printf("1 MB answer in %d pieces of %d characters into the chat page\n", StreamPieceCount, StreamPieceSize);
  const bool compared =
      bench::CompareStreams({"chat pane", measurePane}, {"baseline: one page call per piece", measureCalls});
  if (compared)
    std::printf("answer text in the page: pane %d, baseline %d characters\n", oursLength, baselineLength);
  pane.reset(); // before the way into its form
  return compared ? 0 : 1;
}
