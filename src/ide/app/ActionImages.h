#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

namespace vantorel::ide {

// The images of the actions and panels, by name, from the installation's "Images/Actions/" folder.
class TActionImages {
public:
  // An empty image when the installation lacks the file.
  QIcon Image(const QString &name);

private:
  QHash<QString, QIcon> FImages;
};

} // namespace vantorel::ide
