// Streams a 1 MB answer in 10,000 pieces from a loopback peer into the chat pane and its real chat page (offscreen)
// and, as the baseline, through the same client into the same page the naive way: one call of the page per piece,
// with the same escaping. Prints, for both, the time until the page holds the whole answer, the time per piece and
// the longest stall of the window's thread while the answer streams.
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

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

using namespace vantorel;
using namespace vantorel::test;

namespace {

constexpr int PieceCount = 10000;
constexpr int PieceSize = 100;
constexpr int TimeoutMs = 600000;

QByteArray Line(const QString &content, bool done) {
  return QJsonDocument(QJsonObject{{"model", "m"},
                                   {"created_at", "2025-01-01T00:00:00Z"},
                                   {"message", QJsonObject{{"role", "assistant"}, {"content", content}}},
                                   {"done", done}})
             .toJson(QJsonDocument::Compact) +
         '\n';
}

// Prose with markup-like characters, a code block every fifty lines; written in small groups so the client reads
// many small blocks.
TPeerScenario LargeAnswer() {
  TPeerScenario scenario{TPeerStep::Write(HttpHead(200, "OK", "application/x-ndjson"))};
  QByteArray group;
  for (int i = 0; i < PieceCount; ++i) {
    const QString fence = i % 50 == 0 ? QStringLiteral("```js\n") : i % 50 == 25 ? QStringLiteral("```\n") : QString();
    QString piece = fence + QStringLiteral("a < b && \"c\" é€😀 ");
    piece += QString(PieceSize - 1 - piece.size(), QLatin1Char('x')) + QLatin1Char('\n');
    group += Line(piece, false);
    if (group.size() > 16384) {
      scenario.append(TPeerStep::Write(group));
      group.clear();
    }
  }
  scenario.append(TPeerStep::Write(group + Line("", true)));
  scenario.append(TPeerStep::Close());
  return scenario;
}

struct TFigures {
  qint64 TotalMs = 0;
  qint64 LongestStallMs = 0;
  int PageTextLength = 0;
};

const QString AnswerLength = QStringLiteral("document.querySelector('.answer:last-child .bubble').textContent.length");

// Runs until the request has ended and the page has run every call before the probe, timing the whole and the
// longest gap between turns of the window's event loop.
TFigures Measure(TProbedDesignForm &form, const std::function<void()> &start, const std::function<bool()> &running) {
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
  bench::WaitUntil([&] { return !running(); }, TimeoutMs);
  form.Probe(AnswerLength);
  bench::WaitUntil([&] { return form.ProbeAnswer().has_value(); }, TimeoutMs);
  return {total.elapsed(), longest, form.ProbeAnswer().value_or(QJsonValue()).toInt(-1)};
}

void Print(const char *name, const TFigures &figures) {
  std::printf("%-40s %8lld ms  %8.1f us/piece  longest stall %5lld ms  page text %d\n", name,
              static_cast<long long>(figures.TotalMs), 1000.0 * double(figures.TotalMs) / PieceCount,
              static_cast<long long>(figures.LongestStallMs), figures.PageTextLength);
}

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

  if (!loadPage())
    return 1;
  pane->findChild<QPlainTextEdit *>(QStringLiteral("ChatConversationPromptMemo"))->setPlainText(QStringLiteral("go"));
  const TFigures ours = Measure(
      *form, [&] { pane->findChild<QPushButton *>(QStringLiteral("ChatConversationButton"))->click(); },
      [&] { return ollama.IsRunning(); });

  if (!loadPage())
    return 1;
  ai::TChatRequest &request = ollama.ChatRequest();
  const TFigures baseline = Measure(
      *form,
      [&] {
        form->ExecuteScript(ide::TChatPage::StartAIContent());
        request.Run([](ai::TChatParams &params) { params.Stream = true; },
                    [&](const ai::TChatResponseResult &result, bool &) {
                      if (!result.Done)
                        form->ExecuteScript(ide::TChatPage::AddAIContent(result.Message.Content));
                    },
                    {}, [&](const ai::TRequestEnd &) { form->ExecuteScript(ide::TChatPage::EndAIContent()); });
      },
      [&] { return request.IsRunning(); });

  std::printf("1 MB answer in %d pieces of %d characters into the chat page\n", PieceCount, PieceSize);
  Print("chat pane", ours);
  Print("baseline: one page call per piece", baseline);
  pane.reset(); // before the way into its form
  return 0;
}
