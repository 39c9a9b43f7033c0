// The layer's timers, the mailbox of the GUI thread and the file watcher:
// what the Results window's live reading and watch are built on.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "platform/event_loop.h"
#include "platform/file_watcher.h"
#include "platform/testing/gui_test.h"
#include "tests/support/test_files.h"

namespace quelt {
namespace {

using testing::PumpEvents;
using testing::PumpUntil;
using testing_support::TScratchDir;

// Tests timers, the mailbox and the file watcher against a running event loop. Work is set up
// first, then PumpUntil or PumpEvents runs the loop so that callbacks can arrive, and the counters
// they changed by reference are checked. PumpUntil waits for something that must happen; a fixed
// 50 ms pump gives something unwanted the chance to happen.
TEST(Timer, SingleShotFiresOnceAndRepeatingGoesOnUntilStopped) {
    int once = 0, repeated = 0;
    TTimer single([&] { ++once; });
    single.SetSingleShot(true);
    single.SetInterval(10);
    TTimer repeating([&] { ++repeated; });
    repeating.SetInterval(10);
    EXPECT_EQ(repeating.Interval(), 10);
    single.Start();
    repeating.Start();
    EXPECT_TRUE(single.Active());
    // Three ticks at 10 ms leave the single shot time to fire again, so a count still at 1 shows
    // that it stopped itself.
    ASSERT_TRUE(PumpUntil([&] { return repeated >= 3; }));
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(single.Active());
    repeating.Stop();
    EXPECT_FALSE(repeating.Active());
    // The count is taken after Stop, and the 50 ms pump spans about five intervals, so a timer
    // still running would raise it.
    const int stoppedAt = repeated;
    PumpEvents(50);
    EXPECT_EQ(repeated, stoppedAt);
}

TEST(GuiMailbox, CallsFromAnotherThreadRunInTurnOnTheGuiThread) {
    const std::thread::id gui = std::this_thread::get_id();
    std::vector<int> order;
    bool onGui = true;
    TGuiMailbox mailbox;
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i)
            mailbox.Post([&, i] {
                onGui = onGui && std::this_thread::get_id() == gui;
                order.push_back(i);
            });
    });
    // Joining first means all five posts are made before the loop runs, so an empty list shows
    // that Post only queues.
    worker.join();
    EXPECT_TRUE(order.empty());  // not before the loop runs
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 5; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(onGui);
}

TEST(GuiMailbox, CallsNotYetRunAreDroppedWithTheMailbox) {
    bool ran = false;
    auto mailbox = std::make_unique<TGuiMailbox>();
    mailbox->Post([&] { ran = true; });
    // The mailbox goes while its call is still queued; the pump then gives that call its chance to
    // run.
    mailbox.reset();
    PumpEvents(50);
    EXPECT_FALSE(ran);
}

TEST(FileWatcher, HearsAChangedFileAndAChangeInAFolder) {
    TScratchDir dir;
    const std::filesystem::path file = dir.Put("watched.txt", "one");
    std::atomic<int> fileChanges = 0, folderChanges = 0;
    TFileWatcher watcher;
    watcher.SetOnFileChanged([&] { ++fileChanges; });
    watcher.SetOnFolderChanged([&] { ++folderChanges; });
    watcher.Add(file);
    watcher.Add(dir.Path());
    EXPECT_TRUE(watcher.Watches(file));
    EXPECT_TRUE(watcher.Watches(dir.Path()));
    // A file inside a watched folder does not count as watched itself.
    EXPECT_FALSE(watcher.Watches(dir.Path() / "other.txt"));
    std::ofstream(file, std::ios::app) << "two";
    ASSERT_TRUE(PumpUntil([&] { return fileChanges > 0; }));
    dir.Put("new.txt", "");
    ASSERT_TRUE(PumpUntil([&] { return folderChanges > 0; }));
    watcher.Clear();
    EXPECT_FALSE(watcher.Watches(file));
    EXPECT_FALSE(watcher.Watches(dir.Path()));
}

}  // namespace
}  // namespace quelt
