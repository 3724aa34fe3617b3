/* Kordin: an export for hosts beyond the classic interface, about expressions: the word that
 * made the last compilation fail, so that a host can name the field or function it did not
 * know beside the engine's numbered message (956 "Invalid number in expression" for an unknown
 * field, 2100 "Unsupported function in expression" for an unknown function). Compiles as C99
 * and C++. */
#ifndef KORDIN_EXPRESSION_FACTS_H
#define KORDIN_EXPRESSION_FACTS_H

#include "kordin_types.h"

/* The error number of the last expression compilation, when it failed on one word (a field or
 * alias name the table does not have, a function the language does not have), with that word
 * copied into `word` (at most size - 1 characters and a terminator). 0, and `word` empty, when
 * the last compilation succeeded or failed for another cause. Reports no error. */
KORDIN_API int16_t kordin_expression_fault(char *word, int16_t size);

#endif
