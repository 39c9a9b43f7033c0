// TFileWatcher on Win32: one worker thread waits on a change notification
// of each folder concerned (a watched folder, the folder of a watched file)
// and hands every notice to the GUI thread through a mailbox, where a
// watched file's size and time tell whether it is the one that changed.

#include "platform/file_watcher.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <thread>
#include <vector>

#include "io/os.h"
#include "platform/event_loop.h"

namespace quelt {
namespace {

namespace fs = std::filesystem;

// What is compared to tell whether a file changed. A missing file keeps the default values, so two
// stamps of a missing file are equal.
struct TStamp {
    bool Exists = false;
    ULONGLONG Size = 0;
    FILETIME Written = {};
    bool operator==(const TStamp& o) const {
        return Exists == o.Exists && Size == o.Size && CompareFileTime(&Written, &o.Written) == 0;
    }
};

TStamp StampOf(const fs::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    TStamp stamp;
    if (!GetFileAttributesExW(os::SystemPath(path).c_str(), GetFileExInfoStandard, &data))
        return stamp;
    stamp.Exists = true;
    // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301.
    stamp.Size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp.Written = data.ftLastWriteTime;
    return stamp;
}

// The folder a notice for `path` comes from: the folder itself, or a file's.
fs::path NoticeFolder(const fs::path& path, bool folder) {
    if (folder) return path;
    // A bare name such as notes.txt has an empty parent, which stands for the current folder.
    fs::path parent = path.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

}  // namespace

struct TFileWatcher::TState {
    struct TEntry {
        fs::path Path;
        bool Folder = false;
        TStamp Stamp;
    };
    // Belongs to the GUI thread: the worker gets copies of the handles and folders and never reads
    // this list, so it needs no lock.
    std::vector<TEntry> Entries;
    std::function<void()> OnFile, OnFolder;
    TGuiMailbox Mailbox;
    std::thread Worker;
    HANDLE Stop = nullptr;

    TState() : Stop(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    // The worker uses Mailbox and Stop, so it must end before either goes. Notices still queued
    // are dropped when Mailbox is destroyed after this body.
    ~TState() {
        EndWorker();
        CloseHandle(Stop);
    }

    void EndWorker() {
        if (!Worker.joinable()) return;
        SetEvent(Stop);
        Worker.join();
        // Stop is a manual-reset event and stays set until here; left set, it would end the next
        // worker at its first wait.
        ResetEvent(Stop);
    }

    // The worker anew over the folders the entries need now.
    void StartWorker() {
        // Must come first: assigning to a std::thread that is still joinable terminates the
        // program.
        EndWorker();
        std::vector<fs::path> folders;
        for (const TEntry& entry : Entries) {
            const fs::path folder = NoticeFolder(entry.Path, entry.Folder);
            if (std::find(folders.begin(), folders.end(), folder) == folders.end())
                folders.push_back(folder);
        }
        if (folders.empty()) return;
        // Stop sits at index 0 because the wait reports the lowest signalled index, so a stop wins
        // over pending notices. It also shifts the folders by one: handles[3] belongs to
        // watched[2].
        std::vector<HANDLE> handles = {Stop};
        std::vector<fs::path> watched;
        for (const fs::path& folder : folders) {
            // One wait takes at most MAXIMUM_WAIT_OBJECTS handles.
            if (handles.size() == MAXIMUM_WAIT_OBJECTS) break;
            HANDLE change = FindFirstChangeNotificationW(
                os::SystemPath(folder).c_str(), FALSE,
                FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                    FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
            // A folder that can't be opened is left out of both lists, which keeps their indexes
            // in step.
            if (change == INVALID_HANDLE_VALUE) continue;
            handles.push_back(change);
            watched.push_back(folder);
        }
        Worker = std::thread([this, handles, watched] {
            for (;;) {
                const DWORD which = WaitForMultipleObjects(static_cast<DWORD>(handles.size()),
                                                           handles.data(), FALSE, INFINITE);
                if (which == WAIT_OBJECT_0 || which == WAIT_FAILED) break;
                const std::size_t index = which - WAIT_OBJECT_0;
                if (index >= handles.size()) break;
                const fs::path folder = watched[index - 1];
                Mailbox.Post([this, folder] { Heard(folder); });
                // Re-arms the handle, which otherwise stays signalled and would make every
                // following wait return at once with the same notice.
                if (!FindNextChangeNotification(handles[index])) break;
            }
            for (std::size_t i = 1; i < handles.size(); ++i)
                FindCloseChangeNotification(handles[i]);
        });
    }

    // On the GUI thread: a notice from `folder`.
    void Heard(const fs::path& folder) {
        // The flags gather the result over all entries, so one notice calls each handler at most
        // once, however many files changed.
        bool fileChanged = false;
        bool folderChanged = false;
        bool gone = false;
        for (TEntry& entry : Entries) {
            if (NoticeFolder(entry.Path, entry.Folder) != folder) continue;
            if (entry.Folder) {
                folderChanged = true;
                continue;
            }
            const TStamp now = StampOf(entry.Path);
            // A notice names only the folder. When a neighbouring file was written, this one's
            // stamp is still equal and it is passed over.
            if (now == entry.Stamp) continue;
            entry.Stamp = now;
            fileChanged = true;
            gone = gone || !now.Exists;
        }
        if (gone) {
            // Vanished files leave the list before the handlers run, so a handler can Add the same
            // path again once the file is back; Add would ignore a path still listed. Restarting
            // joins the worker, which works because this runs on the GUI thread.
            std::erase_if(Entries, [](const TEntry& e) { return !e.Folder && !e.Stamp.Exists; });
            StartWorker();
        }
        // Copies: a handler may change the watcher.
        if (fileChanged && OnFile) {
            const std::function<void()> onFile = OnFile;
            onFile();
        }
        if (folderChanged && OnFolder) {
            const std::function<void()> onFolder = OnFolder;
            onFolder();
        }
    }
};

TFileWatcher::TFileWatcher() : state_(std::make_unique<TState>()) {}
TFileWatcher::~TFileWatcher() = default;

void TFileWatcher::SetOnFileChanged(std::function<void()> onChanged) {
    state_->OnFile = std::move(onChanged);
}

void TFileWatcher::SetOnFolderChanged(std::function<void()> onChanged) {
    state_->OnFolder = std::move(onChanged);
}

void TFileWatcher::Add(const std::filesystem::path& path) {
    // Paths are compared as written, not resolved: a.txt and ./a.txt count as two entries.
    if (path.empty() || Watches(path)) return;
    std::error_code ec;
    const fs::file_status status = fs::status(os::SystemPath(path), ec);
    if (ec || !fs::exists(status)) return;
    const bool folder = fs::is_directory(status);
    // The stamp taken here is what the first notice is compared with. A folder gets an empty one,
    // since Heard reports folders without looking at stamps.
    state_->Entries.push_back({path, folder, folder ? TStamp{} : StampOf(path)});
    state_->StartWorker();
}

bool TFileWatcher::Watches(const std::filesystem::path& path) const {
    return std::any_of(state_->Entries.begin(), state_->Entries.end(),
                       [&](const TState::TEntry& e) { return e.Path == path; });
}

void TFileWatcher::Clear() {
    // A notice already queued may still arrive afterwards, but it finds no entry for its folder
    // and calls no handler. The handlers themselves stay set.
    state_->EndWorker();
    state_->Entries.clear();
}

}  // namespace quelt
