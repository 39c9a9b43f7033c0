#pragma once
// TScriptedServices: the services twin for tests. A test queues the calls it
// expects, each with its answer; every call is checked against the next
// expectation and recorded. An unexpected or mismatched call fails the
// running test (ADD_FAILURE, naming the call) and answers Cancel, No or
// "cancelled", so that nothing ever blocks. Expectations left over when the
// twin is destroyed (or at VerifyAndClear) fail the test too.
//
//     TScriptedServices services;
//     services.ExpectMessage("No Config File Entered", "Error", TButtons::Ok, TIcon::None,
//                            TAnswer::Ok);
//     services.ExpectFileOpen({"Select Config File", kConfigFilter, "cfg",
//                              kHideReadOnly | kPathMustExist | kFileMustExist},
//                             {"/data/part.cfg"});
//     services.SetSetting("Application", "HelpDir", "/usr/share/doc/quelt/help.html");
//
// Settings are not expectations: ReadSetting answers from SetSetting's map
// (or the default) and is recorded. UserSettings() is kept in memory for the
// twin's life; a test fills or reads it directly.

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/services.h"

namespace quelt::testing {

struct TExpectedMessage {
    std::string Text;
    std::string Caption;
    TButtons Buttons = TButtons::Ok;
    TIcon Icon = TIcon::None;
    TAnswer Answer = TAnswer::Ok;
    // Runs while the box is "open", e.g. PumpEvents(...) to let posted
    // commands arrive meanwhile.
    std::function<void()> WhileOpen = {};
};

struct TExpectedFile {
    TFileDialogKind Kind = TFileDialogKind::Open;
    TFileRequest Request;  // title, filter, default extension, options and folder are compared
    // Full paths of the files the user picks; empty: the user cancels. The
    // answer is formatted as the real dialog formats it.
    std::vector<std::string> Chosen;
    // Runs while the dialog is "open", e.g. PumpEvents(...) to let a run go on.
    std::function<void()> WhileOpen;
};

struct TExpectedHelp {
    std::string File;
    THelpCommand Command = THelpCommand::Contents;
    int Context = 0;
};

// One call as it reached the twin.
struct TCall {
    std::string What;  // e.g. MessageBox(text="...", caption="Error", buttons=Ok, icon=None)
    TWindowHandle Owner = nullptr;
};

class TScriptedServices : public TServices {
  public:
    TScriptedServices() = default;
    ~TScriptedServices() override;

    TScriptedServices& ExpectMessage(std::string text, std::string caption, TButtons buttons,
                                     TIcon icon, TAnswer answer,
                                     std::function<void()> whileOpen = {});
    TScriptedServices& ExpectFileOpen(TFileRequest request, std::vector<std::string> chosen,
                                      std::function<void()> whileOpen = {});
    TScriptedServices& ExpectFileSave(TFileRequest request, std::vector<std::string> chosen,
                                      std::function<void()> whileOpen = {});
    TScriptedServices& ExpectHelp(std::string file, THelpCommand command, int context = 0);
    void SetSetting(const std::string& section, const std::string& key, std::string value);

    const std::vector<TCall>& Calls() const { return calls_; }
    std::size_t PendingExpectations() const { return expected_.size(); }
    // Fails the test for every expectation not yet met, then forgets them.
    void VerifyAndClear();
    // Begin minus End calls so far.
    int WaitCursorDepth() const { return waitDepth_; }

    TAnswer MessageBox(TWindowHandle owner, const std::string& text, const std::string& caption,
                       TButtons buttons, TIcon icon) override;
    std::optional<std::string> FileOpen(TWindowHandle owner, const TFileRequest& request) override;
    std::optional<std::string> FileSave(TWindowHandle owner, const TFileRequest& request) override;
    std::string ReadSetting(const std::string& section, const std::string& key,
                            const std::string& defaultValue) override;
    void Help(TWindowHandle owner, const std::string& helpFile, THelpCommand command,
              int context) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    // Recorded ("OpenDocument(path=\"...\")"), never expected; answers as
    // SetOpenDocumentAnswer last said (true unless told).
    bool OpenDocument(const std::string& path) override;
    void SetOpenDocumentAnswer(bool opened) { openDocumentAnswer_ = opened; }
    TUserSettings& UserSettings() override { return userSettings_; }
    // The same, for tests that make its writes fail.
    TMemoryUserSettings& MemorySettings() { return userSettings_; }

  private:
    using TExpectation = std::variant<TExpectedMessage, TExpectedFile, TExpectedHelp>;
    std::optional<std::string> FileDialog(TWindowHandle owner, const TFileRequest& request,
                                          TFileDialogKind kind);

    std::deque<TExpectation> expected_;
    std::vector<TCall> calls_;
    std::map<std::pair<std::string, std::string>, std::string> settings_;
    int waitDepth_ = 0;
    bool openDocumentAnswer_ = true;
    TMemoryUserSettings userSettings_;
};

// `request` as made by a dialog that opens in `folder`, the folder the
// dialog of that field was last left in.
inline TFileRequest InFolder(TFileRequest request, std::string folder) {
    request.Folder = std::move(folder);
    return request;
}

// Describes a call or an expectation the way failures name them.
std::string Describe(const TExpectedMessage& m);
std::string Describe(const TExpectedFile& f);
std::string Describe(const TExpectedHelp& h);
std::string DescribeOptions(unsigned options);

}  // namespace quelt::testing
