#pragma once

class Natterix;

// The one grammar object of the run: created and owned by main, null until
// then, read by the screen printers and the forum loop.
extern Natterix* theGrammar;
