/*
 * Turns values into INI value text and back, and edits a whole INI text line by line. The writers
 * pass a value through Marked and then AppendEscaped; ValuesOfIniText undoes this in the opposite
 * order, escapes and quotes first, the doubled '@' last. TIniText cuts a text into lines_ in
 * Parse, and Find, Set and Remove work on that list until Text joins it again. Keys go through
 * NamesOf, so lookups compare escaped names. Values stay escaped in the lines: a caller decodes
 * what Find returns and encodes what it gives to Set.
 */
#include "platform/win32/ini_format.h"

#include <cctype>

#include "io/utf8.h"

namespace quelt::win32 {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Takes a whole character code, not a byte, since std::isxdigit accepts only values that fit an
// unsigned char.
bool IsHexDigit(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Writes lower-case digits without leading zeros: 0x1F gives "1f". The body runs before the test
// so that code 0 still gives "0".
void AppendHex(std::string& out, char32_t code) {
    std::string digits;
    do {
        digits.insert(digits.begin(), kHexDigits[code & 0xF]);
        code >>= 4;
    } while (code != 0);
    out += digits;
}

// The result is plain ASCII: a space becomes "%20", U+20AC becomes "%U20AC". NamesOf splits at the
// first slash only, so a later one becomes a backslash here: "A/B/C" is the name "B\C" in section
// "A".
std::string EscapedName(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        const utf8::TDecoded decoded = utf8::Decode(name.substr(i));
        // Where Decode reports no length, the byte stands for its own value and the loop moves on
        // by one, so malformed UTF-8 cannot stall it: a lone byte 0xE9 becomes "%E9".
        const char32_t c = decoded.Length ? decoded.Code : static_cast<unsigned char>(name[i]);
        i += decoded.Length ? decoded.Length : 1;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '_' || c == '-' || c == '.') {
            out += static_cast<char>(c);
        } else if (c == '/') {
            out += '\\';
        } else {
            constexpr char kUpperHex[] = "0123456789ABCDEF";
            out += c <= 0xFF ? "%" : "%U";
            for (int shift = c <= 0xFF ? 4 : 12; shift >= 0; shift -= 4)
                out += kUpperHex[(c >> shift) & 0xF];
        }
    }
    return out;
}

// Names match regardless of case. The casts are needed because std::tolower is undefined for a
// negative char.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The result is a view into the caller's text, so Parse copies it into a string before keeping it.
std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

void AppendEscaped(std::string& out, std::string_view value) {
    // For a list, `out` already holds the earlier values, so the opening quote has to go in here
    // and not at the front.
    const std::size_t start = out.size();
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    for (std::size_t i = 0; i < value.size();) {
        const utf8::TDecoded decoded = utf8::Decode(value.substr(i));
        const std::size_t length = decoded.Length ? decoded.Length : 1;
        const char32_t c = decoded.Length ? decoded.Code : static_cast<unsigned char>(value[i]);
        const std::string_view bytes = value.substr(i, length);
        i += length;
        if (c == ';' || c == ',' || c == '=') needsQuotes = true;
        // "\x1" followed by "a" would read as "\x1a".
        if (escapeNextIfDigit && IsHexDigit(c)) {
            // The flag stays set across the continue, so a run of hex digits is escaped to its
            // end: byte 1 followed by "abg" gives "\x1\x61\x62g". After "\0" the reader would take
            // octal digits, so NUL and "7" give "\0\x37".
            out += "\\x";
            AppendHex(out, c);
            continue;
        }
        escapeNextIfDigit = false;
        switch (c) {
            case 0:
                out += "\\0";
                escapeNextIfDigit = true;
                break;
            case '\a':
                out += "\\a";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\v':
                out += "\\v";
                break;
            case '"':
            case '\\':
                out += '\\';
                out += static_cast<char>(c);
                break;
            default:
                if (c <= 0x1F) {
                    out += "\\x";
                    AppendHex(out, c);
                    escapeNextIfDigit = true;
                } else {
                    // Copies the bytes as they came, so text beyond ASCII stays as it is and so
                    // does a malformed byte.
                    out += bytes;
                }
        }
    }
    // The reader drops unquoted blanks at both ends, so a value with a space there needs quotes.
    // Tabs have become "\t" by now and need no test. An empty value gets no quotes.
    if (needsQuotes || (out.size() > start && (out[start] == ' ' || out.back() == ' '))) {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(start), '"');
        out += '"';
    }
}

// A value as the file keeps it: one that starts with '@' gets another.
std::string Marked(std::string_view value) {
    // Keeps a plain string apart from the file's own markers: "@Invalid()" is written as
    // "@@Invalid()" and so is not read as an empty list.
    return (!value.empty() && value.front() == '@') ? "@" + std::string(value) : std::string(value);
}

std::string Unmarked(std::string value) {
    if (value.size() >= 2 && value[0] == '@' && value[1] == '@') value.erase(0, 1);
    return value;
}

}  // namespace

std::string IniValueText(std::string_view value) {
    std::string out;
    AppendEscaped(out, Marked(value));
    return out;
}

std::string IniListText(const std::vector<std::string>& values) {
    // The empty list needs a text of its own, because an empty text reads back as one empty value.
    if (values.empty()) return "@Invalid()";
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ", ";
        AppendEscaped(out, Marked(values[i]));
    }
    return out;
}

// Reads from left to right, collecting a value in `current` and closing it at a comma outside
// quotes: the text a , "b, c " gives "a" and "b, c " with its last blank.
std::vector<std::string> ValuesOfIniText(std::string_view text) {
    std::vector<std::string> values;
    std::string current;
    bool list = false;
    bool inQuotes = false;
    bool quoted = false;
    std::size_t chopLimit = 0;  // trailing blanks before here are kept
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    const auto chop = [&] {
        while (current.size() > chopLimit && (current.back() == ' ' || current.back() == '\t'))
            current.pop_back();
    };
    skipBlanks();
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\\') {
            ++i;
            // A lone backslash at the end of the text adds nothing.
            if (i >= text.size()) break;
            const char e = text[i++];
            static constexpr std::pair<char, char> kEscapes[] = {
                {'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
            bool simple = false;
            for (const auto& [code, meaning] : kEscapes)
                if (e == code) {
                    current += meaning;
                    simple = true;
                    break;
                }
            if (!simple) {
                char32_t code = 0;
                if (e == 'x') {
                    // Takes every hex digit that follows, which is why AppendEscaped escapes a
                    // digit after such an escape. The number goes to utf8::Append as a character
                    // code, not as a raw byte.
                    while (i < text.size() && IsHexDigit(static_cast<unsigned char>(text[i]))) {
                        const char h =
                            static_cast<char>(std::tolower(static_cast<unsigned char>(text[i++])));
                        code = code * 16 + static_cast<char32_t>(h <= '9' ? h - '0' : h - 'a' + 10);
                    }
                    utf8::Append(current, code);
                } else if (e >= '0' && e <= '7') {
                    code = static_cast<char32_t>(e - '0');
                    // Octal works the same way: "\101" is 1 * 64 + 0 * 8 + 1 = 65, an "A".
                    while (i < text.size() && text[i] >= '0' && text[i] <= '7')
                        code = code * 8 + static_cast<char32_t>(text[i++] - '0');
                    utf8::Append(current, code);
                }
                // Any other escaped character is skipped.
            }
            // A blank that came from an escape belongs to the value, so chop must stop here: in
            // "a\x20 " the first blank stays and the plain one after it goes.
            chopLimit = current.size();
            continue;
        }
        if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            // A value with a quoted part is not chopped later, so blanks after the closing quote
            // are passed over here.
            if (!inQuotes) skipBlanks();
            continue;
        }
        if (c == ',' && !inQuotes) {
            if (!quoted) chop();
            list = true;
            values.push_back(std::move(current));
            // A moved-from string has no promised content, so it is emptied before the next value.
            current.clear();
            chopLimit = 0;
            quoted = false;
            ++i;
            skipBlanks();
            continue;
        }
        current += c;
        ++i;
    }
    if (!quoted) chop();
    if (list) {
        values.push_back(std::move(current));
        for (std::string& value : values) value = Unmarked(std::move(value));
        return values;
    }
    // Tested before Unmarked, so that "@@Invalid()" fails the test and comes out as the plain
    // string "@Invalid()".
    if (current == "@Invalid()") return {};
    values.push_back(Unmarked(std::move(current)));
    return values;
}

bool TIniText::Parse(std::string_view text) {
    lines_.clear();
    // With the byte order mark in place a header on the first line would not start with '['. It is
    // not kept, so Text() writes none.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::string section;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        TLine line{std::string(raw), {}, {}, {}};
        const std::string_view trimmed = TrimBlanks(raw);
        if (!trimmed.empty() && trimmed.front() == '[') {
            const std::size_t close = trimmed.find(']');
            // lines_ then holds just the lines before this header. ReadIni reports such a file as
            // unreadable, and ChangeIni does not save over it.
            if (close == std::string_view::npos) return false;
            section = std::string(TrimBlanks(trimmed.substr(1, close - 1)));
            // "[]" gets a blank as its Section, because a line with both Section and Key empty
            // counts as no header.
            line.Section = section.empty() ? std::string(" ") : section;
        } else if (!trimmed.empty() && trimmed.front() != ';' && trimmed.front() != '#') {
            const std::size_t eq = trimmed.find('=');
            if (eq != std::string_view::npos) {
                // A key line carries the section it stands in, so lookups need not search back for
                // the header. Keys before the first header get "".
                line.Section = section;
                line.Key = std::string(TrimBlanks(trimmed.substr(0, eq)));
                line.Value = std::string(TrimBlanks(trimmed.substr(eq + 1)));
            }
        }
        lines_.push_back(std::move(line));
    }
    return true;
}

std::string TIniText::Text() const {
    std::string out;
    for (const TLine& line : lines_) {
        out += line.Text;
        out += "\r\n";
    }
    return out;
}

std::pair<std::string, std::string> TIniText::NamesOf(std::string_view key) {
    const std::size_t slash = key.find('/');
    if (slash == std::string_view::npos) return {"General", EscapedName(key)};
    // EscapedName turns '%' into "%25", so no group's own name can come out as "%General".
    std::string section = EscapedName(key.substr(0, slash));
    // A group that is literally named General is not the file's [General].
    if (SameName(section, "General")) section = "%General";
    return {section, EscapedName(key.substr(slash + 1))};
}

std::optional<std::string> TIniText::Find(std::string_view key) const {
    const auto [section, name] = NamesOf(key);
    // Of duplicate lines the first counts, and it is also the one Set changes.
    for (const TLine& line : lines_)
        if (!line.Key.empty() && SameName(line.Section, section) && SameName(line.Key, name))
            return line.Value;
    return std::nullopt;
}

// `valueText` must already be escaped, as IniValueText and IniListText return it; a raw line break
// would split the line at the next Parse.
void TIniText::Set(std::string_view key, std::string_view valueText) {
    const auto [section, name] = NamesOf(key);
    const std::string text = name + "=" + std::string(valueText);
    std::size_t insertAt = lines_.size();
    bool sectionFound = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        TLine& line = lines_[i];
        if (!line.Key.empty() && SameName(line.Section, section)) {
            if (SameName(line.Key, name)) {
                // Text is what gets written and Value is what Find returns, so both must change
                // together.
                line.Text = text;
                line.Value = std::string(valueText);
                return;
            }
            insertAt = i + 1;
        } else if (line.Key.empty() && SameName(line.Section, section)) {
            sectionFound = true;
            insertAt = i + 1;
        }
    }
    TLine added{text, section, name, std::string(valueText)};
    if (sectionFound) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(added));
        return;
    }
    if (!lines_.empty() && !TrimBlanks(lines_.back().Text).empty())
        lines_.push_back({"", {}, {}, {}});
    lines_.push_back({"[" + section + "]", section, {}, {}});
    lines_.push_back(std::move(added));
}

void TIniText::Remove(std::string_view key) {
    const auto [section, name] = NamesOf(key);
    // Erases every line of the key; a duplicate left behind would turn up in the next Find.
    std::erase_if(lines_, [&](const TLine& line) {
        return !line.Key.empty() && SameName(line.Section, section) && SameName(line.Key, name);
    });
    for (const TLine& line : lines_)
        if (!line.Key.empty() && SameName(line.Section, section)) return;
    // No key left: the header goes, and a blank line after it.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (!lines_[i].Key.empty() || !SameName(lines_[i].Section, section)) continue;
        std::size_t end = i + 1;
        // Stops at the first line that holds text, so a comment under the header stays in the
        // file.
        while (end < lines_.size() && lines_[end].Section.empty() && lines_[end].Key.empty() &&
               TrimBlanks(lines_[end].Text).empty())
            ++end;
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i),
                     lines_.begin() + static_cast<std::ptrdiff_t>(end));
        return;
    }
}

}  // namespace quelt::win32
