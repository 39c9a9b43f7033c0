// quelt-config: the features of a data file, a config file made of them, and
// a check of a config file against data files. Data files are read and
// matched by the engine's own rules, so what this tool lists is what a run
// finds.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "cli/tool_entry.h"
#include "cli/wildcards.h"
#include "config/config_check.h"
#include "config/config_file.h"
#include "config/features.h"
#include "io/os.h"
#include "io/terminal_text.h"
#include "io/text_stream.h"
#include "io/utf8.h"

namespace {

using namespace quelt;
namespace fs = std::filesystem;

enum TExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,   // an input could not be read, or the config not written
    kExitMissing = 6,  // check: some entry is missing from some data file
    kExitUsage = 64,   // the command line was wrong
};

// "quelt-config: TEXT: DETAIL: REASON", the parts that are there.
void Message(std::string_view text, std::string_view detail = {}, int error = 0) {
    cli::Message(text, detail, error != 0 ? os::ErrorText(error) : std::string());
}

// The result of the write is not looked at here. A failure stays in the stream's error flag until
// Finish asks for it, so a path that has written output should return through Finish.
void Out(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// Standard output took everything; a failed write is reported, not passed
// over as success.
int Finish(int code) {
    // The flush brings out errors of bytes still buffered, ferror those of earlier writes. Either
    // one replaces the given code, even kExitMissing, because the listing is then incomplete.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        Message("standard output", {}, errno);
        return kExitFailed;
    }
    return code;
}

// Text from a data file as a terminal shows it: control characters as '?'.
std::string Printable(std::string_view text) {
    // Each control byte becomes exactly one '?', so the length stays the same and Padded still
    // lines up. The cast keeps bytes from 0x80 up from counting as negative, and so as control
    // characters, where char is signed.
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') c = '?';
    return out;
}

// Widths count bytes. A longer text is kept whole and pushes the rest of its row to the right.
std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// ---- Listing ---------------------------------------------------------------

// The value kinds' names in the table's order, `between` each two.
std::string KindNames(std::string_view between) {
    std::string names;
    for (int kind = 0; kind < kValueKinds; ++kind)
        names.append(kind == 0 ? std::string_view() : between).append(ValueKindName(kind));
    return names;
}

std::string CsvCell(std::string_view cell) {
    // Quotes a cell only when it holds a comma, a quote or a line end, and doubles the quotes
    // inside: a"b becomes "a""b".
    if (cell.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(cell);
    std::string out = "\"";
    for (const char c : cell) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// A JSON string of bytes: UTF-8 as it stands, any other text taken as
// Latin-1, as the Configuration form takes a file that is not UTF-8.
std::string JsonString(std::string_view text) {
    const bool valid = utf8::IsValid(text);
    std::string out = "\"";
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", b);
            out += escape;
        } else if (b >= 0x80 && !valid) {
            utf8::AppendLatin1(out, b);
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A value the feature lacks leaves blanks as wide as its name, so each kind keeps its column from
// row to row. The blanks this leaves at the end of the row are cut off again.
std::string TableRow(const TFeature& f) {
    std::string row = f.Address + "  " + Padded(Printable(f.EntrySY()), 2) + "  " +
                      Padded(Printable(f.Name), 20) + " ";
    for (int kind = 0; kind < kValueKinds; ++kind) {
        const std::string_view name = ValueKindName(kind);
        row += ' ';
        row += f.HasValue(kind) ? std::string(name) : std::string(name.size(), ' ');
    }
    row.erase(row.find_last_not_of(' ') + 1);
    return row + "\n";
}

// Empty values are written as empty cells, which keeps the later ones under their names in the
// header line of RunFeatures.
std::string CsvRow(const TFeature& f) {
    std::string row =
        CsvCell(f.ShortAddress()) + "," + CsvCell(f.EntrySY()) + "," + CsvCell(f.Name);
    for (const std::string& value : f.Values) row += "," + CsvCell(value);
    return row + "\n";
}

// Unlike the CSV row, the object leaves out values the feature lacks, so a reader has to test for
// a key. The comma depends on the first kind written, not on kind 0, which may be missing.
std::string JsonObject(const TFeature& f) {
    std::string object = "{\"address\":" + JsonString(f.ShortAddress()) +
                         ",\"sy\":" + JsonString(f.EntrySY()) + ",\"name\":" + JsonString(f.Name) +
                         ",\"values\":{";
    bool first = true;
    for (int kind = 0; kind < kValueKinds; ++kind) {
        if (!f.HasValue(kind)) continue;
        object += first ? "\"" : ",\"";
        object += ValueKindName(kind);
        object += "\":" + JsonString(f.Values[static_cast<std::size_t>(kind)]);
        first = false;
    }
    return object + "}}";
}

// Opens a data file, with the tool's message when it cannot be read.
bool OpenData(TInStream& in, const std::string& path) {
    if (in.Open(os::PathFromBytes(path))) return true;
    Message(path, {}, in.Error());
    return false;
}

int RunFeatures(const std::string& path, const std::string& format) {
    TInStream in;
    if (!OpenData(in, path)) return kExitFailed;
    // Nothing goes out before the header line has been found.
    bool begun = false;
    const auto begin = [&] {
        if (begun) return;
        begun = true;
        if (format == "csv") Out("ADR,SY,NAME," + KindNames(",") + "\n");
        if (format == "table") Out(" ADR  SY  NAME                  VALUES\n");
        if (format == "json") Out("{\"file\":" + JsonString(path) + ",\"features\":[");
    };
    bool first = true;
    TFeatureScan scan;
    scan.Feature = [&](const TFeature& f) {
        begin();
        if (format == "csv") return Out(CsvRow(f));
        if (format == "table") return Out(TableRow(f));
        Out((first ? "\n" : ",\n") + JsonObject(f));
        first = false;
    };
    if (ScanFeatures(in, scan) == TFeaturesRead::NoHeader) {
        Message(NoHeaderMessage(path));
        return Finish(kExitFailed);
    }
    begin();
    if (format == "json")
        Out(std::string(first ? "" : "\n") +
            "],\"repeated_lines\":" + std::to_string(scan.RepeatedLines) + "}\n");
    if (scan.RepeatedLines > 0)
        Message(path, std::to_string(scan.RepeatedLines) +
                          " later lines repeat the address and SY of a listed feature, which "
                          "counts");
    return Finish(kExitOk);
}

// ---- A config made of a data file ------------------------------------------

struct TNewOptions {
    std::vector<std::string> Kinds;
    std::vector<std::string> Features;
    std::string Description;
    // Tells a description given as empty text from one not given, which gets the default.
    bool HasDescription = false;
    bool Force = false;
    std::string Data;
    std::string Config;
};

// The key of a feature named "10/X", as the engine matches it.
struct TNamedFeature {
    // Label is the text as typed, for messages; Key is what is compared.
    std::string Label;
    std::string Key;
};

bool ParseKinds(const std::vector<std::string>& names, TKindSet& kinds) {
    kinds = {};
    for (const std::string& name : names) {
        const std::optional<int> kind = ValueKindByName(name);
        if (!kind) {
            Message("--kinds", "'" + name + "' is none of " + KindNames(", "));
            return false;
        }
        kinds[static_cast<std::size_t>(*kind)] = true;
    }
    return true;
}

bool ParseLabels(const std::vector<std::string>& labels, std::vector<TNamedFeature>& named) {
    for (const std::string& label : labels) {
        const std::size_t slash = label.find('/');
        const std::size_t syLength = slash == std::string::npos ? 0 : label.size() - slash - 1;
        // A label without a slash has syLength 0 and is refused here too. The address may take one
        // to four characters and the SY one or two, which also keeps the subtraction from 4 below
        // from wrapping around.
        if (slash == 0 || slash > 4 || syLength < 1 || syLength > 2) {
            Message("--features", "'" + label + "' is not ADR/SY, as in 10/X");
            return false;
        }
        const std::string address = label.substr(0, slash);
        // Builds the fixed six-character key: address right-justified in four columns, SY
        // left-justified in two. 10/X gives two blanks, "10", "X" and a blank.
        std::string key = std::string(4 - address.size(), ' ') + address + label.substr(slash + 1);
        if (syLength == 1) key += ' ';
        named.push_back({label, std::move(key)});
    }
    return true;
}

// An empty description passes, and so does one of exactly kDescriptionLength bytes.
bool CheckDescription(const std::string& description) {
    if (description.find_first_of("\r\n\x1a") != std::string::npos) {
        Message("--description", "a description is one line, without CR, LF or Ctrl-Z");
        return false;
    }
    if (description.size() > kDescriptionLength) {
        Message("--description", "longer than the 79 characters a config file keeps");
        return false;
    }
    return true;
}

// The picks of the named features, or of all when none are named.
bool ChooseFeatures(const TNewOptions& o, const std::vector<TNamedFeature>& named,
                    const TFeatureList& list, const TKindSet& kinds,
                    std::vector<TFeaturePick>& picks) {
    if (named.empty()) {
        for (const TFeature& f : list.Features) picks.push_back(PickOf(f, kinds));
        return true;
    }
    // The search goes on after a miss, so one run names all features that are not there. The false
    // at the end then stops RunNew before it writes.
    bool all = true;
    for (const TNamedFeature& n : named) {
        // Both sides must be padded alike, so a change to the key built in ParseLabels has to
        // follow FeatureKey. The picks are taken in the order of the labels, not of the data file.
        const auto f = std::find_if(list.Features.begin(), list.Features.end(),
                                    [&](const TFeature& f) { return FeatureKey(f) == n.Key; });
        if (f == list.Features.end()) {
            Message("no feature " + n.Label + " in " + o.Data);
            all = false;
        } else {
            picks.push_back(PickOf(*f, kinds));
        }
    }
    return all;
}

// Writes through the safe save. Without --force the name is first taken by
// creating the file exclusively, so that a file there is never replaced.
int WriteNewConfig(const TNewOptions& o, const std::string& description,
                   const std::vector<std::string>& lines) {
    const fs::path path = os::PathFromBytes(o.Config);
    std::error_code ec;
    // Compares the files themselves, so another spelling of the path or a link to the data file is
    // caught as well. This holds with --force too. When CONFIG does not exist yet, the comparison
    // gives false or an error, and the run goes on.
    if (fs::equivalent(path, os::PathFromBytes(o.Data), ec) && !ec) {
        Message(o.Config, "is the data file, not replaced");
        return kExitFailed;
    }
    bool taken = false;
    if (!o.Force) {
        // Cleared so that a failure which sets no errno is not reported with the reason of an
        // earlier one.
        errno = 0;
        const os::FileHandle file = os::CreateNewFile(path);
        if (file == os::kNoFile) {
            // Copied at once, as building the message could change errno.
            const int error = errno;
            if (error == EEXIST)
                Message(o.Config, "not replaced without --force", error);
            else
                Message("File open error", o.Config, error);
            return kExitFailed;
        }
        // Only the name is needed. The empty file stays in place until the save below puts the
        // real content there.
        os::CloseFile(file);
        taken = true;
    }
    errno = 0;
    if (WriteConfigFile(path, description, lines)) return kExitOk;
    const int error = errno;
    // Removes only the placeholder made above. With --force nothing is removed, since a file at
    // that path may be the user's own. The error is saved first because the removal can change
    // errno.
    if (taken) fs::remove(path, ec);
    Message("File open error", o.Config, error);
    return kExitFailed;
}

int RunNew(const TNewOptions& o) {
    TKindSet kinds;
    std::vector<TNamedFeature> named;
    if (!ParseKinds(o.Kinds, kinds) || !ParseLabels(o.Features, named)) return kExitUsage;
    if (o.HasDescription && !CheckDescription(o.Description)) return kExitUsage;

    TFeatureList list;
    errno = 0;
    switch (ReadFeatures(os::PathFromBytes(o.Data), list)) {
        case TFeaturesRead::OpenFailed:
            Message(o.Data, {}, errno);
            return kExitFailed;
        case TFeaturesRead::NoHeader:
            Message(NoHeaderMessage(o.Data));
            return kExitFailed;
        case TFeaturesRead::Ok:
            break;
    }
    std::vector<TFeaturePick> picks;
    if (!ChooseFeatures(o, named, list, kinds, picks)) return kExitFailed;
    std::vector<std::string> lines;
    MergeFeatures(lines, picks);
    if (lines.empty()) {
        Message("No Records to Save", o.Data + " has no features");
        return kExitFailed;
    }
    if (lines.size() > kMaxConfigEntries) {
        Message(o.Data, std::to_string(lines.size()) +
                            " features, more than the 9999 entries a config file holds");
        return kExitFailed;
    }
    const std::string bareName = os::BytesFromPath(os::PathFromBytes(o.Data).filename());
    const std::string text = o.HasDescription ? o.Description : FeaturesDescription(bareName);
    if (o.Config == "-") {
        Out(ConfigFileText(text, lines));
        return Finish(kExitOk);
    }
    return WriteNewConfig(o, text, lines);
}

// ---- A config checked against data files -------------------------------------

// One finding of a check: an entry that data files lack, or a feature of
// data files that no entry names; and the files that share it.
struct TFinding {
    bool Missing = true;
    std::size_t Order = 0;  // the entry's index, or the count of findings when first met
    std::string Text;       // "missing: 20/D", "not in the config: 70/Y HOLE 4"
    std::vector<std::size_t> Files;
};

struct TCheckRun {
    std::vector<std::string> Read;  // the data files read, as given
    std::vector<TFinding> Findings;
    std::unordered_map<std::string, std::size_t> ByText;
    bool Unreadable = false;
    bool Missing = false;

    void Add(bool missing, std::size_t order, std::string text) {
        const auto [at, fresh] = ByText.try_emplace(text, Findings.size());
        if (fresh)
            Findings.push_back({missing, missing ? order : Findings.size(), std::move(text), {}});
        Findings[at->second].Files.push_back(Read.size() - 1);
    }
};

// Checks every data file. Files that cannot be read are reported when
// `tell`; with `byFile`, each file's findings go out as they are found.
TCheckRun CheckAll(TConfigCheck& check, const std::vector<std::string>& data, bool tell,
                   bool byFile) {
    TCheckRun run;
    for (const std::string& path : data) {
        errno = 0;
        const TFileCheck file = check.CheckFile(os::PathFromBytes(path));
        if (file.Read != TFeaturesRead::Ok) {
            if (tell && file.Read == TFeaturesRead::OpenFailed) Message(path, {}, errno);
            if (tell && file.Read == TFeaturesRead::NoHeader) Message(NoHeaderMessage(path));
            run.Unreadable = true;
            continue;
        }
        run.Read.push_back(path);
        const std::string name = Printable(path);
        for (const std::size_t i : file.Missing) {
            std::string text = "missing: " + Printable(check.Entries()[i].Label());
            if (byFile) Out(name + ": " + text + "\n");
            run.Add(true, i, std::move(text));
        }
        for (const TFeature& f : file.NotInConfig) {
            std::string text = "not in the config: " + Printable(f.Label()) +
                               (f.Name.empty() ? "" : " " + Printable(f.Name));
            if (byFile) Out(name + ": " + text + "\n");
            run.Add(false, 0, std::move(text));
        }
        run.Missing = run.Missing || !file.Missing.empty();
    }
    return run;
}

// A finding of this many files or fewer is listed with their names (when
// they are not all the files), so that the gap of one file stands out.
constexpr std::size_t kNamedFiles = 3;

// The findings, those of the fewest files first: the gaps of single files
// are what a user acts on, while a finding of every file is most often the
// config's own choice. One line for a finding of many files ("79 of 80
// files: ..."), one line per file, as --by-file gives it, for one of few.
void PrintGrouped(const TCheckRun& run) {
    std::vector<const TFinding*> order;
    for (const TFinding& f : run.Findings) order.push_back(&f);
    std::sort(order.begin(), order.end(), [](const TFinding* a, const TFinding* b) {
        if (a->Files.size() != b->Files.size()) return a->Files.size() < b->Files.size();
        if (a->Missing != b->Missing) return a->Missing;
        return a->Order < b->Order;
    });
    const std::size_t all = run.Read.size();
    for (const TFinding* f : order) {
        if (f->Files.size() <= kNamedFiles && (f->Files.size() < all || all == 1)) {
            for (const std::size_t file : f->Files)
                Out(Printable(run.Read[file]) + ": " + f->Text + "\n");
        } else {
            Out(std::to_string(f->Files.size()) + " of " + std::to_string(all) +
                " files: " + f->Text + "\n");
        }
    }
}

// "the addresses from 120 on appear shifted by +10: quelt-adjust part.cfg
// 120 9999 10", the adjust run that mends the config.
std::string ShiftHint(const TAddressShift& shift, const std::string& config) {
    const std::string amount = std::to_string(shift.Amount);
    const int end = shift.ToTheTop ? kHighestAddress : shift.End;
    return "the addresses from " + std::to_string(shift.Start) +
           (shift.ToTheTop ? " on" : " to " + std::to_string(shift.End)) + " appear shifted by " +
           (shift.Amount > 0 ? "+" : "") + amount + ": quelt-adjust " +
           os::ShellWord(Printable(config)) + " " + std::to_string(shift.Start) + " " +
           std::to_string(end) + " " + amount + "\n";
}

int RunCheck(const std::string& config, const std::vector<std::string>& data, bool byFile) {
    TConfigCheck check;
    errno = 0;
    switch (check.Load(os::PathFromBytes(config))) {
        case TConfigLoad::OpenFailed:
            Message("Error Processing Config File", config, errno);
            return kExitFailed;
        case TConfigLoad::Invalid:
            Message("Error Processing Config File", config);
            return kExitFailed;
        case TConfigLoad::Ok:
            break;
    }
    const TCheckRun run = CheckAll(check, data, true, byFile);
    if (byFile && data.size() > 1)
        for (const std::size_t i : check.InNoFile())
            Out("in no data file: " + Printable(check.Entries()[i].Label()) + "\n");
    const std::optional<TAddressShift> shift = check.FindShift();
    if (shift) Out(ShiftHint(*shift, config));
    if (!byFile && shift) {
        // What is left is what a check of the mended config finds.
        check.ApplyShift(*shift);
        const TCheckRun mended = CheckAll(check, run.Read, false, false);
        if (!mended.Findings.empty()) Out("what the check finds once they are shifted:\n");
        PrintGrouped(mended);
    } else if (!byFile) {
        PrintGrouped(run);
    }
    return Finish(run.Unreadable ? kExitFailed : run.Missing ? kExitMissing : kExitOk);
}

constexpr const char* kDescription =
    "Reads the features of measuring machine data files, makes config files of them and\n"
    "checks config files against data files. A data file is read as a run reads it: the\n"
    "lines after its header line (the line that begins with ADR|), CR dropped, a Ctrl-Z\n"
    "ending the file, four blank address columns continuing the address above. A feature\n"
    "is the first line of an address record number and SY value; its name is columns\n"
    "5-24, its values the texts a run writes into the result file.";

constexpr const char* kFooter =
    "Exit codes:\n"
    "  0   done; check: every entry is in every data file\n"
    "  1   a file could not be read (or has no header line: \"Error in processing header\n"
    "      for NAME\"), or the config file was not written\n"
    "  6   check: some entry is missing from some data file\n"
    "  64  the command line was wrong\n"
    "\n"
    "Messages go to standard error, each beginning with \"quelt-config: \".";

// DATA patterns the shell left to the tool (all on Windows, quoted ones
// elsewhere); false, with the message, when one that names a single data
// file matches several.
bool ExpandData(std::string& featuresData, std::string& newData,
                std::vector<std::string>& checkData) {
    // Replaces the patterns in place, for both commands that take a single data file. It runs
    // whichever subcommand was given, as this comes before Run picks one.
    for (std::string* one : {&featuresData, &newData}) {
        if (cli::ExpandedArgument(*one)) continue;
        Message("DATA", *one + " matches several files; name one data file");
        Message("Run with --help for more information.");
        return false;
    }
    // Several matches are wanted here, so no pattern is refused for matching more than one file.
    checkData = cli::ExpandedArguments(checkData);
    return true;
}

int Run(const os::TArguments& arguments) {
    CLI::App app{kDescription, "quelt-config"};
    // An argument beginning with '/' is a path, on Windows too; the
    // subcommands take this from the app.
    app.allow_windows_style_options(false);
    app.footer(kFooter);
    app.set_version_flag("--version", cli::VersionText("quelt-config"),
                         "Print the version and exit");
    app.require_subcommand(1);

    std::string format = "table";
    std::string featuresData;
    CLI::App* features = app.add_subcommand("features", "List the features of a data file");
    features->add_option("--format", format, "table (the default), csv or json")
        ->check(CLI::IsMember({"table", "csv", "json"}));
    features->add_option("DATA", featuresData, "Data file (.dat)")->required();

    TNewOptions made;
    CLI::App* make = app.add_subcommand("new", "Make a config file of the features of a data file");
    make->add_option("--kinds", made.Kinds, "Values wanted of each feature: " + KindNames(","))
        ->required()
        ->delimiter(',');
    make->add_option("--features", made.Features, "Features to take, as 10/X,20/D (default: all)")
        ->delimiter(',');
    CLI::Option* description =
        make->add_option("--description", made.Description,
                         "Line 1 of the config file (default: \"Features of NAME\")");
    make->add_flag("--force", made.Force, "Replace CONFIG when it exists");
    make->add_option("DATA", made.Data, "Data file (.dat) to take the features from")->required();
    make->add_option("CONFIG", made.Config, "Config file (.cfg) to write; - for standard output")
        ->required();

    std::string checkConfig;
    std::vector<std::string> checkData;
    CLI::App* check = app.add_subcommand("check", "Check a config file against data files");
    bool byFile = false;
    check->add_flag("--by-file", byFile,
                    "List the findings file by file, instead of one line for a finding of many");
    check->add_option("CONFIG", checkConfig, "Config file (.cfg)")->required();
    check->add_option("DATA", checkData, "Data files (.dat); quoted patterns are expanded")
        ->required();

    try {
        app.parse(arguments.Count(), arguments.Values());
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e);  // help or version
        Message(e.what());
        Message("Run with --help for more information.");
        return kExitUsage;
    }
    made.HasDescription = description->count() > 0;
    if (!ExpandData(featuresData, made.Data, checkData)) return kExitUsage;
    if (features->parsed()) return RunFeatures(featuresData, format);
    if (make->parsed()) return RunNew(made);
    return RunCheck(checkConfig, checkData, byFile);
}

}  // namespace

int main(int argc, char** argv) {
    return quelt::cli::RunTool("quelt-config", argc, argv, Run);
}
