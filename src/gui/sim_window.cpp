// The simulated hardware comes before Qt, whose "slots" keyword would rename one of its fields.
#include "sim/sim_file.h"
// Qt after the simulated hardware.
#include "gui/sim_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include "base/key_names.h"
#include "gui/qt_text.h"

namespace warden {

namespace {

// One row of the key-kind combo box; the row index in the combo equals the index in key_choices.
struct KeyChoice {
    const char* label;
    std::uint8_t family;
    std::uint8_t kind;  // family 0x09 only
    bool numbered;      // the number field goes into the key
};

// Rows are added to the combo in this order, so create_key and the numbered lambda index this
// array with the combo's current row. kind and numbered are used only for family 0x09.
const KeyChoice key_choices[] = {
    {"Clef d'accès (01)", 0x01, 0, false},
    {"PROG (09)", 0x09, 0, false},
    {"TOUT (09)", 0x09, 1, false},
    {"RIEN (09)", 0x09, 2, false},
    {"TITUL (09), avec son numéro", 0x09, 3, true},
    {"INIT (09), numéro de serrure", 0x09, 4, true},
    {"320clef (09), numéro de serrure", 0x09, 8, true},
    {"ACCES+ (09)", 0x09, 15, false},
    {"Clef mémoire ou historique 64 (0C)", 0x0C, 0, false},
    {"Clef historique 16 (0A)", 0x0A, 0, false},
};

// The INIT row's kind, which create_key marks as initialised in the new key's memory.
constexpr std::uint8_t kind_init = 4;
constexpr std::size_t init_state = 32;  // 0xFF: the initialisation is valid

// Twelve upper-case hex digits, zero-padded: a serial of 0xabc shows as 000000000ABC.
QString serial_text(std::uint64_t serial) {
    return QStringLiteral("%1").arg(serial, 12, 16, QLatin1Char('0')).toUpper();
}

QString serial_text(const sim::SimKey& key) {
    return serial_text(sim::serial_value(key));
}

// The key's type as the program names it, with its number where it has one.
QString type_text(const sim::SimKey& key) {
    std::string name;
    const auto kind = sim::kind_of(key);
    // A key with a kind is named from its kind offset into type_clef_f's code; any other key is
    // named from its family.
    type_clef_f(name, kind ? static_cast<std::uint8_t>(0x70 + kind->kind) : key.family(), 0x80);
    QString text = qt_text(name).trimmed();
    // These are the three kinds whose rows in key_choices are numbered, so only they show a
    // number.
    if (kind && (kind->kind == 3 || kind->kind == 4 || kind->kind == 8))
        text += QStringLiteral(" N° %1").arg(kind->number);
    return text;
}

QString lock_text(std::uint32_t value) {
    std::string name;
    print_type_ser(name, value);
    // simplified folds the name's runs of whitespace into single spaces and trims both ends.
    return qt_text(name).simplified();
}

// What the lock did with the key, as the operator would see it at the door.
QString presented_text(sim::Presented what) {
    switch (what) {
        case sim::Presented::announced:
            return QStringLiteral("clef PROG reconnue : la serrure s'annonce au boîtier.");
        case sim::Presented::programmed:
            return QStringLiteral("image de la clef mémoire prise.");
        case sim::Presented::refused_image:
            return QStringLiteral("image de la clef mémoire refusée (somme de contrôle fausse).");
        case sim::Presented::history_written:
            return QStringLiteral("configuration et historique écrits sur la clef.");
        case sim::Presented::opened:
            return QStringLiteral("accès accordé.");
        case sim::Presented::refused:
            return QStringLiteral("accès refusé.");
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

QPushButton* make_button(QWidget* parent, const QString& name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

SimWindow::SimWindow(sim::SimInstallation& site) : site_(site) {
    setObjectName(QStringLiteral("simulateur"));
    setWindowTitle(QStringLiteral("Simulateur"));
    // The program ends with its main window; this one does not keep it running.
    setAttribute(Qt::WA_QuitOnClose, false);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("sim_status"));
    status_->setWordWrap(true);
    status_->setTextFormat(Qt::PlainText);

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Matériel simulé : le lecteur sur COM1, le boîtier Interface sur COM2."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addWidget(make_clock_box());
    layout->addWidget(make_keys_box(), 3);
    layout->addWidget(make_locks_box(), 2);
    layout->addWidget(status_);

    // Fills the clock and lists from the loaded installation before the first timer tick.
    refresh();
    // The program's key operations write keys without telling this window.
    auto* watch = new QTimer(this);
    watch->setObjectName(QStringLiteral("sim_watch"));
    watch->setInterval(1000);
    // Each second, a difference between the installation's text and the last saved text means the
    // program wrote keys. changed with an empty text then refreshes and saves without replacing
    // the operator's last status message. show_cable runs on every tick because the cabled lock's
    // waiting state follows the program's connections.
    connect(watch, &QTimer::timeout, this, [this] {
        if (sim::installation_text(site_) != saved_) changed({});
        show_cable();
    });
    watch->start();
    // An application-wide filter lets eventFilter see each modal window of the program shown or
    // hidden; the destructor removes it again.
    qApp->installEventFilter(this);
}

SimWindow::~SimWindow() {
    qApp->removeEventFilter(this);
    // A last chance to write changes made since the previous save; a failure here is not reported.
    save();
}

QWidget* SimWindow::make_clock_box() {
    auto* box = new QGroupBox(QStringLiteral("Horloge des serrures"), this);
    auto* row = new QHBoxLayout(box);
    clock_ = new QLabel(box);
    clock_->setObjectName(QStringLiteral("sim_clock"));
    row->addWidget(clock_, 1);
    const struct {
        const char* name;
        const char* text;
        std::int64_t minutes;
    } steps[] = {{"sim_plus_10min", "+ 10 min", 10},
                 {"sim_plus_hour", "+ 1 heure", 60},
                 {"sim_plus_day", "+ 1 jour", 1440}};
    for (const auto& step : steps) {
        QPushButton* button =
            make_button(box, QString::fromUtf8(step.name), QString::fromUtf8(step.text));
        // Copied out of the loop variable, so each button's lambda holds its own count: 10, 60 or
        // 1440 minutes.
        const std::int64_t minutes = step.minutes;
        connect(button, &QPushButton::clicked, this, [this, minutes] { advance(minutes); });
        row->addWidget(button);
    }
    return box;
}

QWidget* SimWindow::make_keys_box() {
    auto* box = new QGroupBox(QStringLiteral("Clefs"), this);
    auto* layout = new QVBoxLayout(box);

    auto* create = new QHBoxLayout;
    key_kind_ = new QComboBox(box);
    key_kind_->setObjectName(QStringLiteral("sim_key_kind"));
    for (const KeyChoice& choice : key_choices)
        key_kind_->addItem(QString::fromUtf8(choice.label));
    key_number_ = new QSpinBox(box);
    key_number_->setObjectName(QStringLiteral("sim_key_number"));
    key_number_->setRange(0, 0x0FFFFFFF);
    key_number_->setPrefix(QStringLiteral("N° "));
    QPushButton* make =
        make_button(box, QStringLiteral("sim_create_key"), QStringLiteral("Créer la clef"));
    connect(make, &QPushButton::clicked, this, &SimWindow::create_key);
    // The number field is enabled only for numbered choices; row -1, an empty combo, disables it.
    auto numbered = [this](int row) {
        key_number_->setEnabled(row >= 0 && key_choices[row].numbered);
    };
    connect(key_kind_, &QComboBox::currentIndexChanged, this, numbered);
    // Applied once by hand, since currentIndexChanged fires only on later changes.
    numbered(key_kind_->currentIndex());
    create->addWidget(key_kind_, 1);
    create->addWidget(key_number_);
    create->addWidget(make);
    layout->addLayout(create);

    keys_ = new QTreeWidget(box);
    keys_->setObjectName(QStringLiteral("sim_keys"));
    keys_->setRootIsDecorated(false);
    keys_->setHeaderLabels({QStringLiteral("N° de clef"), QStringLiteral("Famille"),
                            QStringLiteral("Type"), QStringLiteral("Où")});
    keys_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(keys_, 1);

    auto* reader = new QHBoxLayout;
    QPushButton* place =
        make_button(box, QStringLiteral("sim_place"), QStringLiteral("Poser sur le lecteur"));
    QPushButton* away =
        make_button(box, QStringLiteral("sim_take_away"), QStringLiteral("Retirer du lecteur"));
    connect(place, &QPushButton::clicked, this, &SimWindow::place_key);
    connect(away, &QPushButton::clicked, this, &SimWindow::take_key_away);
    // Double-clicking a key places it like the button does; chosen_key reads the current row,
    // which the double-click sets.
    connect(keys_, &QTreeWidget::itemDoubleClicked, this, &SimWindow::place_key);
    reader->addWidget(place);
    reader->addWidget(away);
    reader->addStretch();
    layout->addLayout(reader);
    return box;
}

QWidget* SimWindow::make_locks_box() {
    auto* box = new QGroupBox(QStringLiteral("Serrures"), this);
    auto* layout = new QVBoxLayout(box);

    auto* create = new QHBoxLayout;
    lock_model_ = new QComboBox(box);
    lock_model_->setObjectName(QStringLiteral("sim_lock_model"));
    lock_model_->addItems({QStringLiteral("Warden"), QStringLiteral("Wdn_lx"),
                           QStringLiteral("Warden2"), QStringLiteral("Wdn_lx2")});
    // Row 2, Warden2, is preselected; create_lock puts the row into the top four bits of the lock
    // value.
    lock_model_->setCurrentIndex(2);
    lock_number_ = new QSpinBox(box);
    lock_number_->setObjectName(QStringLiteral("sim_lock_number"));
    // At most 28 bits, so the number never reaches the model bits.
    lock_number_->setRange(1, 0x0FFFFFFF);
    lock_number_->setPrefix(QStringLiteral("N° "));
    QPushButton* make =
        make_button(box, QStringLiteral("sim_create_lock"), QStringLiteral("Créer la serrure"));
    connect(make, &QPushButton::clicked, this, &SimWindow::create_lock);
    create->addWidget(lock_model_, 1);
    create->addWidget(lock_number_);
    create->addWidget(make);
    layout->addLayout(create);

    locks_ = new QTreeWidget(box);
    locks_->setObjectName(QStringLiteral("sim_locks"));
    locks_->setRootIsDecorated(false);
    locks_->setHeaderLabels(
        {QStringLiteral("Serrure"), QStringLiteral("Clefs PROG"), QStringLiteral("Boîtier")});
    locks_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(locks_, 1);

    auto* actions = new QHBoxLayout;
    QPushButton* present = make_button(box, QStringLiteral("sim_present"),
                                       QStringLiteral("Présenter la clef choisie"));
    QPushButton* cable =
        make_button(box, QStringLiteral("sim_cable"), QStringLiteral("Câbler le boîtier"));
    QPushButton* prog = make_button(box, QStringLiteral("sim_present_prog"),
                                    QStringLiteral("Présenter sa clef PROG"));
    connect(present, &QPushButton::clicked, this, &SimWindow::present_key);
    connect(cable, &QPushButton::clicked, this, &SimWindow::cable_box);
    connect(prog, &QPushButton::clicked, this, &SimWindow::present_prog);
    actions->addWidget(present);
    actions->addWidget(cable);
    actions->addWidget(prog);
    actions->addStretch();
    layout->addLayout(actions);
    return box;
}

sim::SimLock* SimWindow::chosen_lock() const {
    // refresh builds one row per entry of site_.locks(), in order, so the row index is the lock's
    // index.
    const int row = locks_->currentItem() ? locks_->indexOfTopLevelItem(locks_->currentItem()) : -1;
    // No selection, or a row beyond the current locks, gives no lock.
    if (row < 0 || static_cast<std::size_t>(row) >= site_.locks().size()) return nullptr;
    return site_.locks()[static_cast<std::size_t>(row)].get();
}

void SimWindow::create_lock() {
    // Model index in bits 28 to 31, number below: Warden2 (2) with number 5 gives 0x20000005.
    const auto value = static_cast<std::uint32_t>(lock_model_->currentIndex()) << 28 |
                       static_cast<std::uint32_t>(lock_number_->value());
    const sim::SimLock* lock = site_.create_lock(value);
    // A null result is reported as a lock that already exists, and nothing changes.
    if (!lock) {
        status_->setText(QStringLiteral("La serrure %1 existe déjà.").arg(lock_text(value)));
        return;
    }
    // The message names the last two keys of site_.keys() as the new lock's PROG keys.
    changed(QStringLiteral("Serrure %1 créée avec ses clefs PROG %2 et %3.")
                .arg(lock_text(value), serial_text(*site_.keys()[site_.keys().size() - 2]),
                     serial_text(*site_.keys().back())));
    // changed has already rebuilt the list, so its last row is the new lock.
    locks_->setCurrentItem(locks_->topLevelItem(locks_->topLevelItemCount() - 1));
}

void SimWindow::present_key() {
    sim::SimLock* lock = chosen_lock();
    const auto key = chosen_key();
    if (!lock || !key) {
        status_->setText(QStringLiteral("Choisissez une clef et une serrure."));
        return;
    }
    presented(*lock, *key);
}

void SimWindow::present_prog() {
    sim::SimLock* lock = chosen_lock();
    if (!lock) {
        status_->setText(QStringLiteral("Choisissez d'abord une serrure."));
        return;
    }
    // The lock's serial(0) is looked up among the keys; the key may have been removed since.
    const auto prog = site_.find_key(lock->serial(0));
    if (!prog) {
        status_->setText(QStringLiteral("La clef PROG de cette serrure n'existe plus."));
        return;
    }
    presented(*lock, *prog);
}

void SimWindow::presented(sim::SimLock& lock, sim::SimKey& key) {
    // Presenting can change both the lock and the key's memory, so changed refreshes and saves
    // afterwards.
    const sim::Presented what = lock.present(key);
    changed(QStringLiteral("Serrure %1, clef %2 : %3")
                .arg(lock_text(lock.number), serial_text(key), presented_text(what)));
}

void SimWindow::cable_box() {
    sim::SimLock* lock = chosen_lock();
    // No lock chosen, or the chosen lock already cabled, uncables the box: pressing twice on the
    // same lock toggles.
    if (!lock || lock == site_.cabled()) {
        site_.cable(nullptr);
        changed(QStringLiteral("Le boîtier n'est câblé à aucune serrure."));
        return;
    }
    site_.cable(lock);
    changed(QStringLiteral("Boîtier câblé à la serrure %1.").arg(lock_text(lock->number)));
}

std::shared_ptr<sim::SimKey> SimWindow::chosen_key() const {
    // Same row-to-index rule as chosen_lock, over site_.keys().
    const int row = keys_->currentItem() ? keys_->indexOfTopLevelItem(keys_->currentItem()) : -1;
    if (row < 0 || static_cast<std::size_t>(row) >= site_.keys().size()) return nullptr;
    return site_.keys()[static_cast<std::size_t>(row)];
}

void SimWindow::create_key() {
    const int row = key_kind_->currentIndex();
    if (row < 0) return;
    const KeyChoice& choice = key_choices[row];
    std::shared_ptr<sim::SimKey> key;
    if (choice.family == 0x09) {
        // Unnumbered kinds always get number 0, whatever the spin box shows.
        const auto number = static_cast<std::uint32_t>(choice.numbered ? key_number_->value() : 0);
        key = site_.create_kind_key({choice.kind, number});
        // A new INIT key starts with its initialisation marked valid.
        if (choice.kind == kind_init) key->memory[init_state] = 0xFF;
    } else {
        key = site_.create_key(choice.family);
    }
    changed(QStringLiteral("Clef %1 créée : %2.").arg(serial_text(*key), type_text(*key)));
    // changed has already rebuilt the list, so its last row is the new key.
    keys_->setCurrentItem(keys_->topLevelItem(keys_->topLevelItemCount() - 1));
}

void SimWindow::place_key() {
    const auto key = chosen_key();
    if (!key) {
        status_->setText(QStringLiteral("Choisissez d'abord une clef dans la liste."));
        return;
    }
    site_.place(key);
    changed(QStringLiteral("Clef %1 posée sur le lecteur.").arg(serial_text(*key)));
}

void SimWindow::take_key_away() {
    // Kept before take_away so the message can still give its serial.
    const auto key = site_.on_reader();
    if (!key) {
        status_->setText(QStringLiteral("Aucune clef n'est sur le lecteur."));
        return;
    }
    site_.take_away();
    changed(QStringLiteral("Clef %1 retirée du lecteur.").arg(serial_text(*key)));
}

void SimWindow::advance(std::int64_t minutes) {
    site_.advance(minutes);
    changed(QStringLiteral("Horloge avancée au %1.")
                .arg(QString::fromStdString(sim::clock_text(site_.clock()))));
}

// Shows what was done (nothing for what the program did on its own) and saves it.
void SimWindow::changed(const QString& what) {
    // Refresh comes first, so the lists show the change even when the save then fails.
    refresh();
    if (save()) {
        // An empty text, from a change the program made itself, leaves the status line as it was.
        if (!what.isEmpty()) status_->setText(what);
        return;
    }
    // On a failed save the warning shows even for the program's own changes; the newline goes in
    // only after a non-empty text.
    status_->setText(
        what + (what.isEmpty() ? QString() : QStringLiteral("\n")) +
        QStringLiteral("La simulation n'a pas pu être enregistrée dans simulation.txt : "
                       "ce changement sera perdu à la fermeture si l'enregistrement "
                       "échoue encore."));
}

bool SimWindow::save() {
    const std::string text = sim::installation_text(site_);
    // Unchanged text is not rewritten, so the timer's checks cost no file write.
    if (text == saved_) return true;
    if (!sim::save_installation(site_)) return false;
    // saved_ moves only after a successful write, so the next tick still sees a difference and
    // retries the save.
    saved_ = text;
    return true;
}

void SimWindow::refresh() {
    clock_->setText(QString::fromStdString(sim::clock_text(site_.clock())));
    // clear() deletes every item, so the current row is read first and restored by index when it
    // still exists.
    const int current =
        keys_->currentItem() ? keys_->indexOfTopLevelItem(keys_->currentItem()) : -1;
    keys_->clear();
    for (const auto& key : site_.keys()) {
        auto* item = new QTreeWidgetItem(keys_);
        item->setText(0, serial_text(*key));
        item->setText(1,
                      QStringLiteral("%1").arg(key->family(), 2, 16, QLatin1Char('0')).toUpper());
        item->setText(2, type_text(*key));
        // The shared pointers are compared, so only the very key object on the reader is marked.
        item->setText(3, key == site_.on_reader() ? QStringLiteral("sur le lecteur") : QString());
    }
    if (current >= 0 && current < keys_->topLevelItemCount())
        keys_->setCurrentItem(keys_->topLevelItem(current));

    const int lock_row =
        locks_->currentItem() ? locks_->indexOfTopLevelItem(locks_->currentItem()) : -1;
    locks_->clear();
    for (const auto& lock : site_.locks()) {
        auto* item = new QTreeWidgetItem(locks_);
        item->setText(0, lock_text(lock->number));
        // Both serials, serial(0) and serial(1), are shown in this column.
        item->setText(1, serial_text(sim::serial_value(lock->serial(0))) + ' ' +
                             serial_text(sim::serial_value(lock->serial(1))));
    }
    if (lock_row >= 0 && lock_row < locks_->topLevelItemCount())
        locks_->setCurrentItem(locks_->topLevelItem(lock_row));
    // clear() emptied the box column, so it is filled again here.
    show_cable();
}

// The box's side changes as the program opens and closes its connections.
// The window holds the simulated hardware for as long as the program runs: the operator closing
// it would leave the program waiting for keys nobody can place. The program's own end closes it.
void SimWindow::closeEvent(QCloseEvent* event) {
    // Closes the program asks for are not spontaneous and are accepted; only the operator's own
    // close is refused.
    if (!event->spontaneous()) return;
    event->ignore();
    status_->setText(
        QStringLiteral("Le Simulateur reste ouvert tant que Warden fonctionne : "
                       "il tient le matériel simulé."));
}

void SimWindow::show_cable() {
    // Rows follow site_.locks() in order, as refresh built them.
    for (int row = 0; row < locks_->topLevelItemCount(); ++row) {
        const sim::SimLock& lock = *site_.locks()[static_cast<std::size_t>(row)];
        QString box;
        if (&lock == site_.cabled())
            box = lock.waiting_for_prog() ? QStringLiteral("câblé, attend la clef PROG")
                                          : QStringLiteral("câblé");
        locks_->topLevelItem(row)->setText(2, box);
    }
}

// A modal window of the program blocks every other window but its own descendants. Made a
// transient child of the modal window on top, this window stays usable.
bool SimWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
        watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // The program's own modal windows are tracked; this window and its own dialogs are left
        // out.
        if (widget->isWindow() && widget->isModal() && widget != this && !isAncestorOf(widget)) {
            QWindow* top = event->type() == QEvent::Show ? widget->windowHandle()
                                                         : QGuiApplication::modalWindow();
            // While a modal window hides, modalWindow() can still return it; the window is then
            // dropped so the Simulateur is not tied to a closing window.
            if (top == widget->windowHandle() && event->type() == QEvent::Hide) top = nullptr;
            follow_modal(top);
        }
    }
    // Events are only observed and never consumed.
    return QWidget::eventFilter(watched, event);
}

void SimWindow::follow_modal(QWindow* modal) {
    // Before the window is first shown it may have no native handle, and then nothing is changed.
    if (QWindow* own = windowHandle()) own->setTransientParent(modal);
}

}  // namespace warden
