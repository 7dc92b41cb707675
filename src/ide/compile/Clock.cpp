/*
 * Supplies TClock's real clock, a single static instance for the whole process, and writes times
 * of day through the translated catalog pattern.
 */
#include "ide/compile/Clock.h"

#include "shared/i18n/I18nModule.h"

namespace vantorel::ide {

namespace {

class TSystemClock final : public TClock {
public:
  QDateTime Now() override { return QDateTime::currentDateTime(); }
};

} // namespace

TClock &TClock::System() {
  static TSystemClock clock;
  return clock;
}

QString TClock::TimeText(const QDateTime &Time) {
  // Qt reads "mm" as minutes, so each "nn" of the translated pattern is swapped for it before
  // formatting.
  return Time.toString(
      TI18nModule::Tr(QStringLiteral("hh:nn:ss.zzz")).replace(QLatin1String("nn"), QLatin1String("mm")));
}

} // namespace vantorel::ide
