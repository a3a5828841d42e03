// The simulated hardware comes before Qt, whose "slots" keyword would rename one of its fields.
#include "sim/sim_file.h"
// Qt after the simulated hardware.
#include "gui/sim_window.h"

#include <QApplication>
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

struct KeyChoice {
    const char* label;
    std::uint8_t family;
    std::uint8_t kind;  // family 0x09 only
    bool numbered;      // the number field goes into the key
};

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

constexpr std::uint8_t kind_init = 4;
constexpr std::size_t init_state = 32;  // 0xFF: the initialisation is valid

QString serial_text(const sim::SimKey& key) {
    return QStringLiteral("%1").arg(sim::serial_value(key), 12, 16, QLatin1Char('0')).toUpper();
}

// The key's type as the program names it, with its number where it has one.
QString type_text(const sim::SimKey& key) {
    std::string name;
    const auto kind = sim::kind_of(key);
    type_clef_f(name, kind ? static_cast<std::uint8_t>(0x70 + kind->kind) : key.family(), 0x80);
    QString text = qt_text(name).trimmed();
    if (kind && (kind->kind == 3 || kind->kind == 4 || kind->kind == 8))
        text += QStringLiteral(" N° %1").arg(kind->number);
    return text;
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
    setAttribute(Qt::WA_DeleteOnClose, false);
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
    layout->addWidget(make_keys_box(), 1);
    layout->addWidget(status_);

    refresh();
    // The program's key operations write keys without telling this window.
    auto* watch = new QTimer(this);
    watch->setObjectName(QStringLiteral("sim_watch"));
    watch->setInterval(1000);
    connect(watch, &QTimer::timeout, this, [this] {
        if (sim::installation_text(site_) != saved_) changed({});
    });
    watch->start();
    qApp->installEventFilter(this);
}

SimWindow::~SimWindow() {
    qApp->removeEventFilter(this);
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
    auto numbered = [this](int row) {
        key_number_->setEnabled(row >= 0 && key_choices[row].numbered);
    };
    connect(key_kind_, &QComboBox::currentIndexChanged, this, numbered);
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
    connect(keys_, &QTreeWidget::itemDoubleClicked, this, &SimWindow::place_key);
    reader->addWidget(place);
    reader->addWidget(away);
    reader->addStretch();
    layout->addLayout(reader);
    return box;
}

std::shared_ptr<sim::SimKey> SimWindow::chosen_key() const {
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
        const auto number = static_cast<std::uint32_t>(choice.numbered ? key_number_->value() : 0);
        key = site_.create_kind_key({choice.kind, number});
        if (choice.kind == kind_init) key->memory[init_state] = 0xFF;
    } else {
        key = site_.create_key(choice.family);
    }
    changed(QStringLiteral("Clef %1 créée : %2.").arg(serial_text(*key), type_text(*key)));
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

void SimWindow::changed(const QString& what) {
    refresh();
    if (save())
        status_->setText(what);
    else
        status_->setText(what + QStringLiteral("\nLa simulation n'a pas pu être enregistrée dans "
                                               "simulation.txt : ce changement sera perdu à la "
                                               "fermeture si l'enregistrement échoue encore."));
}

bool SimWindow::save() {
    const std::string text = sim::installation_text(site_);
    if (text == saved_) return true;
    if (!sim::save_installation(site_)) return false;
    saved_ = text;
    return true;
}

void SimWindow::refresh() {
    clock_->setText(QString::fromStdString(sim::clock_text(site_.clock())));
    const int current =
        keys_->currentItem() ? keys_->indexOfTopLevelItem(keys_->currentItem()) : -1;
    keys_->clear();
    for (const auto& key : site_.keys()) {
        auto* item = new QTreeWidgetItem(keys_);
        item->setText(0, serial_text(*key));
        item->setText(1,
                      QStringLiteral("%1").arg(key->family(), 2, 16, QLatin1Char('0')).toUpper());
        item->setText(2, type_text(*key));
        item->setText(3, key == site_.on_reader() ? QStringLiteral("sur le lecteur") : QString());
    }
    if (current >= 0 && current < keys_->topLevelItemCount())
        keys_->setCurrentItem(keys_->topLevelItem(current));
}

// A modal window of the program blocks every other window but its own descendants. Made a
// transient child of the modal window on top, this window stays usable.
bool SimWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
        watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->isModal() && widget != this && !isAncestorOf(widget)) {
            QWindow* top = event->type() == QEvent::Show ? widget->windowHandle()
                                                         : QGuiApplication::modalWindow();
            if (top == widget->windowHandle() && event->type() == QEvent::Hide) top = nullptr;
            follow_modal(top);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SimWindow::follow_modal(QWindow* modal) {
    if (QWindow* own = windowHandle()) own->setTransientParent(modal);
}

}  // namespace warden
