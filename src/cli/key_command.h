// "warden-cli key": the key on the reader, for technicians: who and what it is, or its whole
// memory written to a file with the layout a lock left there.
#pragma once

#include "cli/options.h"

namespace warden::cli {

inline constexpr const char* usage_key =
    "Usage : warden-cli key [--port COMn] [--dump FICHIER]\n"
    "La clef posée sur le lecteur : famille, numéro, type, et la personne à qui elle est\n"
    "affectée (d'après warden2.gst quand le répertoire en a un). La clef n'est pas écrite.\n"
    "  --port COMn     le port du lecteur (COM1 à COM4) ; sinon le premier qui en a un,\n"
    "                  comme le programme ; WARDEN_COMn nomme un autre périphérique\n"
    "  --dump FICHIER  toute la mémoire de la clef (2048 ou 8192 octets) dans FICHIER,\n"
    "                  puis sa disposition : enregistrement pleine taille ou banques, avec\n"
    "                  la serrure, le marqueur et les sommes de contrôle de chacune\n"
    "Sortie 1 sans lecteur ni clef.\n";

int run_key(const Arguments& args);

}  // namespace warden::cli
