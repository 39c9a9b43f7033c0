#pragma once
// Runs a config file through the batch run core as the Process form does, in
// a file of its own: the batch run's types and the platform's share names.

#include <string>

namespace quelt::config_test {

struct TBatchResult {
    bool Completed = false;
    std::string Log;  // status texts and messages, '|' between two
};

// Runs `configPath` over the data files of `fileList` (the Process form's
// data files field) into `resultPath`, answering Yes to every question.
TBatchResult RunBatch(const std::string& configPath, const std::string& resultPath,
                      const std::string& fileList);

}  // namespace quelt::config_test
