#include "platform/command_table.h"

#include <utility>

namespace quelt {

void TCommandTable::Bind(int command, THandler handler) {
    if (handler) {
        handlers_[command] = std::move(handler);
    } else {
        handlers_.erase(command);
    }
}

bool TCommandTable::Dispatch(int command) const {
    const auto it = handlers_.find(command);
    if (it == handlers_.end()) return false;
    // A copy: the handler may rebind its own command.
    const THandler handler = it->second;
    handler();
    return true;
}

}  // namespace quelt
