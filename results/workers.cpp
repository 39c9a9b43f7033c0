/*
 * Runs posted jobs on a few threads, or on the caller's when there are none. Post queues a job,
 * Loop takes it and Run catches what it throws, which WaitIdle or Rethrow then hands back once.
 * mutex_ guards the queue, running_, stopping_ and failure_, but not started_ and threads_, so
 * Start must not overlap a Post from another thread.
 */
#include "results/workers.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace quelt::results {

TWorkers::~TWorkers() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Loop returns only on an empty queue, so jobs still waiting run before the joins end.
    for (std::thread& thread : threads_) thread.join();
}

unsigned TWorkers::DefaultCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may give 0 for unknown, which means no threads, as one core does; 16
    // cores give 7.
    return cores > 1 ? std::min(cores - 1, 7u) : 0;
}

void TWorkers::Start(unsigned count) {
    if (started_) return;
    started_ = true;
    try {
        for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { Loop(); });
    } catch (const std::system_error&) {
        // Fewer threads than asked for; the jobs get done all the same.
    }
}

void TWorkers::Post(std::function<void()> job) {
    if (threads_.empty()) return Run(job);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void TWorkers::WaitIdle() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
    }
    Rethrow();
}

void TWorkers::Rethrow() {
    std::exception_ptr failure;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        failure = std::exchange(failure_, nullptr);
    }
    if (failure) std::rethrow_exception(failure);
}

void TWorkers::Run(const std::function<void()>& job) {
    try {
        job();
    } catch (...) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
    }
}

void TWorkers::Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and nothing left
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        // Counted under the lock that took the job, or WaitIdle could return while it runs.
        ++running_;
        lock.unlock();
        Run(job);
        lock.lock();
        if (--running_ == 0 && jobs_.empty()) idle_.notify_all();
    }
}

}  // namespace quelt::results
