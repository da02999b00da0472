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

QString number(std::int64_t n) {
    // The magnitude in unsigned arithmetic, which holds that of the smallest number too.
    const std::uint64_t magnitude =
        n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    const QString digits = QString::fromStdString(pilot_diff::grouped(magnitude));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

QString unknownEntry(int value) { return QString::fromStdString(pilot_diff::unknownEntry(value)); }

std::string nativePath(const QString& path) {
    return QDir::toNativeSeparators(path).toUtf8().toStdString();
}

QString displayPath(const std::string& path) {
    return QDir::toNativeSeparators(QString::fromUtf8(path.data(), qsizetype(path.size())));
}

QString folderOf(const std::string& path) {
    return displayPath(os_file::utf8Path(os_file::fsPath(path).parent_path()));
}

}  // namespace pilot_text
