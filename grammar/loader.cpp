// The data file loader. The file is read in text mode, one piece of at most
// LINE_SIZE - 1 bytes at a time; every piece after the header line is a
// comment, an empty line, a rule header or an alternative.
#include <fcntl.h>
#include <unistd.h>

#include "markers.h"
#include "natterix.h"
#include "su.h"
#include "text_reader.h"

std::int16_t Natterix::load(const char* fileName) {
  int fd = open(fileName, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = 1;
    return 0;
  }
  TextReader source(fd);
  std::int16_t loaded = load(source);
  close(fd);
  return loaded;
}

std::int16_t Natterix::load(TextReader& source) {
  char line[LINE_SIZE];
  if (source.readPiece(line, sizeof line) == 0 || su_cmp(line, HEADER_LINE) != 0) {
    error = 1;
    return 0;
  }
  char ruleName[NAME_LEN + 1];
  bool haveRuleName = false;
  while (source.readPiece(line, sizeof line) > 0) {
    su_size length = su_len(line);
    if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
    if (su_hcmp(line, COMMENT_MARKER) == 0 || length == 0) continue;
    if (su_hcmp(line, RULE_MARKER) == 0) {
      su_ncpy(ruleName, line + MARKER_BYTES, NAME_LEN);
      haveRuleName = true;
      if (find(ruleName) < 0) addRule(ruleName);
      continue;
    }
    // Alternatives before the first rule header have no rule to go to.
    if (haveRuleName) addItem(ruleName, line);
  }
  return 1;
}
