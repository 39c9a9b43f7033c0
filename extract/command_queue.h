#pragma once
// A queue of posted commands, run one at a time in posting order: what a
// window's message loop does for the batch run, without a window.

#include <cstddef>
#include <deque>

namespace quelt {

class TCommandQueue {
  public:
    void Post(int command) { queue_.push_back(command); }
    bool Empty() const { return queue_.empty(); }
    std::size_t Size() const { return queue_.size(); }

    // Takes the oldest command; false when none is queued.
    bool Take(int& command) {
        if (queue_.empty()) return false;
        command = queue_.front();
        queue_.pop_front();
        return true;
    }

    // Hands every command to `dispatch` in posting order, commands posted
    // meanwhile included, until the queue is empty. Returns how many ran.
    template <class Dispatch>
    std::size_t RunAll(Dispatch&& dispatch) {
        std::size_t ran = 0;
        for (int command; Take(command); ++ran) dispatch(command);
        return ran;
    }

  private:
    std::deque<int> queue_;
};

}  // namespace quelt
