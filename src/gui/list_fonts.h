// The two fonts of the list windows, made with the main window: fixed pitch for the rows (every
// row is a line of fixed-width columns) and proportional for the column titles.
#pragma once

#include <QFont>

namespace warden {

extern QFont* hnewsfont;
extern QFont* headerfont;

void make_list_fonts();
// Frees both fonts at shutdown.
void CloseHdump();

}  // namespace warden
