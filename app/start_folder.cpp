/*
 * Reads the current folder once into a function-local static, so a later change of folder does not
 * alter the answer.
 */
#include "app/start_folder.h"

#include <filesystem>
#include <system_error>

#include "io/os.h"

namespace quelt {

const std::string& StartFolder() {
    static const std::string folder = [] {
        std::error_code ec;
        const std::filesystem::path current = std::filesystem::current_path(ec);
        return ec ? std::string() : os::BytesFromPath(current);
    }();
    return folder;
}

}  // namespace quelt
