/*
 * Stands between a form and the batch run: calls from the form are forwarded to a TBatchRun, and
 * what the run asks for comes back through the adapter, which translates the answer type.
 */
#include "app/process_run.h"

#include "extract/batch_run.h"

namespace quelt {

// Holds only a reference, so the outlets must outlive the TProcessRun, its destructor included.
class TProcessRun::TAdapter : public TBatchOutlets {
  public:
    explicit TAdapter(TProcessOutlets& form) : form_(form) {}
    void Status(std::string_view text) override { form_.Status(text); }
    void ErrorBox(std::string_view text) override { form_.ErrorBox(text); }
    TBatchAnswer Question(std::string_view text) override {
        return form_.Question(text) ? TBatchAnswer::Yes : TBatchAnswer::No;
    }
    void Focus(int control) override { form_.Focus(control); }
    void Post(int command) override { form_.Post(command); }

  private:
    TProcessOutlets& form_;
};

// The run is built on *adapter_, which relies on adapter_ being declared before run_ in the class:
// members are initialised in that order.
TProcessRun::TProcessRun(TProcessOutlets& outlets)
    : adapter_(std::make_unique<TAdapter>(outlets)), run_(std::make_unique<TBatchRun>(*adapter_)) {}

TProcessRun::~TProcessRun() {
    // The run goes first: abandoning it may still reach the outlets.
    run_.reset();
}

void TProcessRun::CmProcess(std::string_view configPath, std::string_view resultPath,
                            std::string_view fileList) {
    run_->CmProcess(configPath, resultPath, fileList);
}

bool TProcessRun::Dispatch(int command) {
    return run_->Dispatch(command);
}

void TProcessRun::Abandon() {
    run_->Abandon();
}

bool TProcessRun::InProgress() const {
    return run_->InProgress();
}

}  // namespace quelt
