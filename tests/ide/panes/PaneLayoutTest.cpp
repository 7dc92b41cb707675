// The AI panes laid out with the desktop's fonts, at 100 % and 150 % (the test runs again under QT_SCALE_FACTOR=1.5):
// at the panel's least width, at its default width and at the pane's design size, every control is whole, inside
// its panel and clear of the others.
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "ai/clients/OllamaAITools.h"
#include "ai/clients/OpenAITools.h"
#include "ide/app/ActionImages.h"
#include "ide/editor/HighlightersModule.h"
#include "ide/panes/ProgramAIChatConvDockForm.h"
#include "ide/panes/ProgramAICodGenDockForm.h"
#include "shared/config/ProgramConfig.h"
#include "shared/i18n/I18nModule.h"
#include "support/LayoutCheck.h"

using namespace vantorel;
using namespace vantorel::ide;

namespace {

// The desktop's font grown by a factor for the test's life.
class TScaledFont {
public:
  explicit TScaledFont(double factor) : FSaved(QApplication::font()) {
    QFont font = FSaved;
    font.setPointSizeF(font.pointSizeF() * factor);
    QApplication::setFont(font);
  }
  ~TScaledFont() { QApplication::setFont(FSaved); }

private:
  QFont FSaved;
};

class PaneLayoutTest : public ::testing::Test {
protected:
  TProgramConfig Config;
  TI18nModule I18n{Config};
  ai::TOllamaAITools Ollama{QStringLiteral("http://127.0.0.1:9/api/")};
  ai::TOpenAITools OpenAI{QStringLiteral("key")};
  THighlightersModule Highlighters;
  TActionImages Images;

  // The two AI panes, each made anew by its maker.
  std::vector<std::function<std::unique_ptr<QWidget>()>> Panes() {
    return {[&] { return std::make_unique<TProgramAICodGenDockForm>(Config, Ollama, OpenAI, Highlighters, Images); },
            [&] { return std::make_unique<TProgramAIChatConvDockForm>(Config, Ollama, OpenAI, Images, nullptr); }};
  }
};

TEST_F(PaneLayoutTest, EveryControlIsWholeAndUncoveredAtEveryPanelWidth) {
  const auto panes = Panes();
  for (const double fontFactor : {1.0, 1.5}) {
    const TScaledFont font(fontFactor);
    for (const auto &make : panes) {
      const std::unique_ptr<QWidget> pane = make();
      pane->show();
      QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // the controls' sizes for the font shown
      // The panel's least width, its default width in the window, a wide one; the design size.
      const int least = pane->minimumSizeHint().width();
      for (const int width : {least, 535, 900}) {
        SCOPED_TRACE(
            QStringLiteral("%1 at %2 px, font x%3").arg(pane->objectName()).arg(width).arg(fontFactor).toStdString());
        test::ResizeForWidth(*pane, width);
        EXPECT_EQ(test::LayoutFaults(*pane).join(QLatin1Char('\n')).toStdString(), "");
      }
      SCOPED_TRACE(pane->objectName().toStdString());
      pane->resize(546, 636);
      QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      EXPECT_EQ(test::LayoutFaults(*pane).join(QLatin1Char('\n')).toStdString(), "");
    }
  }
}

// The lines a text takes when its words are laid out one after another up to the width.
int WrappedLines(const QString &text, const QFontMetrics &metrics, int width) {
  int lines = 1;
  int used = 0;
  for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const int advance = metrics.horizontalAdvance((used == 0 ? QString() : QStringLiteral(" ")) + word);
    if (used > 0 && used + advance > width) {
      ++lines;
      used = metrics.horizontalAdvance(word);
    } else {
      used += advance;
    }
  }
  return lines;
}

// The hint under the heading is one paragraph: at any width of the panel it takes no more lines than its words need,
// never a line of its own for its second sentence's start.
TEST_F(PaneLayoutTest, TheHintWrapsAsOneParagraph) {
  const auto panes = Panes();
  for (const auto &make : panes) {
    const std::unique_ptr<QWidget> pane = make();
    pane->show();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QLabel *hint = nullptr;
    for (const QLabel *label : pane->findChildren<QLabel *>())
      if (label->objectName().endsWith(QLatin1String("PromptLabel")))
        hint = label;
    ASSERT_NE(hint, nullptr);
    for (const int width : {pane->minimumSizeHint().width(), 535, 900}) {
      SCOPED_TRACE(QStringLiteral("%1 at %2 px").arg(pane->objectName()).arg(width).toStdString());
      test::ResizeForWidth(*pane, width);
      const int lines = hint->heightForWidth(hint->contentsRect().width()) / hint->fontMetrics().lineSpacing();
      EXPECT_LE(lines, WrappedLines(hint->text(), hint->fontMetrics(), hint->contentsRect().width()))
          << hint->text().toStdString();
    }
  }
}

} // namespace
