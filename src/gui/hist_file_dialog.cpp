/*
 * Has the operator choose a history file and reads or writes it. The choice comes from a
 * replaceable chooser, by default a QFileDialog built by hist_file_dialog. CMUFileOpen writes
 * through write_hist_file or reads through read_hist_file, shows a warning for each failure, and
 * returns 0 on success and -1 otherwise, cancellation included.
 */
#include "gui/hist_file_dialog.h"

#include <QFile>

#include "base/operator.h"
#include "gui/qt_operator.h"
#include "gui/qt_text.h"

namespace warden {

namespace {

constexpr const char* warning = "WARNING";

// The file the operator chose in the dialog, empty when it was cancelled.
std::string choose_in_dialog(QWidget* owner, int direction) {
    // Each call builds and frees its own dialog.
    const auto dialog = hist_file_dialog(owner, direction);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    // encodeName gives the name in the local file-system encoding that the file functions receive.
    return QFile::encodeName(dialog->selectedFiles().front()).toStdString();
}

// The chooser CMUFileOpen calls; install_hist_file_chooser replaces it.
HistFileChooser chooser = choose_in_dialog;

void warn(QWidget* owner, std::string_view text) {
    operator_seam().message_box(owner_of(owner), text, warning);
}

}  // namespace

std::unique_ptr<QFileDialog> hist_file_dialog(QWidget* owner, int direction) {
    const bool saving = direction == hist_save;
    auto dialog =
        std::make_unique<QFileDialog>(owner,
                                      saving ? QStringLiteral("Enregistrer Fichier Hisitorique")
                                             : QStringLiteral("Lecture Fichier Hisitorique"),
                                      QString(), QStringLiteral("Fichiers Hist (*.hst)"));
    dialog->setObjectName(QStringLiteral("hist_file_dialog"));
    dialog->setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a new name; reading accepts only an existing file.
    dialog->setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The name saved is the chosen one with ".hst": the dialog could only ask about another.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    return dialog;
}

void install_hist_file_chooser(HistFileChooser replacement) {
    // An empty replacement restores the dialog chooser.
    chooser = replacement ? std::move(replacement) : HistFileChooser(choose_in_dialog);
}

int CMUFileOpen(QWidget* owner, int direction, hist_file& history) {
    const std::string chosen = chooser(owner, direction);
    if (chosen.empty()) return -1;
    if (direction == hist_save) {
        // hst_name gives the name that is written, with ".hst".
        switch (write_hist_file(hst_name(chosen), history)) {
            case hist_write::done:
                return 0;
            case hist_write::not_created:
                warn(owner, "Ouverture du fichier impossible");
                return -1;
            case hist_write::not_written:
                warn(owner, "Ecriture du fichier impossible");
                return -1;
        }
        // Reached only by a value outside the listed results.
        return -1;
    }
    switch (read_hist_file(chosen, history)) {
        case hist_read::done:
            return 0;
        case hist_read::not_opened:
            warn(owner, "Ouverture du fichier impossible");
            return -1;
        case hist_read::not_history:
            warn(owner, "Ce fichier n'est pas un fichier historique");
            return -1;
    }
    return -1;
}

}  // namespace warden
