#include "results/workbook_reader.h"

#ifdef QUELT_READS_WORKBOOK
#include <expat.h>
#include <zip.h>
#endif

#include <charconv>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "io/csv_cell.h"
#include "results/number.h"

namespace quelt::results {

#ifndef QUELT_READS_WORKBOOK

bool ReadsWorkbooks() {
    return false;
}

bool ReadWorkbookRows(std::string_view, std::size_t, const TTake&, const std::function<bool()>&,
                      TReadError& error) {
    error = TReadError{TReadFailure::NotAResult,
                       "a workbook (xlsx), which this build cannot read; save its Results sheet "
                       "as CSV"};
    return false;
}

#else

namespace {

constexpr std::string_view kResultsSheet = "Results";
constexpr std::size_t kXmlPiece = std::size_t{1} << 16;
// The number of decimals a cell's number is shown with where its format
// says nothing of them (General): its text as the sheet holds it.
constexpr int kAsWritten = -1;

std::string_view LocalName(std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The value of the attribute of local name `name`; null when there is none.
const char* AttributeOf(const char** attributes, std::string_view name) {
    for (const char** a = attributes; a[0] != nullptr; a += 2)
        if (LocalName(a[0]) == name) return a[1];
    return nullptr;
}

// "_x000D_" and the like: the characters the format escapes in text.
std::string Unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned code = 0;
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_' &&
            std::from_chars(text.data() + i + 2, text.data() + i + 6, code, 16).ptr ==
                text.data() + i + 6 &&
            code < 0x80) {
            out += static_cast<char>(code);
            i += 6;
            continue;
        }
        out += text[i];
    }
    return out;
}

// The column of a cell reference: "A1" is 0, "AB7" 27.
std::size_t ColumnOf(std::string_view reference) {
    std::size_t column = 0;
    for (const char c : reference) {
        if (c < 'A' || c > 'Z') break;
        column = column * 26 + static_cast<std::size_t>(c - 'A' + 1);
    }
    return column == 0 ? 0 : column - 1;
}

// The decimals a number format shows: the zeros after the point of its
// first section; kAsWritten for General.
int DecimalsOfFormat(std::string_view code) {
    if (code.empty() || code == "General" || code == "@") return kAsWritten;
    code = code.substr(0, code.find(';'));
    const std::size_t point = code.find('.');
    if (point == std::string_view::npos) return 0;
    int decimals = 0;
    for (std::size_t i = point + 1; i < code.size() && (code[i] == '0' || code[i] == '#'); ++i)
        ++decimals;
    return decimals;
}

// The decimals of the built-in number formats that show numbers plainly.
int DecimalsOfBuiltIn(unsigned id) {
    switch (id) {
        case 1:
        case 3:
            return 0;
        case 2:
        case 4:
            return 2;
        default:
            return kAsWritten;
    }
}

// The workbook's zip, read from memory.
class TArchive {
  public:
    bool Open(std::string_view bytes, std::string& reason) {
        zip_error_t zipError;
        zip_error_init(&zipError);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
        if (source != nullptr) {
            zip_ = zip_open_from_source(source, ZIP_RDONLY, &zipError);
            if (zip_ == nullptr) zip_source_free(source);
        }
        if (zip_ == nullptr)
            reason = std::string("a damaged zip file: ") + zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        return zip_ != nullptr;
    }
    ~TArchive() {
        if (zip_ != nullptr) zip_discard(zip_);
    }
    TArchive() = default;
    TArchive(const TArchive&) = delete;
    TArchive& operator=(const TArchive&) = delete;

    // The part `name` opened for reading; null when the zip has none.
    zip_file_t* OpenPart(std::string_view name) {
        return zip_fopen(zip_, std::string(name).c_str(), 0);
    }
    std::string Error() const { return zip_strerror(zip_); }

  private:
    zip_t* zip_ = nullptr;
};

// An expat parser with the handlers of `T`, which gets its elements' start
// and end by local name and the text inside them.
template <class T>
class TXml {
  public:
    explicit TXml(T& handler) : parser_(XML_ParserCreate("UTF-8")) {
        XML_SetUserData(parser_, &handler);
        XML_SetElementHandler(
            parser_,
            [](void* user, const char* name, const char** attributes) {
                static_cast<T*>(user)->Start(LocalName(name), attributes);
            },
            [](void* user, const char* name) { static_cast<T*>(user)->End(LocalName(name)); });
        XML_SetCharacterDataHandler(parser_, [](void* user, const char* text, int length) {
            static_cast<T*>(user)->Text(std::string_view(text, static_cast<std::size_t>(length)));
        });
    }
    ~TXml() { XML_ParserFree(parser_); }
    TXml(const TXml&) = delete;
    TXml& operator=(const TXml&) = delete;

    // Reads the part to its end, or until `stop` turns true. False with the
    // reason when the part cannot be read or is no well-formed XML.
    bool Read(zip_file_t* part, const std::function<bool()>& stop, std::string& reason) {
        std::vector<char> piece(kXmlPiece);
        for (;;) {
            const zip_int64_t got = zip_fread(part, piece.data(), piece.size());
            if (got < 0) {
                reason = zip_file_strerror(part);
                return false;
            }
            if (XML_Parse(parser_, piece.data(), static_cast<int>(got), got == 0) ==
                XML_STATUS_ERROR) {
                reason = std::string(XML_ErrorString(XML_GetErrorCode(parser_))) + " at line " +
                         std::to_string(XML_GetCurrentLineNumber(parser_));
                return false;
            }
            if (got == 0 || stop()) return true;
        }
    }

  private:
    XML_Parser parser_;
};

// Reads a whole part with `handler`; false with the reason when it fails,
// true and nothing read when the zip has no such part and it may be missing.
template <class T>
bool ReadPart(TArchive& zip, std::string_view name, T& handler, bool optional,
              std::string& reason) {
    zip_file_t* part = zip.OpenPart(name);
    if (part == nullptr) {
        if (!optional) reason = "no part " + std::string(name);
        return optional;
    }
    TXml<T> xml(handler);
    const bool read = xml.Read(
        part, [] { return false; }, reason);
    zip_fclose(part);
    if (!read) reason = std::string(name) + ": " + reason;
    return read;
}

// xl/workbook.xml: the relation id of the sheet named Results.
struct TWorkbookPart {
    std::string ResultsId;
    bool Found = false;
    void Start(std::string_view name, const char** attributes) {
        if (name != "sheet" || Found) return;
        const char* sheetName = AttributeOf(attributes, "name");
        const char* id = AttributeOf(attributes, "id");
        if (sheetName == nullptr || id == nullptr || sheetName != kResultsSheet) return;
        ResultsId = id;
        Found = true;
    }
    void End(std::string_view) {}
    void Text(std::string_view) {}
};

// xl/_rels/workbook.xml.rels: the part of a relation id.
struct TRelationsPart {
    std::string Id;
    std::string Target;
    void Start(std::string_view name, const char** attributes) {
        if (name != "Relationship") return;
        const char* id = AttributeOf(attributes, "Id");
        const char* target = AttributeOf(attributes, "Target");
        if (id != nullptr && target != nullptr && id == Id) Target = target;
    }
    void End(std::string_view) {}
    void Text(std::string_view) {}
};

// xl/styles.xml: the decimals of each cell style's number format.
struct TStylesPart {
    std::map<unsigned, int> Formats;  // custom number formats by id
    std::vector<unsigned> StyleFormats;
    bool InCellStyles = false;
    std::vector<int> Decimals;

    static unsigned Number(const char* text) {
        unsigned n = 0;
        if (text != nullptr) std::from_chars(text, text + std::char_traits<char>::length(text), n);
        return n;
    }
    void Start(std::string_view name, const char** attributes) {
        if (name == "numFmt") {
            const char* code = AttributeOf(attributes, "formatCode");
            Formats[Number(AttributeOf(attributes, "numFmtId"))] =
                DecimalsOfFormat(code == nullptr ? "" : code);
        } else if (name == "cellXfs") {
            InCellStyles = true;
        } else if (name == "xf" && InCellStyles) {
            StyleFormats.push_back(Number(AttributeOf(attributes, "numFmtId")));
        }
    }
    void End(std::string_view name) {
        if (name == "cellXfs") InCellStyles = false;
    }
    void Text(std::string_view) {}
    void Finish() {
        for (const unsigned id : StyleFormats) {
            const auto custom = Formats.find(id);
            Decimals.push_back(custom != Formats.end() ? custom->second : DecimalsOfBuiltIn(id));
        }
    }
};

// xl/sharedStrings.xml: the strings cells of type "s" refer to by index.
struct TSharedStringsPart {
    std::vector<std::string> Strings;
    std::string Current;
    bool InText = false;
    int Phonetic = 0;  // inside <rPh>, whose text is no part of the string
    void Start(std::string_view name, const char**) {
        if (name == "si") Current.clear();
        if (name == "rPh") ++Phonetic;
        if (name == "t") InText = Phonetic == 0;
    }
    void End(std::string_view name) {
        if (name == "t") InText = false;
        if (name == "rPh") --Phonetic;
        if (name == "si") Strings.push_back(Unescaped(Current));
    }
    void Text(std::string_view text) {
        if (InText) Current += text;
    }
};

// The sheet: each row, once read, as one CSV line.
class TSheetPart {
  public:
    TSheetPart(const TStylesPart& styles, const TSharedStringsPart& strings, std::size_t chunk,
               const TTake& take, const std::function<bool()>& failed)
        : styles_(styles), strings_(strings), chunk_(chunk), take_(take), failed_(failed) {}

    void Start(std::string_view name, const char** attributes) {
        if (name == "row") {
            cells_.clear();
        } else if (name == "c") {
            const char* reference = AttributeOf(attributes, "r");
            column_ = reference != nullptr ? ColumnOf(reference) : cells_.size();
            const char* type = AttributeOf(attributes, "t");
            type_ = type == nullptr ? "n" : type;
            const char* style = AttributeOf(attributes, "s");
            style_ = style == nullptr ? 0 : TStylesPart::Number(style);
            value_.clear();
            collecting_ = false;
        } else if (name == "v" || (name == "t" && type_ == "inlineStr")) {
            collecting_ = phonetic_ == 0;
        } else if (name == "rPh") {
            ++phonetic_;
        }
    }

    void End(std::string_view name) {
        if (name == "v" || name == "t") {
            collecting_ = false;
        } else if (name == "rPh") {
            --phonetic_;
        } else if (name == "c") {
            if (column_ >= cells_.size()) cells_.resize(column_ + 1);
            cells_[column_] = CellText();
        } else if (name == "row") {
            AddRow();
        }
    }

    void Text(std::string_view text) {
        if (collecting_) value_ += text;
    }

    // The rows left, at the end of the sheet.
    void Finish() {
        const std::size_t used = take_(out_, true);
        out_.erase(0, used);
    }

  private:
    std::string CellText() const {
        if (type_ == "inlineStr" || type_ == "str") return Unescaped(value_);
        if (type_ == "s") {
            std::size_t index = 0;
            const auto [end, ec] =
                std::from_chars(value_.data(), value_.data() + value_.size(), index);
            return ec == std::errc() && index < strings_.Strings.size() ? strings_.Strings[index]
                                                                        : std::string();
        }
        // A cell with a style but no value (<c r="B2" s="2"/>) is empty.
        if (type_ != "n" || value_.empty()) return value_;
        const int decimals =
            style_ < styles_.Decimals.size() ? styles_.Decimals[style_] : kAsWritten;
        double number = 0;
        const char* first = value_.data();
        const char* last = first + value_.size();
        const auto [end, ec] = std::from_chars(first, last, number);
        if (decimals == kAsWritten || ec != std::errc() || end != last) return value_;
        return FormatFixed(number, decimals);
    }

    void AddRow() {
        const bool header = !headerSeen_;
        headerSeen_ = true;
        if (header) width_ = cells_.size();
        // Cells the sheet leaves out at the end of a data row are empty
        // ones; an error row is its one cell.
        const bool errorRow = cells_.size() == 1 && cells_[0].starts_with(kErrorRowText);
        if (!errorRow && cells_.size() < width_) cells_.resize(width_);
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            if (i > 0) out_ += ',';
            WriteCell(out_, cells_[i]);
        }
        out_ += "\r\n";
        if (out_.size() < chunk_ || failed_()) return;
        const std::size_t used = take_(out_, false);
        out_.erase(0, used);
    }

    const TStylesPart& styles_;
    const TSharedStringsPart& strings_;
    std::size_t chunk_;
    const TTake& take_;
    const std::function<bool()>& failed_;

    std::vector<std::string> cells_;
    std::size_t column_ = 0;
    std::string type_;
    std::size_t style_ = 0;
    std::string value_;
    bool collecting_ = false;
    int phonetic_ = 0;
    bool headerSeen_ = false;
    std::size_t width_ = 0;
    std::string out_;
};

}  // namespace

bool ReadsWorkbooks() {
    return true;
}

bool ReadWorkbookRows(std::string_view bytes, std::size_t chunk, const TTake& take,
                      const std::function<bool()>& failed, TReadError& error) {
    error = TReadError();
    const auto fail = [&error](TReadFailure failure, std::string reason) {
        error = TReadError{failure, std::move(reason)};
        return false;
    };
    TArchive zip;
    std::string reason;
    if (!zip.Open(bytes, reason)) return fail(TReadFailure::NotAResult, reason);
    TWorkbookPart workbook;
    if (!ReadPart(zip, "xl/workbook.xml", workbook, false, reason))
        return fail(TReadFailure::NotAResult, "a zip file but no workbook (" + reason + ")");
    if (!workbook.Found)
        return fail(TReadFailure::NotAResult, "a workbook without a Results sheet");
    TRelationsPart relations;
    relations.Id = workbook.ResultsId;
    if (!ReadPart(zip, "xl/_rels/workbook.xml.rels", relations, false, reason))
        return fail(TReadFailure::ReadFailed, reason);
    if (relations.Target.empty())
        return fail(TReadFailure::NotAResult, "a workbook without a Results sheet");
    const std::string sheetName =
        relations.Target.starts_with('/') ? relations.Target.substr(1) : "xl/" + relations.Target;
    TStylesPart styles;
    TSharedStringsPart strings;
    if (!ReadPart(zip, "xl/styles.xml", styles, true, reason) ||
        !ReadPart(zip, "xl/sharedStrings.xml", strings, true, reason))
        return fail(TReadFailure::ReadFailed, reason);
    styles.Finish();

    zip_file_t* part = zip.OpenPart(sheetName);
    if (part == nullptr)
        return fail(TReadFailure::NotAResult, "a workbook whose Results sheet is missing");
    TSheetPart sheet(styles, strings, chunk, take, failed);
    bool read = false;
    {
        TXml<TSheetPart> xml(sheet);
        read = xml.Read(part, failed, reason);
    }
    zip_fclose(part);
    if (!read) return fail(TReadFailure::ReadFailed, "the Results sheet: " + reason);
    if (!failed()) sheet.Finish();
    return true;
}

#endif

}  // namespace quelt::results
