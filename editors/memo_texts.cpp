// The memo editor's texts, written in UTF-8 and handed out in ANSI.
#include "editors/memo_texts.h"

#include <array>
#include <string_view>

#include "platform/kernel/charset.h"

namespace kordin::editors {
namespace {

// Languages in table order: English, French, German, Italian, Dutch, Spanish.
int column(int language) { return language >= 3 && language <= 7 ? language - 2 : 0; }

// Rows follow the order of column(), and each holds the text first, then the caption. A new
// language needs a row here, a column in kFileMessages and a name in kMenus, all at the same
// position.
constexpr std::array<std::array<const char*, 2>, 6> kSavePrompts = {{
    {"Save current changes?", "Memo Edit"},
    {"Sauvegarder les modifications?", "Edition de Mémo"},
    {"Wollen Sie die Änderungen sichern?", "Memo Bearbeiten"},
    {"Salvo le modifiche?", "Editar Memo"},
    {"Bewaar huidige wijzigingen?", "Memo wijziging"},
    {"¿Escribir cambios?", "Editar Memo"},
}};

// Rows follow the order of TextFileMessage, whose value is used as the row index, and columns
// follow the languages. Each text holds one %s for the file name.
constexpr std::array<std::array<const char*, 6>, 6> kFileMessages = {{
    {"Cannot open file %s", "Impossible d'ouvrir le fichier %s", "Die Datei %s kann nicht geöffnet werden",
     "Non posso aprire il file %s", "Bestand %s kan niet geopend worden", "No se puede abrir el archivo %s"},
    {"File %s is too large", "Le fichier %s est trop volumineux", "Die Datei %s ist zu groß",
     "Il file %s è troppo grande", "Bestand %s is te groot", "Archivo %s es muy grande"},
    {"Cannot allocate memory for %s", "Impossible d'allouer de la mémoire pour le fichier %s",
     "Es kann kein Speicher für die Datei %s alloziiert werden", "Non posso allocare memoria per il file %s",
     "Kan geen geheugen toewijzen aan het bestand %s", "No se puede reservar memoria para el archivo %s"},
    {"Replace existing %s", "Le fichier %s existe déjà. Le remplacer?",
     "Soll die bestehende Datei %s ersetzt werden?", "Sostituisco file esistente %s?",
     "Vervang bestaand bestand %s?", "¿Escribir sobre el archivo existente %s?"},
    {"Cannot create file %s", "Impossible de créer le fichier %s", "Die Datei %s kann nicht angelegt werden",
     "Non posso creare il file %s", "Kan bestand %s niet aanmaken", "No se puede crear el archivo %s"},
    {"Cannot write file %s to disk", "Impossible d'enregistrer le fichier %s sur disque",
     "Die Datei %s kann nicht auf die Festplatte geschrieben werden", "Non posso memorizzare il file %s nel disco",
     "Kan het bestand %s niet naar schijf schrijven", "No se puede escribir el archivo %s en disco"},
}};

// Same language order, so the D name at position 4 is Dutch and the G name at position 2 is
// German.
constexpr std::array<const char*, 6> kMenus = {"MEMOMENU", "FMEMOMENU", "GMEMOMENU",
                                               "IMEMOMENU", "DMEMOMENU", "SMEMOMENU"};

}  // namespace

Prompt save_prompt(int language) {
  // Converted once per language and kept: callers hold the pointers for a message box.
  static std::array<std::array<std::string, 2>, 6> ansi;
  // Language 5 gives column 3, Italian; 1, 2, 8 or a negative value falls back to 0, English.
  const int c = column(language);
  // Both strings are filled together, so testing the first is enough.
  if (ansi[c][0].empty()) {
    ansi[c][0] = kernel::utf8_to_ansi(kSavePrompts[c][0]);
    ansi[c][1] = kernel::utf8_to_ansi(kSavePrompts[c][1]);
  }
  // The strings are static and stay as they are once filled, so the pointers outlive this call.
  return {ansi[c][0].c_str(), ansi[c][1].c_str()};
}

std::string text_file_message(int language, TextFileMessage which, const std::string& file) {
  std::string text = kernel::utf8_to_ansi(kFileMessages[static_cast<int>(which)][column(language)]);
  // The name goes in after the conversion, so its bytes stay as the caller gave them, and by
  // replacement, so a percent sign in it has no effect. Language 4 with kTooLarge and "A.TXT"
  // gives "Die Datei A.TXT ist zu groß".
  if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, file);
  return text;
}

// The result is a string literal, so the caller has nothing to free.
const char* memo_menu_name(int language) { return kMenus[column(language)]; }

}  // namespace kordin::editors
