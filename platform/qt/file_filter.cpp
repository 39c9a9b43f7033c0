/*
 * Cuts a filter string at each '|' into pairs of text and patterns and builds one Qt name filter
 * per pair. QtPatterns rewrites the pattern half of a pair.
 */
#include "platform/qt/file_filter.h"

#include "platform/qt/text.h"

namespace quelt {
namespace {

// The patterns of one pair, as Qt takes them: blank-separated, "*.*" as "*".
QString QtPatterns(std::string_view patterns) {
    QStringList out;
    std::size_t start = 0;
    // The last piece ends at the string's end, so start becomes size + 1 and stops the loop:
    // "*.txt;*.*" gives pieces at 0 and 6, then start is 10 against a size of 9.
    while (start <= patterns.size()) {
        std::size_t end = patterns.find(';', start);
        if (end == std::string_view::npos) end = patterns.size();
        QString one = QStringFromUtf8(patterns.substr(start, end - start)).trimmed();
        if (one == QLatin1String("*.*")) one = QStringLiteral("*");
        if (!one.isEmpty()) out << one;
        start = end + 1;
    }
    return out.join(QLatin1Char(' '));
}

}  // namespace

QStringList NameFiltersFromFilter(std::string_view filter) {
    QStringList filters;
    std::size_t pos = 0;
    while (pos < filter.size()) {
        std::size_t textEnd = filter.find('|', pos);
        // A text with no '|' after it has no patterns and is dropped.
        if (textEnd == std::string_view::npos) break;
        std::string_view text = filter.substr(pos, textEnd - pos);
        std::size_t patternEnd = filter.find('|', textEnd + 1);
        if (patternEnd == std::string_view::npos) patternEnd = filter.size();
        std::string_view patterns = filter.substr(textEnd + 1, patternEnd - textEnd - 1);
        if (text.empty() && patterns.empty()) break;  // the closing empty pair
        filters << QStringLiteral("%1 (%2)").arg(QStringFromUtf8(text), QtPatterns(patterns));
        pos = patternEnd + 1;
    }
    return filters;
}

}  // namespace quelt
