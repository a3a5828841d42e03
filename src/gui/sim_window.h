// The "Simulateur" window of the simulation mode: the simulated installation in the operator's
// hands. It makes keys and locks, places a key on the reader and takes it away, presents a key to
// a lock, cables the interface box to a lock, and moves the clock; every change is saved at once
// in the working directory's simulation file. It runs on the program's
// thread and stays usable while a modal dialog or a key operation of the program is up, so that
// a key prompt can be answered by placing a key.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QWindow;

namespace warden {

// The simulated hardware's headers cannot follow Qt's, whose "slots" keyword would rename one of
// their fields: the windows see only these names.
namespace sim {
class SimInstallation;
class SimKey;
class SimLock;
}  // namespace sim

class SimWindow final : public QWidget {
    Q_OBJECT
public:
    explicit SimWindow(sim::SimInstallation& site);
    ~SimWindow() override;

    // Saves the installation when it changed since the last save (the program's key operations
    // change the keys' memories): false when it could not be written.
    bool save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* make_clock_box();
    QWidget* make_keys_box();
    QWidget* make_locks_box();
    void create_key();
    void create_lock();
    void present_key();
    void present_prog();
    void cable_box();
    void presented(sim::SimLock& lock, sim::SimKey& key);
    void place_key();
    void take_key_away();
    void advance(std::int64_t minutes);
    void changed(const QString& what);
    void refresh();
    void show_cable();
    std::shared_ptr<sim::SimKey> chosen_key() const;
    sim::SimLock* chosen_lock() const;
    void follow_modal(QWindow* modal);

    sim::SimInstallation& site_;
    std::string saved_;  // the file's text as last written by this window
    QLabel* clock_;
    QTreeWidget* keys_;
    QComboBox* key_kind_;
    QSpinBox* key_number_;
    QTreeWidget* locks_;
    QComboBox* lock_model_;
    QSpinBox* lock_number_;
    QLabel* status_;
};

}  // namespace warden
