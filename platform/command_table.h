#pragma once
// TCommandTable: command numbers bound to handlers, the one table behind
// TDialog and TFrameWindow. Buttons dispatch their id, menu items their
// command number, posted commands their number; what an unbound command does
// is up to the window that owns the table.

#include <functional>
#include <map>

namespace quelt {

class TCommandTable {
  public:
    using THandler = std::function<void()>;

    // Binds `command` to `handler`, replacing an earlier binding; an empty
    // handler unbinds it.
    void Bind(int command, THandler handler);
    // Binds `command` to a member function of `object`.
    template <class T>
    void Bind(int command, T* object, void (T::*handler)()) {
        Bind(command, [object, handler] { (object->*handler)(); });
    }

    // Runs the handler bound to `command`; false when none is bound. The
    // handler may rebind its own command while it runs.
    bool Dispatch(int command) const;

  private:
    std::map<int, THandler> handlers_;
};

}  // namespace quelt
