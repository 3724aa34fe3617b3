/*
 * Turns a language number into the first word of an error box and, together with a message number,
 * into text loaded from the library's string resources on each call.
 */
#include "engine/messages.h"

#include "engine/error_record.h"
#include "engine/engine_state.h"
#include "engine/task_settings.h"
#include "platform/user/resources.h"

namespace kordin::engine {

const char* error_prefix(int language) {
  switch (language) {
    case kFrench: return "Erreur:";
    case kGerman: return "Fehler:";
    case kItalian: return "Errore:";
    default: return "Error:";
  }
}

const char* error_message_prefix(int language) {
  return language == kDutch ? "Fout:" : error_prefix(language);
}

std::string message_text(int number, int language) {
  char buffer[kMessageBufferSize] = {};
  const int id = number + user::language_offset(language);
  // A resource id has 16 bits: a sum outside 0 to 65535 gives empty text rather than wrapping
  // round to another message.
  if (id < 0 || id > 0xFFFF) return {};
  const int length = LoadString(engine().instance, static_cast<UINT>(id), buffer, sizeof buffer);
  return std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

}  // namespace kordin::engine
