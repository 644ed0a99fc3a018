#include "tools/cli/phrase_block.h"

#include "grammar/grammar_limits.h"
#include "grammar/natterix.h"
#include "platform/io_limits.h"
#include "strutil/su.h"

namespace {

// Static, as the program's own buffers: natterix takes little stack.
char block[COPY_BLOCK_SIZE];

}   // namespace

void writePhrases(Natterix& grammar, long count, std::FILE* out) {
  std::size_t used = 0;
  for (long i = 0; i < count; ++i) {
    // Room for a whole phrase and its terminator, which its line end takes.
    if (sizeof block - used < LINE_SIZE) {
      if (std::fwrite(block, 1, used, out) != used) return;
      used = 0;
    }
    char* phrase = block + used;
    grammar.compose(phrase);
    used += su_len(phrase);
    block[used++] = '\n';
  }
  std::fwrite(block, 1, used, out);
}
