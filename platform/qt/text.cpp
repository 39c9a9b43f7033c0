/*
 * Converts between 8-bit strings and QString with one codec per kind of text: QFile's for file
 * names, UTF-8 for the program's own text, and for file content a strict UTF-8 decode with a
 * Latin-1 fallback.
 */
#include "platform/qt/text.h"

#include "platform/text.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>

namespace quelt {

QString QStringFromPath(std::string_view path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string PathFromQString(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

QString QStringFromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Utf8FromQString(const QString& text) {
    return text.toUtf8().toStdString();
}

QString QStringFromContent(std::string_view bytes) {
    // Stateless makes a sequence cut off at the end count as an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!decoder.hasError()) return text;
    // A lone byte E9, for example, shows as é.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

bool IsValidUtf8(std::string_view bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder returns a lazy proxy; building the QString runs the decode, so hasError() has
    // its answer only afterwards.
    const QString text =
        decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !decoder.hasError();
}

std::string Utf8FromPathText(std::string_view path) {
    return Utf8FromQString(QStringFromPath(path));
}

}  // namespace quelt
