#pragma once
// Icons of the program's on Qt: the pictures are compiled-in resources,
// ":/quelt/icons/NAME-SIZE.png" (the program's qrc file lists them).

#include <QIcon>

#include "platform/dialog_template.h"

namespace quelt {

QIcon QIconOf(const TIconTemplate& icon);

}  // namespace quelt
