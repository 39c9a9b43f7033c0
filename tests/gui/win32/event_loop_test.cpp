// The event loops on Win32: timers, posted tasks and the mailbox of worker
// threads, delivered through the GUI thread's message window to whatever
// loop runs, nested ones included; and the file watcher.

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/event_loop.h"
#include "platform/file_watcher.h"
#include "tests/gui/win32/win32_test_support.h"
#include "tests/support/test_files.h"

namespace quelt {
namespace {

using testing_support::TScratchDir;
using win32::testing::PumpFor;
using win32::testing::PumpUntil;

TEST(Win32Timer, SingleShotFiresOnceAndRepeatingGoesOnUntilStopped) {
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
    ASSERT_TRUE(PumpUntil([&] { return repeated >= 3; }));
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(single.Active());
    repeating.Stop();
    EXPECT_FALSE(repeating.Active());
    const int stoppedAt = repeated;
    PumpFor(60);
    EXPECT_EQ(repeated, stoppedAt);
}

// A handler may stop its own timer, and a timer destroyed while running
// fires no more.
TEST(Win32Timer, HandlerStopsItsTimerAndADestroyedTimerIsSilent) {
    int fired = 0;
    std::unique_ptr<TTimer> timer;
    timer = std::make_unique<TTimer>([&] {
        if (++fired == 2) timer->Stop();
    });
    timer->SetInterval(5);
    timer->Start();
    ASSERT_TRUE(PumpUntil([&] { return fired == 2; }));
    PumpFor(40);
    EXPECT_EQ(fired, 2);
    timer->Start();
    timer.reset();
    PumpFor(40);
    EXPECT_EQ(fired, 2);
}

TEST(Win32PostedTask, RunsOnceFromTheNextLoopUnlessDestroyedFirst) {
    int ran = 0, dropped = 0;
    TPostedTask task([&] { ++ran; });
    auto gone = std::make_unique<TPostedTask>([&] { ++dropped; });
    EXPECT_EQ(ran, 0);  // not before a loop runs
    gone.reset();
    PumpFor(30);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(dropped, 0);
}

// The main window's loop ends with the code of Quit, called by a task.
TEST(Win32EventLoop, RunEndsWithTheCodeOfQuit) {
    TEventLoop loop;
    std::vector<int> order;
    TPostedTask first([&] { order.push_back(1); });
    TPostedTask second([&] {
        order.push_back(2);
        loop.Quit(7);
    });
    EXPECT_EQ(loop.Run(), 7);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// A task that runs a modal loop of its own (a message box) leaves the next
// tasks to that loop, as a form opened by a posted task does.
TEST(Win32PostedTask, TasksRunInsideTheNestedLoopOfAMessageBox) {
    bool inner = false, boxOpen = false;
    std::unique_ptr<TPostedTask> innerTask;
    TPostedTask outer([&] {
        innerTask = std::make_unique<TPostedTask>([&] {
            inner = true;
            boxOpen = win32::testing::ThreadWindowNamed(L"Nested") != nullptr;
            if (HWND box = win32::testing::ThreadWindowNamed(L"Nested"))
                win32::testing::PressButton(box, IDOK);
        });
        MessageBoxW(nullptr, L"Waits for the inner task", L"Nested", MB_OK | MB_TASKMODAL);
    });
    ASSERT_TRUE(PumpUntil([&] { return inner; }));
    EXPECT_TRUE(boxOpen);
    PumpUntil([] { return win32::testing::ThreadWindowNamed(L"Nested") == nullptr; });
}

TEST(Win32GuiMailbox, CallsFromOtherThreadsRunInTurnOnTheGuiThread) {
    const std::thread::id gui = std::this_thread::get_id();
    std::vector<int> order;
    bool onGui = true;
    TGuiMailbox mailbox;
    std::thread worker([&] {
        for (int i = 0; i < 500; ++i)
            mailbox.Post([&, i] {
                onGui = onGui && std::this_thread::get_id() == gui;
                order.push_back(i);
            });
    });
    worker.join();
    EXPECT_TRUE(order.empty());  // not before the loop runs
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 500; }));
    bool inTurn = true;
    for (int i = 0; i < 500; ++i) inTurn = inTurn && order[i] == i;
    EXPECT_TRUE(inTurn);
    EXPECT_TRUE(onGui);
}

TEST(Win32GuiMailbox, CallsNotYetRunAreDroppedWithTheMailbox) {
    bool ran = false, other = false;
    auto mailbox = std::make_unique<TGuiMailbox>();
    TGuiMailbox stays;
    std::thread([&] {
        mailbox->Post([&] { ran = true; });
        stays.Post([&] { other = true; });
    }).join();
    mailbox.reset();
    ASSERT_TRUE(PumpUntil([&] { return other; }));
    EXPECT_FALSE(ran);
}

TEST(Win32FileWatcher, HearsAChangedFileAndAChangeInAFolder) {
    TScratchDir dir;
    const std::filesystem::path file = dir.Put("watched.txt", "one");
    int fileChanges = 0, folderChanges = 0;
    TFileWatcher watcher;
    watcher.SetOnFileChanged([&] { ++fileChanges; });
    watcher.SetOnFolderChanged([&] { ++folderChanges; });
    watcher.Add(file);
    watcher.Add(dir.Path());
    watcher.Add(dir.Path() / "missing.txt");
    EXPECT_TRUE(watcher.Watches(file));
    EXPECT_TRUE(watcher.Watches(dir.Path()));
    EXPECT_FALSE(watcher.Watches(dir.Path() / "missing.txt"));
    std::ofstream(file, std::ios::app) << "two";
    ASSERT_TRUE(PumpUntil([&] { return fileChanges > 0; }));
    dir.Put("new.txt", "");
    ASSERT_TRUE(PumpUntil([&] { return folderChanges > 0; }));
    watcher.Clear();
    EXPECT_FALSE(watcher.Watches(file));
    EXPECT_FALSE(watcher.Watches(dir.Path()));
}

// A file that goes is heard once and is no longer watched; a file beside a
// watched one that changes is not the watched file's change.
TEST(Win32FileWatcher, RemovedFileIsHeardAndNoLongerWatched) {
    TScratchDir dir;
    const std::filesystem::path file = dir.Put("watched.txt", "one");
    int fileChanges = 0;
    TFileWatcher watcher;
    watcher.SetOnFileChanged([&] { ++fileChanges; });
    watcher.Add(file);
    dir.Put("beside.txt", "other");
    PumpFor(300);
    EXPECT_EQ(fileChanges, 0);
    std::filesystem::remove(file);
    ASSERT_TRUE(PumpUntil([&] { return fileChanges > 0; }));
    EXPECT_FALSE(watcher.Watches(file));
}

}  // namespace
}  // namespace quelt
