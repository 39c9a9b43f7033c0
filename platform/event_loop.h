#pragma once
// The program's event loops and tasks posted to them, the same way on every
// backend. Dialogs run their own modal loops (TDialog::Execute); these are
// for the application's main window and for work that must wait until a
// loop runs.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quelt {

// An event loop that runs until Quit().
class TEventLoop {
  public:
    TEventLoop();
    ~TEventLoop();
    TEventLoop(const TEventLoop&) = delete;
    TEventLoop& operator=(const TEventLoop&) = delete;

    // Runs until Quit(code); returns the code.
    int Run();
    void Quit(int code = 0);

  private:
    struct TState;
    std::unique_ptr<TState> state_;
};

// Runs `task` once, from whichever event loop runs next (a modal dialog's
// included), unless the object is destroyed first.
class TPostedTask {
  public:
    explicit TPostedTask(std::function<void()> task);
    ~TPostedTask();
    TPostedTask(const TPostedTask&) = delete;
    TPostedTask& operator=(const TPostedTask&) = delete;

  private:
    struct TState;
    std::unique_ptr<TState> state_;
};

// A timer of the GUI thread's event loop: calls `onTimeout` every
// Interval() milliseconds from Start() until Stop(), or once when single
// shot. Start() on a running timer starts its interval again.
class TTimer {
  public:
    explicit TTimer(std::function<void()> onTimeout);
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    void SetInterval(int ms);
    int Interval() const;
    void SetSingleShot(bool singleShot);
    void Start();
    void Stop();
    bool Active() const;

  private:
    struct TState;
    std::unique_ptr<TState> state_;
};

// Calls handed in from any thread, run in turn on the GUI thread by its
// event loop; those not yet run when the mailbox goes are dropped. Whoever
// owns the mailbox ends the threads that post to it before it goes.
class TGuiMailbox {
  public:
    TGuiMailbox();
    ~TGuiMailbox();
    TGuiMailbox(const TGuiMailbox&) = delete;
    TGuiMailbox& operator=(const TGuiMailbox&) = delete;

    // Thread-safe; returns at once.
    void Post(std::function<void()> call) const;

  private:
    struct TState;
    std::unique_ptr<TState> state_;
};

// The backend's application: exists for the program's whole run, before
// any window. Tests make their own in their main().
class TApplication {
  public:
    // `name` names the program to the desktop. The backend takes its own
    // options out of argc and argv.
    TApplication(int& argc, char** argv, const std::string& name);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The arguments without the program's name and without those the
    // backend took for itself, in the local 8-bit encoding.
    std::vector<std::string> Arguments() const;

  private:
    struct TState;
    std::unique_ptr<TState> state_;
};

}  // namespace quelt
