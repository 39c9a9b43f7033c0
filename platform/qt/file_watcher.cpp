/*
 * Watches files and folders through a QFileSystemWatcher and relays its two signals to two
 * callbacks, which are not told the path. Clear drops the watched paths but keeps the callbacks.
 */
#include "platform/file_watcher.h"

#include <QFileSystemWatcher>
#include <QStringList>

#include "platform/qt/text.h"

namespace quelt {

struct TFileWatcher::TState {
    QFileSystemWatcher Watcher;
    std::function<void()> OnFile, OnFolder;
};

namespace {
QString QtPath(const std::filesystem::path& path) {
    return QStringFromPath(path.string());
}
}  // namespace

TFileWatcher::TFileWatcher() : state_(std::make_unique<TState>()) {
    // The lambdas look the callback up at each signal, so one set later still takes effect, and an
    // unset one is skipped.
    TState* state = state_.get();
    QObject::connect(&state->Watcher, &QFileSystemWatcher::fileChanged, [state] {
        if (state->OnFile) state->OnFile();
    });
    QObject::connect(&state->Watcher, &QFileSystemWatcher::directoryChanged, [state] {
        if (state->OnFolder) state->OnFolder();
    });
}

TFileWatcher::~TFileWatcher() = default;

void TFileWatcher::SetOnFileChanged(std::function<void()> onChanged) {
    state_->OnFile = std::move(onChanged);
}

void TFileWatcher::SetOnFolderChanged(std::function<void()> onChanged) {
    state_->OnFolder = std::move(onChanged);
}

void TFileWatcher::Add(const std::filesystem::path& path) {
    state_->Watcher.addPath(QtPath(path));
}

bool TFileWatcher::Watches(const std::filesystem::path& path) const {
    const QString name = QtPath(path);
    // Names are compared as text, so a path must be spelled as it was for Add. Qt also drops a
    // file from its list once it is removed or renamed.
    return state_->Watcher.files().contains(name) || state_->Watcher.directories().contains(name);
}

void TFileWatcher::Clear() {
    const QStringList watched = state_->Watcher.files() + state_->Watcher.directories();
    if (!watched.isEmpty()) state_->Watcher.removePaths(watched);
}

}  // namespace quelt
