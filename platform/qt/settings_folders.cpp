// SettingsFolders() on Qt: the XDG folders and the program's own.
#include <QCoreApplication>
#include <QDir>

#include "platform/qt/text.h"
#include "platform/settings.h"

namespace quelt {
namespace {

std::filesystem::path PathOf(const QString& folder) {
    return std::filesystem::path(PathFromQString(QDir::fromNativeSeparators(folder)));
}

}  // namespace

// Lists the user's folder first, then the system's, then the program's. Nothing checks that a
// folder exists, and duplicates stay.
std::vector<std::filesystem::path> SettingsFolders() {
    std::vector<std::filesystem::path> folders;
    const auto addAbsolute = [&folders](const QString& folder) {
        if (!folder.isEmpty() && QDir::isAbsolutePath(folder)) folders.push_back(PathOf(folder));
    };

    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Tested here as well as in addAbsolute, which would drop a relative value without putting
    // ~/.config in its place.
    if (!home.isEmpty() && QDir::isAbsolutePath(home))
        addAbsolute(home);
    else
        addAbsolute(QDir::homePath() + QStringLiteral("/.config"));

    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty()) dirs = QStringLiteral("/etc/xdg");
    // Relative entries are dropped one by one: where the separator is a colon, "/a:b:/c" gives /a
    // and /c.
    for (const QString& dir : dirs.split(QDir::listSeparator(), Qt::SkipEmptyParts))
        addAbsolute(dir);

    const QString exeDir = QCoreApplication::applicationDirPath();
    if (!exeDir.isEmpty()) {
        // cleanPath resolves the ".." in the text alone: /opt/app/bin gives /opt/app/etc/xdg.
        addAbsolute(QDir::cleanPath(exeDir + QStringLiteral("/../etc/xdg")));
        addAbsolute(exeDir);
    }
    return folders;
}

}  // namespace quelt
