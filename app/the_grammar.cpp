#include "the_grammar.h"

Natterix* theGrammar = nullptr;
