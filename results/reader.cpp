#include "results/reader.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ios>
#include <map>
#include <memory>
#include <streambuf>
#include <system_error>
#include <utility>

#include "io/os.h"
#include "io/utf8.h"
#include "results/fast_number.h"
#include "results/number.h"
#include "results/workbook_reader.h"

namespace quelt::results {

namespace {

constexpr std::size_t kFirstChunk = std::size_t{1} << 20;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The longest first cell that may still turn out to be "File Name": the
// title quoted and followed by CR.
constexpr std::size_t kLongestTitleCell = kFileNameTitle.size() + 3;
// The longest start of a torn row's first cell that the table keeps.
constexpr std::size_t kLongestUnfinishedName = 80;

// "ADR:<address> SY:<sy> <KIND>", address and SY without blanks as the
// extraction writes them.
bool ParseTitle(std::string_view title, TFeature& feature, TKind& kind) {
    TColumnTitle parsed;
    if (!ParseColumnTitle(title, parsed)) return false;
    feature.Address = std::string(parsed.Address);
    feature.SY = std::string(parsed.SY);
    kind = static_cast<TKind>(parsed.Kind);
    return true;
}

// An error of 0 means no reason is known; the category would otherwise supply a text that reads
// like success.
std::string SystemReason(int error) {
    return error == 0 ? std::string() : std::generic_category().message(error);
}

}  // namespace

std::string_view FailureText(TReadFailure failure) {
    switch (failure) {
        case TReadFailure::OpenFailed:
            return "Error Opening Result File";
        case TReadFailure::ReadFailed:
            return "Error Reading Result File";
        case TReadFailure::NotAResult:
            return "Not a Result File";
        case TReadFailure::None:
            break;
    }
    // Reached for None, giving an empty text. Without a default label, compilers can warn when a
    // new failure lacks its case.
    return {};
}

// The parser fills the caller's table in place, so the table has to outlive it. Whatever the table
// held is dropped here.
TParser::TParser(TTable& table) : table_(table) {
    table_ = TTable();
}

TParser::TParser(TTable& part, const TTable& header, char separator)
    : table_(part), separator_(separator) {
    table_ = TTable();
    table_.SetColumns(header.Columns(), header.Features());
    header_ = true;
    started_ = true;
}

// `stopAt` limits where a row may begin, not where it ends. With 100 bytes and stopAt 50, a row
// from 45 to 60 is taken whole and 60 is returned, which is where the next part has to begin. A
// result below stopAt means the row there is still incomplete.
std::size_t TParser::TakeRows(std::string_view bytes, std::size_t stopAt, bool last) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* const stop = begin + std::min(stopAt, bytes.size());
    const char* p = begin;
    while (p < stop) {
        const char* next = TakeRow(p, end, last);
        if (next == nullptr) break;
        p = next;
    }
    return static_cast<std::size_t>(p - begin);
}

// With nothing pending, rows are parsed straight from the caller's bytes and just the unfinished
// rest is copied.
bool TParser::Feed(std::string_view bytes) {
    if (failed_) return false;
    if (pending_.empty()) {
        const std::size_t used = Take(bytes, false);
        if (!failed_) pending_.assign(bytes.substr(used));
    } else {
        pending_.append(bytes);
        // An unfinished row is tried again only once the bytes held have
        // doubled, so a long row fed in small pieces is not scanned over
        // and over.
        if (pending_.size() < retryAt_) return true;
        const std::size_t used = Take(pending_, false);
        pending_.erase(0, used);
    }
    // If 1000 bytes are left over, the next attempt waits until 2000 are held. Finish ignores this
    // mark, so nothing is left waiting at the end.
    retryAt_ = 2 * pending_.size();
    return !failed_;
}

bool TParser::Finish() {
    // Passing true lets a last row without a line end count as complete.
    if (!failed_) Take(pending_, true);
    pending_.clear();
    // Input that ended before a header, such as an empty file, is no result.
    if (!header_) failed_ = true;
    return !failed_;
}

std::size_t TParser::Take(std::string_view bytes, bool last) {
    return TakeSome(bytes, last, false);
}

// Stops behind the header, so the return value tells the caller where the first data row begins.
std::size_t TParser::TakeHeaderRow(std::string_view bytes, bool last) {
    return TakeSome(bytes, last, true);
}

// Returns how many bytes were used up; the caller must offer the rest again, with more behind it.
// After a failure it claims all bytes, so nothing is kept for another try.
std::size_t TParser::TakeSome(std::string_view bytes, bool last, bool headerOnly) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* p = begin;
    if (failed_) return bytes.size();
    if (!started_) {
        // Fewer than three bytes that match the start of the mark, or no bytes yet, cannot settle
        // whether it is there, so wait for more.
        if (!last && bytes.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(bytes))
            return 0;
        if (bytes.starts_with(kByteOrderMark)) p += kByteOrderMark.size();
        started_ = true;
    }
    while (p < end && !(headerOnly && header_)) {
        const char* next = header_ ? TakeRow(p, end, last) : TakeHeader(p, end, last);
        if (failed_) return bytes.size();
        // p still stands at the start of the unfinished row, so the row is not counted as used.
        if (next == nullptr) break;
        p = next;
    }
    return static_cast<std::size_t>(p - begin);
}

// One cell from p: its text, and where its delimiter lies (the separator, the LF
// of the line end, or `end` after the last cell of the input). nullptr when
// the cell may go on in bytes still to come.
const char* TParser::ScanCell(const char* p, const char* end, bool last, std::string_view& text) {
    const char* d = p;
    if (p < end && *p == '"') {
        scratch_.clear();
        const char* q = p + 1;
        for (;;) {
            const auto* quote =
                static_cast<const char*>(std::memchr(q, '"', static_cast<std::size_t>(end - q)));
            if (quote == nullptr) {
                if (!last) return nullptr;
                scratch_.append(q, end);  // never closed: the rest of the input
                malformed_ = true;
                text = scratch_;
                return end;
            }
            scratch_.append(q, quote);
            if (quote + 1 == end && !last) return nullptr;  // may be a doubled quote
            if (quote + 1 < end && quote[1] == '"') {
                scratch_ += '"';
                q = quote + 2;
                continue;
            }
            d = quote + 1;
            break;
        }
        // Anything between the closing quote and the delimiter is kept as it
        // stands, as spreadsheets do.
        const char* rest = d;
        while (d < end && *d != separator_ && *d != '\n') ++d;
        if (d == end && !last) return nullptr;
        std::string_view tail(rest, static_cast<std::size_t>(d - rest));
        if (!tail.empty() && tail.back() == '\r' && (d == end || *d == '\n')) tail.remove_suffix(1);
        if (!tail.empty()) {
            scratch_.append(tail);
            malformed_ = true;
        }
        text = scratch_;
        return d;
    }
    while (d < end && *d != separator_ && *d != '\n') ++d;
    if (d == end && !last) return nullptr;
    std::size_t n = static_cast<std::size_t>(d - p);
    if (n > 0 && p[n - 1] == '\r' && (d == end || *d == '\n')) --n;  // of the line end
    text = std::string_view(p, n);
    return d;
}

// Whether the cells of the header row at p are separated by semicolons (the
// decimal-comma style) is told by the end of its first cell; false while the
// bytes do not tell yet.
bool TParser::SeparatorKnown(const char* p, const char* end, bool last) {
    const std::string_view rest(p, static_cast<std::size_t>(end - p));
    for (const std::string_view start :
         {std::string_view("File Name;"), std::string_view("\"File Name\";")}) {
        if (rest.starts_with(start)) {
            separator_ = ';';
            return true;
        }
        if (!last && start.starts_with(rest)) return false;
    }
    return true;
}

const char* TParser::TakeHeader(const char* p, const char* end, bool last) {
    headerCells_.clear();
    if (!SeparatorKnown(p, end, last)) return nullptr;
    for (;;) {
        std::string_view text;
        const char* d = ScanCell(p, end, last, text);
        if (d == nullptr) {
            if (headerCells_.empty() && static_cast<std::size_t>(end - p) > kLongestTitleCell)
                failed_ = true;
            return nullptr;
        }
        if (headerCells_.empty() && text != kFileNameTitle) {
            failed_ = true;
            return nullptr;
        }
        headerCells_.emplace_back(text);
        if (d == end) {
            p = end;
            break;
        }
        p = d + 1;
        if (*d == '\n') break;
    }
    SetHeader();
    return p;
}

void TParser::SetHeader() {
    // Skips the "File Name" cell, so column 0 of the table is the second cell of a row. TakeRow
    // allows for this with cells - 1.
    std::vector<std::string_view> titles(headerCells_.begin() + 1, headerCells_.end());
    std::vector<TColumn> columns;
    std::vector<TFeature> features;
    LayOutColumns(titles, columns, features);
    // `titles` views these strings, so they may be cleared only after the columns are laid out.
    headerCells_.clear();
    table_.SetColumns(std::move(columns), std::move(features));
    header_ = true;
}

// The previous content of both vectors is replaced. If one address and SY has titles of kinds X,
// Y, X, Y, the first two form feature 0; the second X finds its kind taken and opens feature 1,
// and the second Y joins that one.
void LayOutColumns(std::span<const std::string_view> titles, std::vector<TColumn>& columns,
                   std::vector<TFeature>& features) {
    columns.clear();
    features.clear();
    std::map<std::pair<std::string, std::string>, std::size_t> lastFeature;
    columns.reserve(titles.size());
    for (const std::string_view title : titles) {
        TColumn column;
        column.Title = std::string(title);
        TFeature parsed;
        if (ParseTitle(column.Title, parsed, column.Kind)) {
            // A column joins the last feature of its address and SY unless
            // that one has its kind already: then the config listed the
            // feature twice.
            const auto key = std::make_pair(parsed.Address, parsed.SY);
            const auto found = lastFeature.find(key);
            // An f equal to features.size() stands for a feature still to be added.
            std::size_t f = found == lastFeature.end() ? features.size() : found->second;
            if (f < features.size() && features[f].Has(column.Kind)) f = features.size();
            if (f == features.size()) features.push_back(std::move(parsed));
            // Points the key at the newest feature, so that later columns of a repeated feature do
            // not go back to the first.
            lastFeature[key] = f;
            features[f].Columns[static_cast<std::size_t>(column.Kind)] =
                static_cast<std::int32_t>(columns.size());
            column.Feature = static_cast<std::int32_t>(f);
        } else {
            // Set again because ParseTitle can store a kind and still fail.
            column.Kind = TKind::Other;
        }
        columns.push_back(std::move(column));
    }
}

}  // namespace quelt::results

namespace quelt::results {

void TParser::StoreCell(std::int64_t& value, std::uint8_t& kind, std::uint64_t cell,
                        std::string_view text) {
    value = 0;
    if (text.empty()) {
        kind = tag::kEmpty;
        return;
    }
    if (text.find_first_not_of(' ') == std::string_view::npos) {
        kind = tag::kNotInFile;
        return;
    }
    // A decimal comma of the decimal-comma style: the value with its point.
    if (separator_ == ';') {
        if (const std::size_t comma = text.find(','); comma != std::string_view::npos) {
            point_.assign(text);
            point_[comma] = '.';
            TNumberText probe;
            if (ReadNumber(point_, probe)) text = point_;
        }
    }
    TNumberText read;
    if (ReadNumber(text, read)) {
        if (ToUnits(read.Value, read.Decimals, value)) {
            kind = static_cast<std::uint8_t>(read.Decimals);
            // "-0.000" keeps its text, which the units cannot tell from "0.000".
            if (read.Plain && !(value == 0 && std::signbit(read.Value))) return;
            kind = static_cast<std::uint8_t>(tag::kTextBase + read.Decimals);
        } else {
            value = std::bit_cast<std::int64_t>(read.Value);
            kind = static_cast<std::uint8_t>(tag::kDoubleBase +
                                             std::min<int>(read.Decimals, tag::kMaxDoubleDecimals));
        }
    } else {
        kind = tag::kText;
    }
    table_.textCells_.push_back(TTable::TTextCell{cell, table_.Intern(text)});
}

namespace {

// The common cell, a plain number such as "-12.345" of up to 15 digits
// followed by its delimiter, read in one go as units of its last decimal.
// False for anything else, which the general path then takes.
bool FastNumber(const char*& p, const char* end, std::int64_t& value, std::uint8_t& decimals) {
    // Checks each character against `end`, for the last bytes of the input where the
    // eight-at-a-time version could read past it. "-12.345," gives mantissa 12345 and 3 decimals,
    // thus the value -12345. Outputs are written only on success.
    const char* s = p;
    const bool negative = s < end && *s == '-';
    if (negative) ++s;
    const char* digits = s;
    std::uint64_t mantissa = 0;
    while (s < end && static_cast<unsigned char>(*s - '0') < 10)
        mantissa = mantissa * 10 + (*s++ - '0');
    const auto whole = static_cast<std::size_t>(s - digits);
    if (whole == 0 || (whole > 1 && *digits == '0')) return false;
    std::size_t fraction = 0;
    if (s < end && *s == '.') {
        const char* first = ++s;
        while (s < end && static_cast<unsigned char>(*s - '0') < 10)
            mantissa = mantissa * 10 + (*s++ - '0');
        fraction = static_cast<std::size_t>(s - first);
        if (fraction == 0) return false;
    }
    // More digits may have wrapped the unsigned mantissa, which is harmless because the number is
    // refused here. Reaching `end` is refused too, as further digits may follow in the next piece.
    if (whole + fraction > 15 || s == end) return false;
    if (*s == '\r' && !(s + 1 < end && s[1] == '\n')) return false;
    if (*s != ',' && *s != '\n' && *s != '\r') return false;
    // "-0.000" keeps its text, which the units cannot tell from "0.000".
    if (negative && mantissa == 0) return false;
    value = negative ? -static_cast<std::int64_t>(mantissa) : static_cast<std::int64_t>(mantissa);
    decimals = static_cast<std::uint8_t>(fraction);
    // Leaves p on the LF of a CR LF, where ScanCell also ends.
    p = *s == '\r' ? s + 1 : s;
    return true;
}

}  // namespace

const char* TParser::TakeRow(const char* p, const char* end, bool last) {
    TTable& t = table_;
    const std::size_t columns = t.columns_.size();
    const std::size_t row = t.RowCount();
    const std::size_t textMark = t.textCells_.size();
    const std::size_t nameMark = t.names_.size();
    std::int64_t* values = nullptr;
    std::uint8_t* tags = nullptr;
    t.StartRow(values, tags);
    malformed_ = false;
    const char* const rowStart = p;
    std::size_t cells = 0;
    bool ended = false;  // by its line end
    const bool fast = separator_ == ',';
    for (;;) {
        const char* d = p;
        if (fast && cells > 0 && cells <= columns &&
            (end - p >= detail::kFastReach
                 ? detail::FastNumber(d, values[cells - 1], tags[cells - 1])
                 : FastNumber(d, end, values[cells - 1], tags[cells - 1]))) {
            // d stands on the delimiter
        } else {
            std::string_view text;
            d = ScanCell(p, end, last, text);
            if (d == nullptr) {
                t.textCells_.resize(textMark);
                t.names_.resize(nameMark);
                return nullptr;
            }
            if (cells == 0)
                t.names_.append(text);
            else if (cells <= columns)
                StoreCell(values[cells - 1], tags[cells - 1], t.CellId(row, cells - 1), text);
        }
        ++cells;
        p = d == end ? end : d + 1;
        if (d == end || *d == '\n') {
            ended = d != end;
            break;
        }
    }
    if (!ended) {
        // Bytes after the last line end: a row whose writing was cut off (a
        // full disk, a writer stopped), whose last cell may be cut in the
        // middle. None of its cells is taken as a value. A Ctrl-Z that ends
        // the file, or a blank, is no row.
        const std::string_view rest(rowStart, static_cast<std::size_t>(end - rowStart));
        if (rest.find_first_not_of("\r\x1A") != std::string_view::npos) {
            // Its first cell names it; a quote never closed takes in the
            // rest of the file, of which the start is enough.
            std::string_view name = std::string_view(t.names_).substr(nameMark);
            if (name.size() > kLongestUnfinishedName) {
                const std::size_t cut = utf8::CharacterBoundary(name, kLongestUnfinishedName);
                t.unfinishedName_.assign(name.substr(0, cut)).append("...");
            } else {
                t.unfinishedName_.assign(name);
            }
            t.unfinished_ = true;
        }
        t.textCells_.resize(textMark);
        t.names_.resize(nameMark);
        return end;
    }
    t.ClearCells(values, tags, std::min(cells - 1, columns));  // cells the row lacks
    std::string_view line(rowStart, static_cast<std::size_t>(p - rowStart));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    EndRow(line, cells, textMark, nameMark, values, tags);
    return p;
}

// Decides what the finished row is: a blank line is dropped, an error row keeps just its name, and
// any other row is stored as data, even when its cell count is wrong, with malformedRows_ raised.
void TParser::EndRow(std::string_view line, std::size_t cells, std::size_t textMark,
                     std::size_t nameMark, std::int64_t* values, std::uint8_t* tags) {
    TTable& t = table_;
    const std::size_t columns = t.columns_.size();
    const std::string_view first = std::string_view(t.names_).substr(nameMark);
    if (cells == 1 && first.empty() && !malformed_) {
        t.names_.resize(nameMark);  // a blank line
        return;
    }
    // An error row is one cell; in an older file a comma in NAME made more.
    const bool error = first.starts_with(kErrorRowText);
    if (error) {
        // A copy, because `first` views names_, which is cut back below. With several cells the
        // whole line is used, so that a name such as "a,b" comes back with its comma; a line that
        // opens with a quote has its unquoted first cell instead.
        std::string name(cells == 1 || !line.starts_with(kErrorRowText) ? first : line);
        name.erase(0, kErrorRowText.size());
        t.names_.resize(nameMark);
        t.names_ += name;
        // The pieces after such commas were stored as cells and are withdrawn here, together with
        // their values.
        t.textCells_.resize(textMark);
        t.ClearCells(values, tags, 0);
        ++t.errorRows_;
    } else if (cells != columns + 1 || malformed_) {
        ++t.malformedRows_;
    }
    t.AddRow(values, tags, error ? TRowKind::Error : TRowKind::Data, cells);
    // A name runs from the previous end to this one, so there must be one entry per added row or
    // later names would shift.
    t.nameEnds_.push_back(t.names_.size());
}

bool ParseResult(std::string_view bytes, TTable& table, TReadError& error) {
    TParser parser(table);
    // With `last` set, all input is taken directly. Finish then finds nothing pending and is left
    // with checking the header.
    parser.Take(bytes, true);
    error = TReadError();
    if (parser.Finish()) return true;
    error.Failure = TReadFailure::NotAResult;
    return false;
}

namespace {

bool ParseFile(std::istream& in, TParser& parser, TReadError& error) {
    const auto take = [&parser](std::string_view bytes, bool last) {
        return parser.Take(bytes, last);
    };
    if (!ReadResultInChunks(
            in, kFirstChunk, take, [&parser] { return parser.Failed(); }, error))
        return false;
    if (parser.Finish()) return true;
    error = TReadError{TReadFailure::NotAResult, {}};
    return false;
}

}  // namespace

bool OpenResultFile(const std::filesystem::path& path, std::ifstream& in, TReadError& error) {
    error = TReadError();
    std::error_code ec;
    const std::filesystem::path systemPath = os::SystemPath(path);
    // Some systems open a directory as a stream and fail only on reading, which would give a
    // misleading error.
    if (std::filesystem::is_directory(systemPath, ec)) {
        error = TReadError{TReadFailure::OpenFailed,
                           std::make_error_code(std::errc::is_a_directory).message()};
        return false;
    }
    // Cleared so that an error left by an earlier call is not reported as this one's reason.
    errno = 0;
    in.open(systemPath, std::ios::binary);
    if (in) return true;
    error = TReadError{TReadFailure::OpenFailed, SystemReason(os::OpenError(path, errno))};
    return false;
}

bool ReadInChunks(std::istream& in, std::size_t chunk, const TTake& take,
                  const std::function<bool()>& failed, TReadError& error) {
    std::size_t size = chunk;
    auto buffer = std::make_unique_for_overwrite<char[]>(size);
    std::size_t held = 0;
    for (bool last = false; !last && !failed();) {
        if (2 * held >= size) {
            auto larger = std::make_unique_for_overwrite<char[]>(2 * size);
            std::memcpy(larger.get(), buffer.get(), held);
            buffer = std::move(larger);
            size *= 2;
        }
        errno = 0;
        in.read(buffer.get() + held, static_cast<std::streamsize>(size - held));
        if (in.bad()) {
            error = TReadError{TReadFailure::ReadFailed, SystemReason(errno)};
            return false;
        }
        const auto got = static_cast<std::size_t>(in.gcount());
        held += got;
        last = in.eof() || got == 0;
        const std::size_t used = take(std::string_view(buffer.get(), held), last);
        std::memmove(buffer.get(), buffer.get() + used, held - used);
        held -= used;
    }
    return true;
}

bool ReadResultFile(const std::filesystem::path& path, TTable& table, TReadError& error) {
    // Constructed before the file is opened, so the table is emptied even if opening fails. After
    // a later failure it may hold the rows read up to then.
    TParser parser(table);
    std::ifstream in;
    if (!OpenResultFile(path, in, error)) return false;
    return ParseFile(in, parser, error);
}

bool ReadResultInChunks(std::istream& in, std::size_t chunk, const TTake& take,
                        const std::function<bool()>& failed, TReadError& error) {
    // A CSV result starts with "File Name", its quote or the byte-order
    // mark; a workbook is a zip file, read whole and then handed on as the
    // CSV rows of its Results sheet.
    if (in.peek() != std::char_traits<char>::to_int_type(kZipMagic[0]))
        return ReadInChunks(in, chunk, take, failed, error);
    std::string bytes;
    std::size_t held = 0;
    do {
        bytes.resize(held + chunk);
        errno = 0;
        in.read(bytes.data() + held, static_cast<std::streamsize>(chunk));
        if (in.bad()) {
            error = TReadError{TReadFailure::ReadFailed, SystemReason(errno)};
            return false;
        }
        held += static_cast<std::size_t>(in.gcount());
    } while (!in.eof() && in.gcount() > 0);
    bytes.resize(held);
    if (!std::string_view(bytes).starts_with(kZipMagic)) {
        take(bytes, true);  // no result file, as its parser will find
        return true;
    }
    return ReadWorkbookRows(bytes, chunk, take, failed, error);
}

// Standard input through a buffer of its own, so that reading it does not
// depend on the C++ streams being synchronised with C's.
struct TStandardInput::TBuffer : std::streambuf {
    char Bytes[1 << 16];
    int_type underflow() override {
        const std::size_t got = std::fread(Bytes, 1, sizeof Bytes, stdin);
        if (got == 0) {
            // The stream turns bad on a throw from its buffer, so that a
            // failed read is told from the end of the input.
            if (std::ferror(stdin) != 0) throw std::ios_base::failure("read");
            return traits_type::eof();
        }
        setg(Bytes, Bytes, Bytes + got);
        return traits_type::to_int_type(Bytes[0]);
    }
};

TStandardInput::TStandardInput()
    : buffer_(std::make_unique<TBuffer>()), stream_(std::make_unique<std::istream>(buffer_.get())) {
    os::ReadStandardInputBytes();
}

TStandardInput::~TStandardInput() = default;

std::istream& TStandardInput::Stream() {
    return *stream_;
}

}  // namespace quelt::results
