#pragma once
// The program's dialog templates and menus, looked up by number.

#include <span>

#include "platform/dialog_template.h"

namespace quelt::res {

// nullptr when there is no template or menu of that number.
const TDialogTemplate* FindDialogTemplate(int number);
const TMenuTemplate* FindMenu(int number);

std::span<const TDialogTemplate> AllDialogTemplates();
std::span<const TMenuTemplate> AllMenus();

}  // namespace quelt::res
