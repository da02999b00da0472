#include "pilot_text.h"

#include <QDir>

#include "cp1252.h"
#include "os_file.h"
#include "pilot_diff.h"
#include "utf8.h"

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

bool isText(const std::string& path) { return utf8::isValid(path); }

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
