/*
 * Runs a tool's body behind handlers for every exception and gives its messages one form. RunTool
 * stores the tool's name, prepares the console and the arguments, then calls the body; Message and
 * PlainMessage put the stored name before their text.
 */
#include "cli/tool_entry.h"

#include <cstdio>
#include <exception>
#include <new>

#include "io/terminal_text.h"

namespace quelt::cli {

namespace {

// A view, not a copy: the characters given to RunTool must outlive every later message.
std::string_view program = "quelt";

// A message that needs no memory: the one for a failed allocation, and the
// fallback when composing another one fails.
void PlainMessage(std::string_view text) noexcept {
    std::fwrite(program.data(), 1, program.size(), stderr);
    std::fputs(": ", stderr);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace

std::string VersionText(std::string_view name) {
    return std::string(name) + " " QUELT_PACKAGE_VERSION;
}

void Message(std::string_view text, std::string_view detail, std::string_view reason) {
    std::string line(program);
    line += ": ";
    line += TerminalText(text);
    for (const std::string_view part : {detail, reason}) {
        if (part.empty()) continue;
        line += ": ";
        line += TerminalText(part);
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

int RunTool(std::string_view name, int argc, char** argv, TToolBody body) {
    // Set before the first call that could throw, so that even an early failure is reported under
    // the tool's name.
    program = name;
    try {
        os::PrepareConsole();
        os::KeepStandardStreamBytes();
        os::ReportFileSizeLimit();
        const os::TArguments arguments(argc, argv);
        return body(arguments);
    } catch (const std::bad_alloc&) {
        PlainMessage("out of memory");
    } catch (const std::exception& e) {
        // Message allocates and may throw again; without this inner try, that exception would
        // leave RunTool.
        try {
            Message("internal error", e.what());
        } catch (...) {
            PlainMessage("internal error");
        }
    } catch (...) {
        PlainMessage("internal error");
    }
    return kExitInternalError;
}

}  // namespace quelt::cli
