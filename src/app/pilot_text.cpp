#include "pilot_text.h"

#include <QDir>

#include "cp1252.h"
#include "os_file.h"
#include "pilot_diff.h"

namespace pilot_text {

QString toQString(std::string_view latin1) {
    return QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size()));
}

QString nameToText(const std::string& bytes) {
    std::u32string text = cp1252::decode(bytes);
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<std::string> textToName(const QString& text) {
    return cp1252::encode(text.toStdU32String());
}

QString number(std::int64_t n) { return QString::fromStdString(pilot_diff::groupedSigned(n)); }

QString unknownEntry(int value) { return QString::fromStdString(pilot_diff::unknownEntry(value)); }

std::string nativePath(const QString& path) {
    return QDir::toNativeSeparators(path).toUtf8().toStdString();
}

QString displayPath(const std::string& path) {
    return QDir::toNativeSeparators(QString::fromUtf8(path.data(), qsizetype(path.size())));
}

namespace {

// The length of the UTF-8 sequence that begins at `at`, or 0 where the bytes are none: a stray
// byte, one cut short, an overlong form, a surrogate or a value beyond U+10FFFF.
std::size_t sequenceAt(const std::string& s, std::size_t at) {
    const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || at + length > s.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    }
    const unsigned char second = byte(at + 1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

}  // namespace

bool isText(const std::string& path) {
    for (std::size_t at = 0, length; at < path.size(); at += length) {
        if ((length = sequenceAt(path, at)) == 0) return false;
    }
    return true;
}

QString exactPath(const std::string& path) {
#ifdef _WIN32
    return displayPath(path);
#else
    const auto escaped = [](unsigned value) {
        return QStringLiteral("\\x") +
               QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
    };
    QString text;
    if (isText(path)) {
        for (const char32_t c : QString::fromStdString(path).toUcs4()) {
            if (c == U'\\')
                text += QStringLiteral("\\\\");
            else if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
                text += escaped(c);
            else
                text += QString::fromUcs4(&c, 1);
        }
        return text;
    }
    // Bytes that are no text: every one beyond ASCII escaped, as no reading of them is sure.
    for (const char byte : path) {
        const auto b = static_cast<unsigned char>(byte);
        if (b == '\\')
            text += QStringLiteral("\\\\");
        else if (b < 0x20 || b >= 0x7F)
            text += escaped(b);
        else
            text += QLatin1Char(byte);
    }
    return text;
#endif
}

QString folderOf(const std::string& path) {
    return displayPath(os_file::utf8Path(os_file::fsPath(path).parent_path()));
}

}  // namespace pilot_text
