#pragma once
// Text between the core's 8-bit std::string and Qt's QString.

#include <string>
#include <string_view>

#include <QString>

namespace quelt {

// Paths and file lists, in the local 8-bit encoding of file names.
QString QStringFromPath(std::string_view path);
std::string PathFromQString(const QString& text);

// Text the program itself writes (messages, captions, control texts): UTF-8.
QString QStringFromUtf8(std::string_view text);
std::string Utf8FromQString(const QString& text);

// Text read from a file for display: UTF-8 when the bytes are valid UTF-8,
// Latin-1 otherwise, so that every byte shows as some character.
QString QStringFromContent(std::string_view bytes);

}  // namespace quelt
