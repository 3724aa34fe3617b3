// The library's ordinal table: the exports a program binds by number. The numbers are fixed
// (programs built against them name nothing else), so an entry is never renumbered.
#include <cstdint>

#include "kordin.h"

namespace {

struct OrdinalEntry {
  uint16_t ordinal;
  KDPROC procedure;
};

template <typename F>
KDPROC as_procedure(F* f) {
  return reinterpret_cast<KDPROC>(f);
}

const OrdinalEntry kOrdinals[] = {
    {46, as_procedure(&KDDEALLOCATE)},
    {72, as_procedure(&KDFORMFRAME)},
    {77, as_procedure(&KDINIT)},
    {84, as_procedure(&KDKILL)},
};

}  // namespace

KORDIN_API KDPROC KDPROCBYORDINAL(uint16_t ordinal) {
  for (const OrdinalEntry& e : kOrdinals)
    if (e.ordinal == ordinal) return e.procedure;
  return nullptr;
}
