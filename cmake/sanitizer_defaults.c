/* Linked into every program of a sanitized build. The font configuration fontconfig loads once
   and keeps for the life of the process is no leak of ours; a run that only met it prints
   nothing about it, so a program's output stays what its tests expect. */
const char *__lsan_default_suppressions(void);
const char *__lsan_default_options(void);
const char *__lsan_default_suppressions(void) { return "leak:libfontconfig.so\n"; }
const char *__lsan_default_options(void) { return "print_suppressions=0"; }
