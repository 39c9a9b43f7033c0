// Arbitrary bytes as an existing file that may be a quelt workbook: the
// check reads the zip's directory and inflates parts of it, all from the
// file, and must neither crash nor read beyond what it holds.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "formats/workbook/workbook_writer.h"

namespace {

// One file for every input, removed at exit.
const std::string& FilePath() {
    static const std::string path = [] {
        char name[] = "/tmp/quelt-fuzz-workbook-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) std::abort();
        close(fd);
        std::atexit([] { std::remove(FilePath().c_str()); });
        return std::string(name);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(FilePath().c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    quelt::LooksLikeWorkbookResult(FilePath());
    return 0;
}
