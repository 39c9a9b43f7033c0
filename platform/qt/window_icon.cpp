/*
 * Collects one picture per listed size into a QIcon; with no sizes the icon stays null.
 */
#include "platform/qt/window_icon.h"

#include "platform/qt/text.h"

namespace quelt {

QIcon QIconOf(const TIconTemplate& icon) {
    QIcon out;
    for (int size : icon.Sizes)
        out.addFile(
            QStringLiteral(":/quelt/icons/%1-%2.png").arg(QStringFromUtf8(icon.Name)).arg(size));
    return out;
}

}  // namespace quelt
