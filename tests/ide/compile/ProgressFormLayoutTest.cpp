// The build's progress window laid out with the desktop's fonts, at 100 % and 150 % (the test runs again under
// QT_SCALE_FACTOR=1.5): its texts whole, its controls inside the window and clear of each other, before and after a
// press of Cancel, and a long status cut to the window's width instead of widening it.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "ide/compile/AppCompileProgressForm.h"
#include "shared/config/ProgramConfig.h"
#include "shared/i18n/I18nModule.h"
#include "support/LayoutCheck.h"

using namespace vantorel;
using namespace vantorel::ide;

namespace {

TEST(ProgressFormLayoutTest, EveryControlIsWholeAndUncoveredAtBothFontSizes) {
  TProgramConfig config;
  TI18nModule i18n{config};
  const QFont saved = QApplication::font();
  for (const double fontFactor : {1.0, 1.5}) {
    SCOPED_TRACE(fontFactor);
    QFont font = saved;
    font.setPointSizeF(font.pointSizeF() * fontFactor);
    QApplication::setFont(font);
    TAppCompileProgressForm form(nullptr);
    form.show();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(test::LayoutFaults(form).join(QLatin1Char('\n')).toStdString(), "");
    const QSize size = form.size();

    form.ShowProgress(QStringLiteral("Adding ") + QString(300, QLatin1Char('x')));
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(form.size(), size) << "a long status widened the window";
    EXPECT_TRUE(form.ProgressLabel()->text().endsWith(QChar(0x2026))) << "a long status is cut with an ellipsis";

    form.CancelButton()->click();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(test::LayoutFaults(form).join(QLatin1Char('\n')).toStdString(), "") << "after Cancel";
  }
  QApplication::setFont(saved);
}

} // namespace
