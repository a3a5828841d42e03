// The history files of the events and archive windows, chosen through the file dialogs.
#pragma once

#include <QFileDialog>
#include <functional>
#include <memory>
#include <string>

#include "present/hist_file.h"

namespace warden {

inline constexpr int hist_open = 0;
inline constexpr int hist_save = 1;

// hist_save lets the operator choose a file name and saves `history` there, the name given the
// extension ".hst"; hist_open lets the operator choose a history file and reads it into
// `history`. 0 on success; -1 when the dialog was cancelled, or when the file could not be
// written or read, the operator having been told why.
int CMUFileOpen(QWidget* owner, int direction, hist_file& history);

// The file dialog of that direction: its title, the filter "Fichiers Hist (*.hst)", and a
// name to save or an existing file to open.
std::unique_ptr<QFileDialog> hist_file_dialog(QWidget* owner, int direction);

// How the file is chosen: the file dialog, or what a test puts in its place (an empty name for
// a cancelled dialog). An empty function puts the file dialog back.
using HistFileChooser = std::function<std::string(QWidget* owner, int direction)>;
void install_hist_file_chooser(HistFileChooser chooser);

}  // namespace warden
