#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

namespace vantorel::ide {

// The images of the actions and panels, by name, from the installation's "Images/Actions/" folder. The pictures are
// one-colour shapes; they are drawn in the colours of the application's palette when first asked for (after the
// theme is applied), so they stand out in the dark theme as in the light one, disabled ones too.
class TActionImages {
public:
  // An empty image when the installation lacks the file.
  QIcon Image(const QString &name);

private:
  QHash<QString, QIcon> FImages;
};

} // namespace vantorel::ide
