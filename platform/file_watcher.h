#pragma once
// TFileWatcher: the desktop's notice of changes to files and folders, heard
// on the GUI thread. A notice may come late or never (network shares), so a
// careful user also polls.

#include <filesystem>
#include <functional>
#include <memory>

namespace quelt {

class TFileWatcher {
  public:
    TFileWatcher();
    ~TFileWatcher();
    TFileWatcher(const TFileWatcher&) = delete;
    TFileWatcher& operator=(const TFileWatcher&) = delete;

    // A watched file changed, was replaced or removed (and is no longer
    // watched then); something in a watched folder changed.
    void SetOnFileChanged(std::function<void()> onChanged);
    void SetOnFolderChanged(std::function<void()> onChanged);

    // Watches a file or a folder; one that is not there is not watched.
    void Add(const std::filesystem::path& path);
    // Whether the file or folder is watched now.
    bool Watches(const std::filesystem::path& path) const;
    // Watches nothing any more.
    void Clear();

  private:
    struct TState;
    std::unique_ptr<TState> state_;
};

}  // namespace quelt
