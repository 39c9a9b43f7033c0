/*
 * Plays the user's side of message boxes, file dialogs and help from a queue of expectations that
 * a test fills beforehand. Each such call is first logged as text with its owner, then held
 * against the front of the queue, so the order of the calls matters as well as their arguments. A
 * match is taken off and answered as scripted; anything else fails the test and gets a neutral
 * answer. Settings, the wait cursor and opened documents are logged too, but need no expectation.
 * What is still queued at the end is reported as calls that never came.
 */
#include "platform/testing/scripted_services.h"

#include <gtest/gtest.h>

#include "platform/file_dialog.h"

namespace quelt::testing {
namespace {

// Line breaks, tabs and quotes are escaped so that a description stays on one line in the log and
// in failures: a"b followed by a line break becomes "a\"b\n".
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    return out + '"';
}

// Serves both the calls made and the expected ones, so the two lines of a failure can be compared
// word by word.
std::string DescribeMessage(const std::string& text, const std::string& caption, TButtons buttons,
                            TIcon icon) {
    return "MessageBox(text=" + Quoted(text) + ", caption=" + Quoted(caption) +
           ", buttons=" + ToString(buttons) + ", icon=" + ToString(icon) + ")";
}

std::string DescribeFile(TFileDialogKind kind, const TFileRequest& r) {
    return std::string(kind == TFileDialogKind::Open ? "FileOpen" : "FileSave") +
           "(title=" + Quoted(r.Title) + ", filter=" + Quoted(r.Filter) +
           ", defaultExt=" + Quoted(r.DefaultExt) + ", options=" + DescribeOptions(r.Options) +
           (r.Folder.empty() ? std::string() : ", folder=" + Quoted(r.Folder)) + ")";
}

// The context number is left out for the contents command, where Help() does not compare it
// either.
std::string DescribeHelp(const std::string& file, THelpCommand command, int context) {
    return "Help(file=" + Quoted(file) + ", " +
           (command == THelpCommand::Contents ? std::string("contents")
                                              : "context " + std::to_string(context)) +
           ")";
}

// Lets one generic lambda describe whichever kind of expectation the variant holds, by choosing
// the Describe overload for its type.
std::string DescribeAny(const auto& expectation) {
    return Describe(expectation);
}

}  // namespace

// Names come in the order of the table, not of the bits' values: kMultiSelect | kHideReadOnly
// gives "HideReadOnly|MultiSelect". Bits outside the table are passed over, and "0" is returned
// when no name was found.
std::string DescribeOptions(unsigned options) {
    static constexpr std::pair<unsigned, const char*> kNames[] = {
        {kHideReadOnly, "HideReadOnly"},   {kPathMustExist, "PathMustExist"},
        {kFileMustExist, "FileMustExist"}, {kOverwritePrompt, "OverwritePrompt"},
        {kMultiSelect, "MultiSelect"},
    };
    std::string out;
    for (const auto& [bit, name] : kNames) {
        if (!(options & bit)) continue;
        if (!out.empty()) out += '|';
        out += name;
    }
    return out.empty() ? "0" : out;
}

std::string Describe(const TExpectedMessage& m) {
    return DescribeMessage(m.Text, m.Caption, m.Buttons, m.Icon) + " -> " + ToString(m.Answer);
}

std::string Describe(const TExpectedFile& f) {
    std::string chosen;
    // The separator goes before each path but the first: two paths a and b end up as ["a", "b"].
    // An empty list is shown as "cancel", which is how FileDialog() answers it.
    for (const std::string& p : f.Chosen) chosen += (chosen.empty() ? "" : ", ") + Quoted(p);
    return DescribeFile(f.Kind, f.Request) + " -> " +
           (f.Chosen.empty() ? std::string("cancel") : "[" + chosen + "]");
}

std::string Describe(const TExpectedHelp& h) {
    return DescribeHelp(h.File, h.Command, h.Context);
}

// A test that forgets to verify still fails for the calls that did not come, as long as the object
// dies while that test is running.
TScriptedServices::~TScriptedServices() {
    VerifyAndClear();
}

// Expectations are met in the order they are added; returning the object lets a test chain them.
// whileOpen runs during the matching call, in place of what a user would do while the box is up.
TScriptedServices& TScriptedServices::ExpectMessage(std::string text, std::string caption,
                                                    TButtons buttons, TIcon icon, TAnswer answer,
                                                    std::function<void()> whileOpen) {
    expected_.push_back(TExpectedMessage{std::move(text), std::move(caption), buttons, icon, answer,
                                         std::move(whileOpen)});
    return *this;
}

// An empty list of chosen files scripts a cancelled dialog.
TScriptedServices& TScriptedServices::ExpectFileOpen(TFileRequest request,
                                                     std::vector<std::string> chosen,
                                                     std::function<void()> whileOpen) {
    expected_.push_back(TExpectedFile{TFileDialogKind::Open, std::move(request), std::move(chosen),
                                      std::move(whileOpen)});
    return *this;
}

TScriptedServices& TScriptedServices::ExpectFileSave(TFileRequest request,
                                                     std::vector<std::string> chosen,
                                                     std::function<void()> whileOpen) {
    expected_.push_back(TExpectedFile{TFileDialogKind::Save, std::move(request), std::move(chosen),
                                      std::move(whileOpen)});
    return *this;
}

TScriptedServices& TScriptedServices::ExpectHelp(std::string file, THelpCommand command,
                                                 int context) {
    expected_.push_back(TExpectedHelp{std::move(file), command, context});
    return *this;
}

void TScriptedServices::SetSetting(const std::string& section, const std::string& key,
                                   std::string value) {
    // Section and key together identify a value; setting the same pair again replaces it.
    settings_[{section, key}] = std::move(value);
}

void TScriptedServices::VerifyAndClear() {
    for (const TExpectation& e : expected_)
        ADD_FAILURE() << "expected call did not happen: "
                      << std::visit([](const auto& x) { return DescribeAny(x); }, e);
    // Emptied after reporting, so a second call, or the destructor after an explicit one, does not
    // report the same expectations again.
    expected_.clear();
}

TAnswer TScriptedServices::MessageBox(TWindowHandle owner, const std::string& text,
                                      const std::string& caption, TButtons buttons, TIcon icon) {
    const std::string what = DescribeMessage(text, caption, buttons, icon);
    calls_.push_back({what, owner});
    // The answer given when the script does not fit: the one that declines, as far as the buttons
    // offer it, so the calling code can run on after the failure. With only an Ok button it has to
    // be Ok.
    const TAnswer refusal = buttons == TButtons::Ok      ? TAnswer::Ok
                            : buttons == TButtons::YesNo ? TAnswer::No
                                                         : TAnswer::Cancel;
    // An expectation of another kind stays in the queue: a later call may still meet it, and
    // otherwise VerifyAndClear() reports it.
    if (expected_.empty() || !std::holds_alternative<TExpectedMessage>(expected_.front())) {
        ADD_FAILURE() << "unexpected call: " << what << "\n  expected: "
                      << (expected_.empty()
                              ? std::string("nothing")
                              : std::visit([](const auto& x) { return DescribeAny(x); },
                                           expected_.front()));
        return refusal;
    }
    // Copied, because pop_front() destroys the original. It is taken off before WhileOpen runs, so
    // a call made from within that function meets the next expectation rather than this one.
    const TExpectedMessage e = std::get<TExpectedMessage>(expected_.front());
    expected_.pop_front();
    // A call of the right kind with other arguments has used up its expectation, so one wrong text
    // does not throw every later call out of step.
    if (e.Text != text || e.Caption != caption || e.Buttons != buttons || e.Icon != icon) {
        ADD_FAILURE() << "mismatched call: " << what << "\n  expected: " << Describe(e);
        return refusal;
    }
    if (e.WhileOpen) e.WhileOpen();
    return e.Answer;
}

std::optional<std::string> TScriptedServices::FileDialog(TWindowHandle owner,
                                                         const TFileRequest& request,
                                                         TFileDialogKind kind) {
    const std::string what = DescribeFile(kind, request);
    calls_.push_back({what, owner});
    // The order of the tests matters: front() needs a non-empty queue and std::get throws for
    // another alternative. An expected open dialog does not serve for a save, and stays queued.
    if (expected_.empty() || !std::holds_alternative<TExpectedFile>(expected_.front()) ||
        std::get<TExpectedFile>(expected_.front()).Kind != kind) {
        ADD_FAILURE() << "unexpected call: " << what << "\n  expected: "
                      << (expected_.empty()
                              ? std::string("nothing")
                              : std::visit([](const auto& x) { return DescribeAny(x); },
                                           expected_.front()));
        return std::nullopt;
    }
    const TExpectedFile e = std::get<TExpectedFile>(expected_.front());
    expected_.pop_front();
    const TFileRequest& r = e.Request;
    if (r.Title != request.Title || r.Filter != request.Filter ||
        r.DefaultExt != request.DefaultExt || r.Options != request.Options ||
        r.Folder != request.Folder) {
        ADD_FAILURE() << "mismatched call: " << what << "\n  expected: " << Describe(e);
        // No value is also what a cancelled dialog returns, so the caller takes its cancel path
        // after a failure.
        return std::nullopt;
    }
    if (e.WhileOpen) e.WhileOpen();
    if (e.Chosen.empty()) return std::nullopt;
    // The form of the result follows the options of the request, not the number of files: with
    // kMultiSelect even a single file goes through FormatFileSelection, and without it only the
    // first chosen file is returned.
    if (request.Options & kMultiSelect) return FormatFileSelection(e.Chosen);
    return e.Chosen.front();
}

std::optional<std::string> TScriptedServices::FileOpen(TWindowHandle owner,
                                                       const TFileRequest& request) {
    return FileDialog(owner, request, TFileDialogKind::Open);
}

std::optional<std::string> TScriptedServices::FileSave(TWindowHandle owner,
                                                       const TFileRequest& request) {
    return FileDialog(owner, request, TFileDialogKind::Save);
}

std::string TScriptedServices::ReadSetting(const std::string& section, const std::string& key,
                                           const std::string& defaultValue) {
    // Only the section and key are logged, not the default or the value found. A setting nobody
    // set is no failure; the caller gets its own default back.
    calls_.push_back({"ReadSetting(" + Quoted(section) + ", " + Quoted(key) + ")", nullptr});
    auto it = settings_.find({section, key});
    return it == settings_.end() ? defaultValue : it->second;
}

void TScriptedServices::Help(TWindowHandle owner, const std::string& helpFile, THelpCommand command,
                             int context) {
    const std::string what = DescribeHelp(helpFile, command, context);
    calls_.push_back({what, owner});
    if (expected_.empty() || !std::holds_alternative<TExpectedHelp>(expected_.front())) {
        ADD_FAILURE() << "unexpected call: " << what << "\n  expected: "
                      << (expected_.empty()
                              ? std::string("nothing")
                              : std::visit([](const auto& x) { return DescribeAny(x); },
                                           expected_.front()));
        return;
    }
    const TExpectedHelp e = std::get<TExpectedHelp>(expected_.front());
    expected_.pop_front();
    // The context counts only for the context command; for the contents command a differing number
    // is ignored. Help has no answer to give, so a mismatch just fails the test.
    if (e.File != helpFile || e.Command != command ||
        (command == THelpCommand::Context && e.Context != context))
        ADD_FAILURE() << "mismatched call: " << what << "\n  expected: " << Describe(e);
}

void TScriptedServices::BeginWaitCursor() {
    calls_.push_back({"BeginWaitCursor()", nullptr});
    // A depth rather than a flag, so that nested waits balance: two begins and one end leave it at
    // 1.
    ++waitDepth_;
}

void TScriptedServices::EndWaitCursor() {
    calls_.push_back({"EndWaitCursor()", nullptr});
    --waitDepth_;
}

// The answer is the same for every path and does not touch the queue, so a test checks the path
// through the logged call.
bool TScriptedServices::OpenDocument(const std::string& path) {
    calls_.push_back({"OpenDocument(path=\"" + path + "\")", nullptr});
    return openDocumentAnswer_;
}

}  // namespace quelt::testing
