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
