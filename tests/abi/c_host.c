/* A C99 host: the headers compile as C, the exports link from libkordin.so and answer. */
#include <stdio.h>
#include <string.h>

#include "kordin.h"
#include "kordin_bulk.h"
#include "kordin_win.h"
#include "kordin_window_text.h"

static int failures = 0;

/* A failed check is counted and the run goes on, so one run reports every failure. */
static void check(int ok, const char *what) {
  if (!ok) {
    fprintf(stderr, "FAILED: %s\n", what);
    ++failures;
  }
}

int main(void) {
  char text[96];
  unsigned char record[326];
  KDINIT();
  check(KDSETSTRING(1) == 1, "KDSETSTRING");
  check(KDSETERRORMETHOD(1) == 1, "KDSETERRORMETHOD");
  check(strcmp((const char *)KDGETVERSION(), KORDIN_VERSION " ") == 0, "KDGETVERSION");
  check(KDUSEDBF("/nonexistent/folder/none") == 0, "KDUSEDBF of a missing file fails");
  check(KDERRORTEST(record) == -1, "KDERRORTEST has the error");
  check((record[0] | (record[1] << 8)) == 620, "the error is 620");
  check(KDERRSTRING(text) == 0, "KDERRORTEST cleared it");
  KDERROR(944, "X");
  check(KDERRSTRING(text) == -1 && strcmp(text, "944 Invalid field name") == 0, "KDERRSTRING");
  check(kordin_window_text(866, KDX_MEMO_TEXT) == 0, "kordin_window_text without a table fails");
  check(GetCurrentTask() != 0, "GetCurrentTask");
  check(kordin_bulk_read(10, KORDIN_BULK_TABLE_CODE_PAGE, 0) == NULL, "kordin_bulk_read without a table");
  kordin_bulk_free(NULL);
  check(kordin_bulk_driver_code_page(0x03) == 1252, "kordin_bulk_driver_code_page");
  check(KDDEALLOCATE() == -1, "KDDEALLOCATE");
  printf("%d passed, %d failed\n", 11 - failures, failures);
  return failures != 0;
}
