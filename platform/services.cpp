/*
 * Holds service code that needs no backend: a default refusal to open documents, the help request
 * composed from ReadSetting and Help, and the enumerators' names as text.
 */
#include "platform/services.h"

namespace quelt {

// Services without a desktop start no program.
bool TServices::OpenDocument(const std::string&) {
    return false;
}

void ShowHelpFile(TServices& services, TWindowHandle owner, THelpCommand command, int context) {
    // An empty setting still reaches Help, so an implementation has to expect an empty file name.
    const std::string helpFile = services.ReadSetting("Application", "HelpDir", "");
    services.Help(owner, helpFile, command, context);
}

const char* ToString(TButtons buttons) {
    switch (buttons) {
        case TButtons::Ok:
            return "Ok";
        case TButtons::YesNo:
            return "YesNo";
        case TButtons::YesNoCancel:
            return "YesNoCancel";
    }
    // Reached only by a value outside the enumerators; with no default in the switch, compilers
    // can warn about an enumerator left out.
    return "?";
}

const char* ToString(TIcon icon) {
    switch (icon) {
        case TIcon::None:
            return "None";
        case TIcon::Question:
            return "Question";
        case TIcon::Exclamation:
            return "Exclamation";
        case TIcon::Information:
            return "Information";
        case TIcon::Stop:
            return "Stop";
    }
    return "?";
}

const char* ToString(TAnswer answer) {
    switch (answer) {
        case TAnswer::Ok:
            return "Ok";
        case TAnswer::Cancel:
            return "Cancel";
        case TAnswer::Yes:
            return "Yes";
        case TAnswer::No:
            return "No";
    }
    return "?";
}

}  // namespace quelt
