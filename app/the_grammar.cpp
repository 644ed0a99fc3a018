/*
 * Defines the pointer through which the printers reach the loaded grammar.
 */
#include "app/the_grammar.h"

Natterix* theGrammar = nullptr;
