#include "gui/column_order.h"

#include <QCollator>
#include <QLocale>

#include "gui/qt_text.h"

namespace warden {

namespace {

const QCollator& french_order() {
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::French, QLocale::France));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(false);
        return c;
    }();
    return collator;
}

// The cell without its hyphens and apostrophes, which the word comparison passes over.
QString sort_text(std::string_view cell) {
    QString text = qt_text(cell);
    text.remove(QLatin1Char('-'));
    text.remove(QLatin1Char('\''));
    text.remove(QChar(0x2019));  // the typographic apostrophe of code page 1252 (0x92)
    return text;
}

}  // namespace

QCollatorSortKey sort_key(std::string_view cell) {
    return french_order().sortKey(sort_text(cell));
}

}  // namespace warden
