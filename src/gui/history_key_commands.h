// The memory-key menu's history-key commands: reading a history key's authorizations or events
// into the read-back lists, and erasing a history key.
#pragma once

class QWidget;

namespace warden {

// "Lecture Habilitation": the configuration a lock left on the key, then its list (mode 0).
void read_key_authorizations(QWidget* owner);
// "Lecture Evenement": the events a lock left on the key, then their list (mode 1).
void read_key_events(QWidget* owner);
// "Efface clef Hist".
void erase_history_key(QWidget* owner);

}  // namespace warden
