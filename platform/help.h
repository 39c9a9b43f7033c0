#pragma once
// What every backend's help viewer does with a help request before it
// shows anything: the topic a request opens and the checks on the file.

#include <string>

#include "platform/services.h"

namespace quelt {

// The anchor of the help file's topic for a request: "" (the top) for the
// contents, "context-N" for context N.
std::string HelpAnchor(THelpCommand command, int context);

// Whether the help file is HTML (.html or .htm, of any case), which opens
// at its topics; any other file opens as a whole.
bool IsHtmlHelpFile(const std::string& helpFile);

// Why `helpFile` (a path in the local 8-bit encoding) cannot be shown, in
// a sentence naming it (UTF-8); "" when it can.
std::string HelpFileProblem(const std::string& helpFile);

}  // namespace quelt
