// The tables' definitions, generated from iconv at build time.
#include "cp932/tables.h"

#include "cp932/decode_table.inc"
#include "cp932/encode_table.inc"
