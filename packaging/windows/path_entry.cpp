// The installer's helper for the search path: adds the tools' folder to the
// PATH of the user or of the machine, or takes it out again, and tells the
// running programs (Explorer first) that the environment changed. The
// installer's own string functions stop at 1024 characters, which a
// machine's PATH often exceeds; here a PATH of any length keeps every byte
// but the folder's entry.
//
//   path-entry add|remove user|machine FOLDER
//
// Exit status: 0 the PATH was changed, 3 nothing to change (the folder was
// on it already, or was not on it), 1 the PATH could not be read or written,
// 64 a wrong command line.
#include <windows.h>

#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kChanged = 0;
constexpr int kFailed = 1;
constexpr int kUnchanged = 3;
constexpr int kUsage = 64;

// What a process's environment can hold in one variable.
constexpr std::size_t kLongestPath = 32767;

const wchar_t* const kMachineKey =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
const wchar_t* const kUserKey = L"Environment";

void Fail(const std::wstring& what, LSTATUS status) {
    wchar_t* text = nullptr;
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(status), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::fwprintf(stderr, L"path-entry: %ls: %ls\n", what.c_str(), text ? text : L"failed");
    if (text) LocalFree(text);
}

// An entry as it names a folder: without blanks around it, its quotes and
// its last backslashes, with its variables expanded.
std::wstring Folder(std::wstring_view entry) {
    while (!entry.empty() && (entry.front() == L' ' || entry.front() == L'"'))
        entry.remove_prefix(1);
    while (!entry.empty() &&
           (entry.back() == L' ' || entry.back() == L'"' || entry.back() == L'\\'))
        entry.remove_suffix(1);
    std::wstring text(entry);
    if (text.find(L'%') == std::wstring::npos) return text;
    const DWORD size = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (size == 0) return text;
    std::wstring expanded(size, L'\0');
    const DWORD length = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), size);
    if (length == 0 || length > size) return text;
    expanded.resize(length - 1);
    return Folder(expanded);
}

bool SameFolder(std::wstring_view entry, const std::wstring& folder) {
    const std::wstring name = Folder(entry);
    return !name.empty() &&
           CompareStringOrdinal(name.data(), static_cast<int>(name.size()), folder.data(),
                                static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL;
}

std::vector<std::wstring_view> Entries(std::wstring_view path) {
    std::vector<std::wstring_view> entries;
    for (;;) {
        const std::size_t end = path.find(L';');
        entries.push_back(path.substr(0, end));
        if (end == std::wstring_view::npos) return entries;
        path.remove_prefix(end + 1);
    }
}

struct TPathValue {
    bool Exists = false;
    DWORD Type = REG_EXPAND_SZ;
    std::wstring Text;
};

LSTATUS Read(HKEY key, TPathValue& value) {
    for (;;) {
        DWORD type = 0;
        DWORD bytes = 0;
        LSTATUS status = RegQueryValueExW(key, L"Path", nullptr, &type, nullptr, &bytes);
        if (status == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
        if (status != ERROR_SUCCESS) return status;
        if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
        std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
        DWORD got = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        status = RegQueryValueExW(key, L"Path", nullptr, &type,
                                  reinterpret_cast<BYTE*>(text.data()), &got);
        if (status == ERROR_MORE_DATA) continue;  // grown meanwhile
        if (status != ERROR_SUCCESS) return status;
        text.resize(got / sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0') text.pop_back();
        value = {true, type, text};
        return ERROR_SUCCESS;
    }
}

LSTATUS Write(HKEY key, const TPathValue& value) {
    if (value.Text.empty()) return RegDeleteValueW(key, L"Path");
    return RegSetValueExW(key, L"Path", 0, value.Type,
                          reinterpret_cast<const BYTE*>(value.Text.c_str()),
                          static_cast<DWORD>((value.Text.size() + 1) * sizeof(wchar_t)));
}

// The folder's entry appended, after a separator unless the PATH is empty
// or ends with one.
bool Add(TPathValue& value, const std::wstring& given, const std::wstring& folder) {
    for (const std::wstring_view entry : Entries(value.Text))
        if (SameFolder(entry, folder)) return false;
    if (!value.Text.empty() && value.Text.back() != L';') value.Text += L';';
    value.Text += given;
    return true;
}

// Every entry of the folder taken out with one separator, the one before it
// (after it for the first entry); the other entries stay as they were.
bool Remove(TPathValue& value, const std::wstring& folder) {
    const std::vector<std::wstring_view> entries = Entries(value.Text);
    std::wstring kept;
    bool first = true;
    bool removed = false;
    for (const std::wstring_view entry : entries) {
        if (SameFolder(entry, folder)) {
            removed = true;
            continue;
        }
        if (!first) kept += L';';
        kept += entry;
        first = false;
    }
    if (removed) value.Text = kept;
    return removed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fwprintf(stderr, L"Usage: path-entry add|remove user|machine FOLDER\n");
        return kUsage;
    }
    const std::wstring_view action = argv[1];
    const std::wstring_view scope = argv[2];
    const bool adding = action == L"add";
    if ((!adding && action != L"remove") || (scope != L"user" && scope != L"machine")) {
        std::fwprintf(stderr, L"Usage: path-entry add|remove user|machine FOLDER\n");
        return kUsage;
    }
    const std::wstring given = argv[3];
    const std::wstring folder = Folder(given);
    if (folder.empty() || given.find(L';') != std::wstring::npos) {
        std::fwprintf(stderr, L"path-entry: not a folder for PATH: %ls\n", given.c_str());
        return kUsage;
    }

    const bool machine = scope == L"machine";
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExW(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
                                     machine ? kMachineKey : kUserKey, 0, nullptr, 0,
                                     KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) {
        Fail(L"cannot open the PATH", status);
        return kFailed;
    }
    TPathValue value;
    status = Read(key, value);
    if (status != ERROR_SUCCESS) {
        RegCloseKey(key);
        Fail(L"cannot read the PATH", status);
        return kFailed;
    }
    const bool changed = adding ? Add(value, given, folder) : Remove(value, folder);
    if (!changed) {
        RegCloseKey(key);
        return kUnchanged;
    }
    if (value.Text.size() > kLongestPath) {
        RegCloseKey(key);
        std::fwprintf(stderr, L"path-entry: the PATH would be longer than %u characters\n",
                      static_cast<unsigned>(kLongestPath));
        return kFailed;
    }
    status = value.Exists || !value.Text.empty() ? Write(key, value) : ERROR_SUCCESS;
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        Fail(L"cannot write the PATH", status);
        return kFailed;
    }
    // Explorer reads the environment again, so that programs started from
    // it from now on find the tools; one that does not answer holds no one up.
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                        reinterpret_cast<LPARAM>(L"Environment"), SMTO_ABORTIFHUNG, 5000, nullptr);
    return kChanged;
}
