#pragma once

#include <QString>

namespace vantorel::platform {

// The path of a file of ours (sockets, locks) in the user's runtime folder. The toolkit checks that folder: owned
// by the user, mode 0700, no link. Empty when there is none: a name in a folder others can write could be taken
// first by another user, who would then receive what is meant for the user or keep the user's programs from
// starting.
QString UserRuntimeFile(const QString &fileName);

} // namespace vantorel::platform
