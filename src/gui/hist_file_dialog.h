// The history files of the events and archive windows, chosen through the file dialogs.
#pragma once

#include <QWidget>

#include "present/hist_file.h"

namespace warden {

inline constexpr int hist_open = 0;
inline constexpr int hist_save = 1;

// hist_save lets the operator choose a file name and saves `history` there, the name given the
// extension ".hst"; hist_open lets the operator choose a history file and reads it into
// `history`. 0 on success; -1 when the dialog was cancelled, or when the file could not be
// written or read, the operator having been told why.
int CMUFileOpen(QWidget* owner, int direction, hist_file& history);

}  // namespace warden
