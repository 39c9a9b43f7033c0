#include "platform/control_host.h"

// The controls of a host by id and by place, the same on every backend;
// what is done to them is the backend's (control_host.cpp of
// platform/<backend>/).

namespace quelt {

TWindowHandle TControlHost::Control(int id) const {
    if (id == -1) return nullptr;
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

TWindowHandle TControlHost::ControlAt(std::size_t index) const {
    return index < ordered_.size() ? ordered_[index] : nullptr;
}

}  // namespace quelt
