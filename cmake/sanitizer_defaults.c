/* Linked into every program of a sanitized build. The font configuration fontconfig loads once
   and keeps for the life of the process is no leak of ours, nor is the connection state D-Bus
   keeps for SDL on an X display (the kordin tool and the host example under Xvfb); a run that
   only met them prints nothing about them, so a program's output stays what its tests expect. */
const char *__lsan_default_suppressions(void);
const char *__lsan_default_options(void);
const char *__lsan_default_suppressions(void) { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
const char *__lsan_default_options(void) { return "print_suppressions=0"; }
