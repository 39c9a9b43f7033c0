// The result reader's worker threads: what a job throws on a worker reaches
// the caller's thread instead of ending the process.

#include "results/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>

namespace quelt::results {
namespace {

struct TThreads {
    const char* Name;
    unsigned count;  // 0: each job runs on the caller's thread
};

class WorkersTest : public testing::TestWithParam<TThreads> {};

TEST_P(WorkersTest, ExceptionOfAJobIsThrownOnTheCallersThreadOnce) {
    TWorkers workers;
    workers.Start(GetParam().count);
    std::atomic<int> done{0};
    for (int i = 0; i < 20; ++i) {
        workers.Post([i, &done] {
            if (i == 7) throw std::bad_alloc();
            if (i == 9) throw std::runtime_error("second");
            ++done;
        });
    }
    // The first one thrown is kept (on threads, either may come first).
    EXPECT_ANY_THROW(workers.WaitIdle());
    EXPECT_EQ(done.load(), 18);  // the other jobs ran all the same
    EXPECT_NO_THROW(workers.WaitIdle());
    workers.Post([] { throw std::bad_alloc(); });
    EXPECT_THROW(workers.WaitIdle(), std::bad_alloc);
    EXPECT_NO_THROW(workers.Rethrow());
}

// Destroyed with an exception not yet taken, the workers end quietly.
TEST_P(WorkersTest, ExceptionNotTakenEndsNothing) {
    TWorkers workers;
    workers.Start(GetParam().count);
    workers.Post([] { throw std::bad_alloc(); });
}

constexpr TThreads kThreads[] = {{"OnThreads", 3}, {"WithoutThreads", 0}};

INSTANTIATE_TEST_SUITE_P(Results, WorkersTest, testing::ValuesIn(kThreads),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace quelt::results
