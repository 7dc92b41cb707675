/*
 * Makes the fresh braced upper-case GUID each new project's ID starts with.
 */
#include "shared/project/AppProject.h"

#include <QUuid>

namespace vantorel {

QString TAppProject::NewID() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

} // namespace vantorel
