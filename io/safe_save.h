#pragma once
// Saving a file so that a failure never costs its old content: the new
// content goes to a temporary file beside the old one, and only a complete,
// synced copy is renamed over it.

#include <filesystem>
#include <string>
#include <string_view>

namespace quelt {

// Replaces the content of the file at `path` with `content`, or creates the
// file. Every write is checked, the new file is synced, given the old file's
// permissions and renamed over the old one, then the folder is synced. When
// `path` is a symbolic link, the file it points to is replaced and the link
// stays. Returns false when the new content could not be put in place whole;
// the old file is then left byte for byte as it was, and no temporary file
// stays behind. A file that exists but may not be written is refused, as an
// open for writing would refuse it.
//
// With TLinks::ReplaceName a symbolic link at `path` is not followed: the
// link itself is replaced by the new file (for a copy kept under a fixed
// name beside another file, where a planted link must not send the content
// elsewhere). With `likeFile`, the new file takes that file's permissions,
// owner and group instead of those of the file it replaces. Owner and group
// are kept as far as the user may set them.
enum class TLinks { Follow, ReplaceName };
bool SafeSave(const std::filesystem::path& path, std::string_view content,
              TLinks links = TLinks::Follow, const std::filesystem::path& likeFile = {});

// Reads the whole file, byte for byte. False when it cannot be read.
bool ReadFileBytes(const std::filesystem::path& path, std::string& bytes);

}  // namespace quelt
