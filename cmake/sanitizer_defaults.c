/* Linked into every program of a sanitized build. The font configuration fontconfig loads once
   and keeps for the life of the process is no leak of ours. */
const char *__lsan_default_suppressions(void);
const char *__lsan_default_suppressions(void) { return "leak:libfontconfig.so\n"; }
