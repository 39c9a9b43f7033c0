// Whether a file is a workbook with a Results sheet first: reads the zip's
// central directory, then inflates only the parts that tell (the workbook's
// sheet list, its relations, the start of the first sheet and, when A1 is a
// shared string, the start of the shared strings), each within a bound.

#include <zlib.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "formats/workbook/workbook_writer.h"
#include "io/os.h"
#include "vocabulary/result_layout.h"

namespace quelt {

namespace {

// The signatures as Le reads them, lowest byte first: the bytes 50 4b 05 06 in the file give
// 0x06054b50.
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::uint32_t kLocalHeader = 0x04034b50;
// ReadAt allocates the whole size before it reads, so this bounds the memory that a length stated
// by the file can claim.
constexpr std::size_t kMaxDirectory = std::size_t{1} << 20;
constexpr std::size_t kMaxPart = std::size_t{1} << 20;     // inflated bytes looked at
constexpr std::size_t kMaxPacked = std::size_t{16} << 20;  // packed bytes read for them

// Checks no bounds: the caller makes sure that `at` + `bytes` lies within `b`, and asks for at
// most 4 bytes. Going from the last byte down puts the first one lowest, so 14 00 gives 0x0014.
std::uint32_t Le(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// What Part needs from a directory entry: how the part is packed (0 stored, 8 deflated), its
// packed size, and where its local header begins.
struct TEntry {
    std::uint32_t Method = 0;
    std::uint32_t Packed = 0;
    std::uint32_t Offset = 0;
};

// ReadDirectory comes first: it alone checks that the file was opened, and it fills the entries
// Part searches. Without entries Part returns false before it touches the file. The object owns
// the open file, hence no copies, which would close it twice.
class TZip {
  public:
    explicit TZip(const std::filesystem::path& path)
        : file_(std::fopen(os::BytesFromPath(path).c_str(), "rb")) {}
    ~TZip() {
        if (file_ != nullptr) std::fclose(file_);
    }
    TZip(const TZip&) = delete;
    TZip& operator=(const TZip&) = delete;

    bool ReadDirectory();
    // The first `kMaxPart` bytes of the part `name`, inflated; false when the
    // zip holds no such part or it cannot be read.
    bool Part(std::string_view name, std::string& text);

  private:
    bool ReadAt(long offset, std::size_t size, std::string& bytes);

    std::FILE* file_;
    std::vector<std::pair<std::string, TEntry>> entries_;
};

// False on a short read too; `bytes` then holds only what was there. Callers index into the result
// only after true, because Le does not check.
bool TZip::ReadAt(long offset, std::size_t size, std::string& bytes) {
    bytes.resize(size);
    if (std::fseek(file_, offset, SEEK_SET) != 0) return false;
    bytes.resize(std::fread(bytes.data(), 1, size, file_));
    return bytes.size() == size;
}

bool TZip::ReadDirectory() {
    if (file_ == nullptr || std::fseek(file_, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(file_);
    // The end record is 22 bytes plus a comment whose length is a 16-bit field, so its signature
    // can begin no earlier than this from the end of the file.
    constexpr long kTail = 22 + 65535;  // the end record and its longest comment
    const long from = size > kTail ? size - kTail : 0;
    std::string tail;
    if (size < 22 || !ReadAt(from, static_cast<std::size_t>(size - from), tail)) return false;
    // Searches backwards for the last signature. The decrement comes before the body of the test,
    // so the first place tried is tail.size() - 22, the last where a whole record fits: a tail of
    // 22 bytes starts with `end` at 1 and tries 0. When nothing is found, `end` wraps round to the
    // largest value, which the next check catches.
    std::size_t end = tail.size() - 22 + 1;
    while (end-- > 0 && Le(tail, end, 4) != kEndOfDirectory) {
    }
    if (end == static_cast<std::size_t>(-1)) return false;
    const std::uint32_t count = Le(tail, end + 10, 2);
    const std::uint32_t length = Le(tail, end + 12, 4);
    const std::uint32_t offset = Le(tail, end + 16, 4);
    std::string dir;
    if (length > kMaxDirectory || !ReadAt(static_cast<long>(offset), length, dir)) return false;
    for (std::size_t at = 0, i = 0; i < count; ++i) {
        // An entry is 46 fixed bytes, then name, extra field and comment. The fixed part must lie
        // within the directory before its lengths are read, and the name before it is copied. The
        // extra field and comment are only stepped over; if they run past the end, the next
        // round's check fails.
        if (at + 46 > dir.size() || Le(dir, at, 4) != kDirectoryEntry) return false;
        const std::size_t nameLength = Le(dir, at + 28, 2);
        const std::size_t skip = nameLength + Le(dir, at + 30, 2) + Le(dir, at + 32, 2);
        if (at + 46 + nameLength > dir.size()) return false;
        const TEntry entry{Le(dir, at + 10, 2), Le(dir, at + 20, 4), Le(dir, at + 42, 4)};
        entries_.emplace_back(dir.substr(at + 46, nameLength), entry);
        at += 46 + skip;
    }
    return true;
}

bool TZip::Part(std::string_view name, std::string& text) {
    const TEntry* entry = nullptr;
    // Goes through all entries, so of two with the same name the later one counts.
    for (const auto& [n, e] : entries_)
        if (n == name) entry = &e;
    std::string header;
    if (entry == nullptr || !ReadAt(static_cast<long>(entry->Offset), 30, header) ||
        Le(header, 0, 4) != kLocalHeader)
        return false;
    // The name and extra lengths come from the local header, since its extra field may differ in
    // length from the directory's. The packed size is the directory's, because a local header may
    // leave it zero when the sizes follow the data.
    const long data = static_cast<long>(entry->Offset) + 30 +
                      static_cast<long>(Le(header, 26, 2) + Le(header, 28, 2));
    std::string packed;
    const std::size_t take = std::min<std::size_t>(entry->Packed, kMaxPacked);
    if (!ReadAt(data, take, packed)) return false;
    if (entry->Method == 0) {
        text = packed.substr(0, kMaxPart);
        return true;
    }
    if (entry->Method != 8) return false;
    text.assign(kMaxPart, '\0');
    z_stream z{};
    // Negative window bits mean raw deflate data: a zip part has no zlib header or checksum around
    // it.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(text.data());
    z.avail_out = static_cast<uInt>(text.size());
    // One call is enough, as only the start of the part is wanted: it stops at the end of the
    // part, when `text` is full or when the packed bytes run out. The last two are no errors here,
    // so Z_OK and Z_BUF_ERROR pass as well.
    const int rc = inflate(&z, Z_SYNC_FLUSH);
    text.resize(text.size() - z.avail_out);
    inflateEnd(&z);
    return rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR;
}

// ---- Just enough XML ---------------------------------------------------

// The first element at or after `from` whose local name (after any prefix)
// is `name`: its start tag, empty when there is none.
std::string_view Element(std::string_view xml, std::string_view name, std::size_t from = 0) {
    // The result is a view into `xml`, and callers work out where to go on from its data pointer,
    // so it must not become a copy.
    for (std::size_t lt = xml.find('<', from); lt != std::string_view::npos;
         lt = xml.find('<', lt + 1)) {
        std::size_t end = lt + 1;
        // A closing tag such as </c> stops at once at its slash and yields an empty name, so only
        // start tags match.
        while (end < xml.size() && xml[end] != ' ' && xml[end] != '>' && xml[end] != '/' &&
               xml[end] != '\t' && xml[end] != '\r' && xml[end] != '\n')
            ++end;
        std::string_view tag = xml.substr(lt + 1, end - lt - 1);
        if (const std::size_t colon = tag.find(':'); colon != std::string_view::npos)
            tag.remove_prefix(colon + 1);
        // Whole names are compared: looking for "sheet" passes over <sheets>, and "c" over <cols>.
        if (tag != name) continue;
        const std::size_t close = xml.find('>', end);
        if (close == std::string_view::npos) return {};
        return xml.substr(lt, close + 1 - lt);
    }
    return {};
}

// The value of the attribute with local name `name` in a start tag.
std::string Attribute(std::string_view tag, std::string_view name) {
    // Each equals sign is tried as the end of a key, which reaches back to the white space before
    // it. In <sheet name="Results" sheetId="1" r:id="rId1"/> the key sheetId is not "id", while
    // r:id loses its prefix and gives rId1. Values come back as written, with entities not
    // decoded.
    for (std::size_t eq = tag.find('='); eq != std::string_view::npos; eq = tag.find('=', eq + 1)) {
        std::size_t begin = eq;
        while (begin > 0 && tag[begin - 1] != ' ' && tag[begin - 1] != '\t' &&
               tag[begin - 1] != '\n' && tag[begin - 1] != '\r')
            --begin;
        std::string_view key = tag.substr(begin, eq - begin);
        if (const std::size_t colon = key.find(':'); colon != std::string_view::npos)
            key.remove_prefix(colon + 1);
        // An equals sign inside a value, as in a="x=y", has no quote after it and is passed over.
        if (eq + 1 >= tag.size() || (tag[eq + 1] != '"' && tag[eq + 1] != '\'')) continue;
        const std::size_t close = tag.find(tag[eq + 1], eq + 2);
        if (close == std::string_view::npos) return {};
        if (key == name) return std::string(tag.substr(eq + 2, close - eq - 2));
    }
    return {};
}

// The text of the first <t> element at or after `from`.
std::string TextAfter(std::string_view xml, std::size_t from) {
    const std::string_view t = Element(xml, "t", from);
    if (t.empty() || t.ends_with("/>")) return {};
    const std::size_t begin = static_cast<std::size_t>(t.data() - xml.data()) + t.size();
    // Text with no tag after it may have been cut off at kMaxPart, so it counts as none.
    const std::size_t end = xml.find('<', begin);
    return end == std::string_view::npos ? std::string()
                                         : std::string(xml.substr(begin, end - begin));
}

// The path in the zip of the first sheet, when it is named "Results".
std::string ResultsSheetPath(TZip& zip) {
    std::string workbook;
    std::string relations;
    if (!zip.Part("xl/workbook.xml", workbook)) return {};
    const std::string_view sheet = Element(workbook, "sheet");
    if (sheet.empty() || Attribute(sheet, "name") != "Results") return {};
    const std::string id = Attribute(sheet, "id");
    if (id.empty() || !zip.Part("xl/_rels/workbook.xml.rels", relations)) return {};
    // The sheet list gives only a relation id; the relation with that id gives the path. `at`
    // moves past each tag looked at, so the loop ends when no relation is left.
    for (std::size_t at = 0;;) {
        const std::string_view relation = Element(relations, "Relationship", at);
        if (relation.empty()) return {};
        at = static_cast<std::size_t>(relation.data() - relations.data()) + relation.size();
        if (Attribute(relation, "Id") != id) continue;
        const std::string target = Attribute(relation, "Target");
        // A target with a leading slash counts from the root of the zip, whose part names have
        // none; any other counts from xl/, so worksheets/sheet1.xml becomes
        // xl/worksheets/sheet1.xml.
        return target.starts_with('/') ? target.substr(1) : "xl/" + target;
    }
}

// The text of the sheet's first cell when that is A1.
std::string FirstCellText(TZip& zip, std::string_view sheetXml) {
    const std::string_view cell = Element(sheetXml, "c");
    if (cell.empty() || Attribute(cell, "r") != "A1" || cell.ends_with("/>")) return {};
    const std::size_t after = static_cast<std::size_t>(cell.data() - sheetXml.data()) + cell.size();
    const std::string type = Attribute(cell, "t");
    if (type == "inlineStr") return TextAfter(sheetXml, after);
    // Type "s" means that <v> holds an index into the shared strings; other types are not read as
    // text.
    if (type != "s") return {};
    const std::string_view v = Element(sheetXml, "v", after);
    if (v.empty()) return {};
    const std::size_t begin = static_cast<std::size_t>(v.data() - sheetXml.data()) + v.size();
    // Twelve characters hold any 32-bit index, at most 10 digits; from_chars stops at the tag that
    // follows and refuses a number that does not fit.
    const std::string_view digits = sheetXml.substr(begin, 12);
    std::uint32_t index = 0;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), index).ec != std::errc())
        return {};
    std::string strings;
    if (!zip.Part("xl/sharedStrings.xml", strings)) return {};
    std::size_t at = 0;
    // Index 0 is the first <si>, so index + 1 of them are passed, and `at` ends just inside the
    // one wanted. A string beyond the first kMaxPart bytes is not found.
    for (std::uint32_t i = 0; i <= index; ++i) {
        const std::string_view si = Element(strings, "si", at);
        if (si.empty()) return {};
        at = static_cast<std::size_t>(si.data() - strings.data()) + si.size();
    }
    return TextAfter(strings, at);
}

}  // namespace

// The sheet's name alone is not enough: cell A1 must also hold kFileNameTitle. A file that cannot
// be opened or is no zip ends at ReadDirectory with false.
bool LooksLikeWorkbookResult(const std::filesystem::path& path) {
    TZip zip(path);
    if (!zip.ReadDirectory()) return false;
    const std::string sheetPath = ResultsSheetPath(zip);
    std::string sheet;
    if (sheetPath.empty() || !zip.Part(sheetPath, sheet)) return false;
    return FirstCellText(zip, sheet) == kFileNameTitle;
}

}  // namespace quelt
