// Printing a list window's listing on a printer the operator chooses, or into a PDF file.
#pragma once

#include <QWidget>

#include "present/listing.h"

class QPrinter;

namespace warden {

// Shows the print dialog and prints the listing on the printer chosen; nothing when the dialog
// is cancelled.
void printer(QWidget* owner, const listing& l);

// Prints the listing on that printer: a 12-point bold proportional title, the rest in a 10-point
// fixed-pitch body font, laid out in the body font's measures at the printer's resolution. The
// number of pages drawn.
unsigned print_on(QPrinter& device, const listing& l);

}  // namespace warden
