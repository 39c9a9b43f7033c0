/*
 * Joins chosen paths into one string, quoting part by part so that blanks inside a name differ
 * from the separating ones.
 */
#include "platform/file_dialog.h"

#include <filesystem>

namespace quelt {
namespace {

std::string QuoteIfBlank(const std::string& part) {
    if (part.find(' ') == std::string::npos) return part;
    return '"' + part + '"';
}

}  // namespace

std::string FormatFileSelection(const std::vector<std::string>& paths) {
    if (paths.empty()) return {};
    if (paths.size() == 1) return QuoteIfBlank(paths.front());
    // Only the first path supplies the folder: "/a b/x" and "/a b/y z" give "/a b" x "y z", quotes
    // included.
    std::string out = QuoteIfBlank(std::filesystem::path(paths.front()).parent_path().string());
    for (const std::string& p : paths) {
        out += ' ';
        out += QuoteIfBlank(std::filesystem::path(p).filename().string());
    }
    return out;
}

}  // namespace quelt
