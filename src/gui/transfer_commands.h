// The commands that program a lock (by memory key or through the interface box) and read a lock
// back through the box, with the lock choice they need and the list of what was read.
#pragma once

class QWidget;

namespace warden {

// "Clef Memoire" > "Ecriture Habilitation": a lock chosen (mode 11), then its image on the key.
void program_lock_by_key(QWidget* owner);
// "Boîtier Interface" > "Ecriture Habilitation": a lock chosen (mode 12), then its image sent.
void program_lock_by_box(QWidget* owner);
// "Boîtier Interface" > "Lecture Habilitation": the lock's configuration, then its list (mode 0).
void read_lock_authorizations(QWidget* owner);
// "Boîtier Interface" > "Lecture Historique": the lock's events, then their list (mode 1).
void read_lock_history(QWidget* owner);

}  // namespace warden
