#pragma once
// The run's outlets for tests: every call is recorded in one log, questions
// are answered from a script, and posted commands go to a queue that the
// test runs in posting order.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "extract/batch_run.h"
#include "extract/command_queue.h"

namespace quelt::testing_support {

// Log entries: "S:" status text, "E:" error box, "Q:" question, "F:" focus
// (ConfigFile, ResultFile or DataFiles), "P:" posted command, "N:" note;
// entries are separated by '|'.
class TScriptedOutlets : public TBatchOutlets {
  public:
    // Answers for the questions to come, in order: 'Y' or 'N'.
    void Answer(std::string_view answers) {
        answers_.insert(answers_.end(), answers.begin(), answers.end());
    }
    bool AllAnswered() const { return answers_.empty(); }

    void Status(TBatchMessage, std::string_view text) override { Add("S:", text); }
    void ErrorBox(TBatchMessage, std::string_view text) override { Add("E:", text); }
    TBatchAnswer Question(TBatchMessage, std::string_view text) override {
        Add("Q:", text);
        if (OnQuestion) OnQuestion();
        if (answers_.empty()) {
            ADD_FAILURE() << "unscripted question: " << text;
            return TBatchAnswer::No;
        }
        const char answer = answers_.front();
        answers_.pop_front();
        return answer == 'Y' ? TBatchAnswer::Yes : TBatchAnswer::No;
    }
    void Focus(TBatchField field) override {
        switch (field) {
            case TBatchField::ConfigFile:
                return Add("F:", "ConfigFile");
            case TBatchField::ResultFile:
                return Add("F:", "ResultFile");
            case TBatchField::DataFiles:
                return Add("F:", "DataFiles");
        }
    }
    void Note(TBatchMessage, std::string_view text) override { Add("N:", text); }
    void Post(TBatchCommand command) override {
        Add("P:", std::to_string(command));
        Queue.Post(command);
    }

    // Runs every posted command; each must be one the run accepts.
    void RunAll(TBatchRun& run) {
        Queue.RunAll([&](int command) { EXPECT_TRUE(run.Dispatch(command)) << command; });
    }

    std::string Log;
    TCommandQueue Queue;
    std::function<void()> OnQuestion;

  private:
    void Add(std::string_view kind, std::string_view text) {
        if (!Log.empty()) Log += '|';
        Log += kind;
        Log += text;
    }

    std::deque<char> answers_;
};

}  // namespace quelt::testing_support
