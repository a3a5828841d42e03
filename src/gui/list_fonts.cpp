#include "gui/list_fonts.h"

#include <QFontDatabase>

namespace warden {

QFont* hnewsfont = nullptr;
QFont* headerfont = nullptr;

void make_list_fonts() {
    CloseHdump();
    // The platform's fixed-pitch font stands for the "System" face of the rows.
    hnewsfont = new QFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    hnewsfont->setPixelSize(15);
    hnewsfont->setWeight(QFont::Light);
    hnewsfont->setFixedPitch(true);

    headerfont = new QFont(QStringLiteral("Arial"));
    headerfont->setStyleHint(QFont::SansSerif);
    headerfont->setPixelSize(14);
    headerfont->setWeight(QFont::Normal);
}

void CloseHdump() {
    delete hnewsfont;
    delete headerfont;
    hnewsfont = nullptr;
    headerfont = nullptr;
}

}  // namespace warden
