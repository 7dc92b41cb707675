// The restricted bar and the trust confirmation laid out with the desktop's fonts, at 100 % and 150 % (the test runs
// again under QT_SCALE_FACTOR=1.5): every control whole and clear of the others, the bar at a narrow and a wide
// preview, the confirmation with the longest folder line it shows and with a folder full of line breaks.
#include <QApplication>
#include <QFont>
#include <gtest/gtest.h>

#include "ide/dialogs/TrustProjectForm.h"
#include "ide/panes/RestrictedBar.h"
#include "support/LayoutCheck.h"

using namespace vantorel;
using namespace vantorel::ide;

namespace {

TEST(TrustLayoutTest, BarAndConfirmationShowEveryControlWhole) {
  const QFont saved = QApplication::font();
  for (const double fontFactor : {1.0, 1.5}) {
    QFont font = saved;
    font.setPointSizeF(font.pointSizeF() * fontFactor);
    QApplication::setFont(font);

    TRestrictedBar bar;
    for (const char *call : {"vkr.shell.command()", "vkr.files.writeTextFile()", "vkr.registry.readValue()"})
      bar.AddAsked(QString::fromLatin1(call));
    for (const int width : {bar.minimumSizeHint().width(), 400, 1400}) {
      SCOPED_TRACE(QStringLiteral("bar at %1 px, font x%2").arg(width).arg(fontFactor).toStdString());
      test::ResizeForWidth(bar, width);
      EXPECT_EQ(test::LayoutFaults(bar).join(QLatin1Char('\n')).toStdString(), "");
    }

    for (const QString &folder : {"/home/me/" + QString(400, QLatin1Char('w')), "/tmp/" + QString(300, '\n')}) {
      SCOPED_TRACE(QStringLiteral("confirmation, font x%1").arg(fontFactor).toStdString());
      TTrustProjectForm form(folder);
      form.show();
      QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      EXPECT_EQ(test::LayoutFaults(form).join(QLatin1Char('\n')).toStdString(), "");
      EXPECT_LE(form.width(), 1280) << "the folder's line pushes the buttons off a small screen";
    }
  }
  QApplication::setFont(saved);
}

} // namespace
