#pragma once
// What a form puts into a submenu it fills (TDialog::SetSubmenu); the menu
// bars themselves are built by the backend from the menu templates
// (platform/dialog_template.h).

#include <string>

namespace quelt {

// One item of a submenu the program fills.
struct TMenuEntry {
    int Command;
    std::string Text;  // UTF-8; '&' marks the mnemonic, "&&" shows '&'
};

}  // namespace quelt
