#pragma once
// The batch run as the Process form drives it: the form talks to the run in
// these terms alone and never sees the engine or the streams.

#include <memory>
#include <string_view>

namespace quelt {

class TBatchRun;

// What the run asks of the form.
class TProcessOutlets {
  public:
    virtual ~TProcessOutlets() = default;
    virtual void Status(std::string_view text) = 0;
    // "Error", one OK button, no icon.
    virtual void ErrorBox(std::string_view text) = 0;
    // "Error", Yes and No, exclamation icon; true for Yes.
    virtual bool Question(std::string_view text) = 0;
    // One of the three fields: 3001, 3003 or 3005.
    virtual void Focus(int control) = 0;
    // Queues one of the commands 500 to 503 for the form itself.
    virtual void Post(int command) = 0;
};

class TProcessRun {
  public:
    explicit TProcessRun(TProcessOutlets& outlets);
    ~TProcessRun();  // abandons a run in progress
    TProcessRun(const TProcessRun&) = delete;
    TProcessRun& operator=(const TProcessRun&) = delete;

    // The Process button: checks the three texts and posts 501. Refused while
    // a run is in progress.
    void CmProcess(std::string_view configPath, std::string_view resultPath,
                   std::string_view fileList);
    // One posted step; false for a command the run did not post last.
    bool Dispatch(int command);
    // Stops the run between two steps; the result file keeps its rows.
    void Abandon();
    bool InProgress() const;

  private:
    class TAdapter;
    std::unique_ptr<TAdapter> adapter_;
    std::unique_ptr<TBatchRun> run_;
};

}  // namespace quelt
