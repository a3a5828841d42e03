// Texts cross between the core (code page 1252 bytes) and Qt (Unicode) here, at the windows.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "base/cp1252.h"

namespace warden {

inline QString qt_text(std::string_view text) {
    const std::string utf8 = utf8_from_1252(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string text_1252(const QString& text) {
    return cp1252_from_utf8(text.toStdString());
}

}  // namespace warden
