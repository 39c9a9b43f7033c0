#pragma once
// Worker threads for reading a result file: jobs taken in the order given,
// and an exception that a job throws carried back to the caller's thread,
// so that a failed allocation on a worker ends in a message like any other.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quelt::results {

// Worker threads taking jobs in the order given, started when first wanted.
// Without threads (not started, one core, or none to be had) each job runs
// at once on the caller's thread. An exception a job throws (memory, above
// all) is kept, the first one, and thrown again on the caller's thread by
// WaitIdle or Rethrow; the other jobs still run.
class TWorkers {
  public:
    TWorkers() = default;
    ~TWorkers();
    TWorkers(const TWorkers&) = delete;
    TWorkers& operator=(const TWorkers&) = delete;

    // Starts `count` threads, by default one less than the cores, at most 7;
    // nothing after the first call. Fewer when the system gives fewer.
    void Start(unsigned count = DefaultCount());
    bool Parallel() const { return !threads_.empty(); }

    // Throws only when the job could not be taken; what the job throws is
    // kept.
    void Post(std::function<void()> job);
    // Until every job posted so far is done; then throws what a job threw.
    void WaitIdle();
    // Throws the first exception a job threw since the last one was thrown.
    void Rethrow();

    static unsigned DefaultCount();

  private:
    void Run(const std::function<void()>& job);
    void Loop();

    bool started_ = false;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
};

}  // namespace quelt::results
