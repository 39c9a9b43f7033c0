/*
 * Runs the batch core with no form on screen. RunBatch starts it with CmProcess, and the commands
 * that the run posts are then taken from the queue in the outlets and handed back to Dispatch.
 * Status texts, errors and questions all end up in one log.
 */
#include "batch_driver.h"

#include <string_view>

#include "extract/batch_run.h"
#include "extract/command_queue.h"

namespace quelt::config_test {
namespace {

class TOutlets : public TBatchOutlets {
  public:
    explicit TOutlets(std::string& log) : log_(log) {}
    void Status(TBatchMessage, std::string_view text) override { Add("S:", text); }
    void ErrorBox(TBatchMessage, std::string_view text) override { Add("E:", text); }
    TBatchAnswer Question(TBatchMessage, std::string_view text) override {
        Add("Q:", text);
        return TBatchAnswer::Yes;
    }
    void Focus(TBatchField) override {}
    void Post(TBatchCommand command) override { Queue.Post(command); }

    TCommandQueue Queue;

  private:
    void Add(std::string_view kind, std::string_view text) {
        // The separator goes before each entry except the first, which gives for example
        // "S:one|E:two".
        if (!log_.empty()) log_ += '|';
        log_ += kind;
        log_ += text;
    }
    std::string& log_;
};

}  // namespace

TBatchResult RunBatch(const std::string& configPath, const std::string& resultPath,
                      const std::string& fileList) {
    TBatchResult result;
    TOutlets outlets(result.Log);
    TBatchRun run(outlets);
    run.CmProcess(configPath, resultPath, fileList);
    outlets.Queue.RunAll([&](int command) { run.Dispatch(command); });
    // Read after the queue has been worked off, since the posted commands carry the run on to its
    // end.
    result.Completed = run.Report().End == TRunEnd::Completed;
    return result;
}

}  // namespace quelt::config_test
