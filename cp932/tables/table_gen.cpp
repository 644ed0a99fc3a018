// Writes the tables of CP932 (Shift-JIS as code page 932) as the system's
// iconv converts it, both ways: the CP932 bytes of every code point of the
// Basic Multilingual Plane, and the code point of every single byte and of
// every double-byte code. Run once at build time, so that the encoder and
// the decoder themselves need no iconv (and compile for the web page too).
#include <iconv.h>

#include <cstdint>
#include <cstdio>

#include "cp932/layout.h"

namespace {

constexpr int PER_LINE = 12;

const iconv_t NO_CONVERTER = reinterpret_cast<iconv_t>(-1);

iconv_t openConverter(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == NO_CONVERTER)
    std::fprintf(stderr, "cp932_table_gen: the system's iconv cannot convert %s to %s\n", from, to);
  return cd;
}

// Converts size bytes at in with cd into out; the number of bytes written,
// or -1 when iconv refuses any of them (or leaves some unconverted).
long convert(iconv_t cd, const unsigned char* in, std::size_t size, unsigned char* out, std::size_t room) {
  char* from = const_cast<char*>(reinterpret_cast<const char*>(in));
  std::size_t fromLeft = size;
  char* to = reinterpret_cast<char*>(out);
  std::size_t toLeft = room;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1) || fromLeft != 0) return -1;
  return static_cast<long>(room - toLeft);
}

// The CP932 bytes of code as one value: one byte below 0x100, two bytes
// high byte first, CP932_UNDEFINED when CP932 has no character for it.
std::uint16_t cp932Of(iconv_t cd, std::uint32_t code) {
  unsigned char in[4] = {static_cast<unsigned char>(code >> 24), static_cast<unsigned char>(code >> 16),
                         static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code)};
  unsigned char out[8];
  long bytes = convert(cd, in, sizeof in, out, sizeof out);
  // A character iconv drops is no character of the table: CP932_DROPPED
  // holds it.
  if (bytes == 1) return out[0];
  if (bytes == 2) return static_cast<std::uint16_t>(out[0] << 8 | out[1]);
  return CP932_UNDEFINED;
}

// The code point of the CP932 sequence of size bytes, CP932_UNDEFINED when CP932
// defines none. False when iconv gives what the table cannot hold (more
// than one code point, or one past U+FFFE), which the decoder would then
// get wrong: the build stops rather than guess.
bool unicodeOf(iconv_t cd, const unsigned char* bytes, std::size_t size, std::uint16_t& code) {
  unsigned char out[16];
  long written = convert(cd, bytes, size, out, sizeof out);
  code = CP932_UNDEFINED;
  if (written < 0) return true;
  if (written != 4) return false;
  std::uint32_t value = static_cast<std::uint32_t>(out[0]) << 24 | out[1] << 16 | out[2] << 8 | out[3];
  if (value >= CP932_UNDEFINED) return false;
  code = static_cast<std::uint16_t>(value);
  return true;
}

void putValue(std::FILE* out, std::size_t index, std::size_t count, std::uint16_t value) {
  std::fprintf(out, "%s0x%04X,", index % PER_LINE == 0 ? "  " : " ", value);
  if (index % PER_LINE == PER_LINE - 1 || index + 1 == count) std::fputc('\n', out);
}

// The lines every table file begins with, then what it holds.
void putPreamble(std::FILE* out, const char* about) {
  std::fputs("// Made by cp932_table_gen from the system's iconv; do not edit.\n", out);
  std::fputs(about, out);
  // Definitions of what cp932/tables.h declares; cp932/tables.cpp alone
  // includes them.
  std::fputs("#include \"cp932/tables.h\"\n", out);
}

// How iconv converts one code point to CP932: the number of bytes it
// writes (0 for a character it drops), or -1 when it refuses it.
long convertedSize(iconv_t cd, std::uint32_t code) {
  unsigned char in[4] = {static_cast<unsigned char>(code >> 24), static_cast<unsigned char>(code >> 16),
                         static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code)};
  unsigned char out[8];
  return convert(cd, in, sizeof in, out, sizeof out);
}

// The ranges of code points, of any plane, that iconv takes and drops
// (the language tags, say): a source may hold them, and they add nothing.
// False when iconv gives bytes for a code point past the table's plane,
// which the encoder would then get wrong: the build stops rather than guess.
bool writeDropped(std::FILE* out, iconv_t cd, const char* name) {
  constexpr std::uint32_t LAST_CODE_POINT = 0x10FFFF;
  std::fputs(
      "// Code points that iconv takes and drops, as ranges of first and last.\n"
      "const char32_t CP932_DROPPED[][2] = {\n",
      out);
  bool fits = true;
  long ranges = 0;
  std::uint32_t first = 0;
  bool inRange = false;
  for (std::uint32_t code = 0; code <= LAST_CODE_POINT + 1; ++code) {
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    long size = code <= LAST_CODE_POINT && !surrogate ? convertedSize(cd, code) : -1;
    if (size > 0 && code >= CP932_ENCODE_TABLE_SIZE) fits = false;
    if (size == 0 && !inRange) first = code, inRange = true;
    if (size != 0 && inRange) {
      std::fprintf(out, "  {0x%05X, 0x%05X},\n", static_cast<unsigned>(first), static_cast<unsigned>(code - 1));
      ++ranges, inRange = false;
    }
  }
  // An empty range keeps the array from having no element.
  if (ranges == 0) std::fputs("  {1, 0},\n", out);
  std::fprintf(out, "};\nconst std::size_t CP932_DROPPED_RANGES = %ld;\n", ranges == 0 ? 1 : ranges);
  if (!fits) std::fprintf(stderr, "cp932_table_gen: %s: iconv encodes a code point past U+FFFF\n", name);
  return fits;
}

bool writeEncodeTable(std::FILE* out, const char* name) {
  iconv_t cd = openConverter("CP932", "UTF-32BE");
  if (cd == NO_CONVERTER) return false;
  putPreamble(out,
              "// Row: the high byte of a code point of U+0000..U+FFFF; in it, two bytes a\n"
              "// code point (its low byte): its CP932 bytes as one value, high byte first,\n"
              "// below 0x100 for one byte; CP932_UNDEFINED: CP932 cannot hold it. Rows of\n"
              "// string literals, which a compiler reads far faster than 65,536 numbers.\n");
  std::fputs("const char* const CP932_FROM_UNICODE_ROWS[CP932_ENCODE_ROWS] = {\n", out);
  for (std::uint32_t row = 0; row < CP932_ENCODE_ROWS; ++row) {
    std::fputs("  \"", out);
    for (std::uint32_t low = 0; low < CP932_ENCODE_ROW_SIZE; ++low) {
      std::uint32_t code = row * CP932_ENCODE_ROW_SIZE + low;
      // Surrogates are no characters; iconv would reject them anyway.
      bool surrogate = code >= 0xD800 && code <= 0xDFFF;
      std::uint16_t value = surrogate ? CP932_UNDEFINED : cp932Of(cd, code);
      std::fprintf(out, "\\x%02X\\x%02X", value >> 8, value & 0xFF);
    }
    std::fputs("\",\n", out);
  }
  std::fputs("};\n", out);
  bool fits = writeDropped(out, cd, name);
  iconv_close(cd);
  return fits;
}

bool writeDecodeTable(std::FILE* out, const char* name) {
  iconv_t cd = openConverter("UTF-32BE", "CP932");
  if (cd == NO_CONVERTER) return false;
  putPreamble(out, "// The code point of each CP932 sequence; CP932_UNDEFINED: CP932 defines none.\n");
  std::fputs(
      "// Index: a byte on its own (a lead byte alone is a cut character).\n"
      "const std::uint16_t CP932_SINGLE_TO_UNICODE[0x100] = {\n",
      out);
  bool fits = true;
  for (unsigned b = 0; b < 0x100; ++b) {
    unsigned char in[1] = {static_cast<unsigned char>(b)};
    std::uint16_t code;
    fits = unicodeOf(cd, in, 1, code) && fits;
    putValue(out, b, 0x100, code);
  }
  std::fputs(
      "};\n"
      "// Index: cp932LeadRow(lead byte), then the second byte less CP932_TRAIL_FIRST.\n"
      "const std::uint16_t CP932_DOUBLE_TO_UNICODE[CP932_LEAD_COUNT][CP932_TRAIL_SPAN] = {\n",
      out);
  for (unsigned lead = 0x80; lead < 0x100; ++lead) {
    if (!cp932IsLead(static_cast<unsigned char>(lead))) continue;
    std::fprintf(out, " {// 0x%02X\n", lead);
    for (std::size_t t = 0; t < CP932_TRAIL_SPAN; ++t) {
      unsigned char in[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(CP932_TRAIL_FIRST + t)};
      std::uint16_t code;
      fits = unicodeOf(cd, in, 2, code) && fits;
      putValue(out, t, CP932_TRAIL_SPAN, code);
    }
    std::fputs(" },\n", out);
  }
  std::fputs("};\n", out);
  iconv_close(cd);
  if (!fits)
    std::fprintf(stderr, "cp932_table_gen: %s: iconv decodes a CP932 code to more than one BMP character\n", name);
  return fits;
}

// Writes one table to path; false (with a message) on any failure.
bool writeFile(const char* path, bool (*write)(std::FILE*, const char*)) {
  std::FILE* out = std::fopen(path, "w");
  if (out == nullptr) {
    std::perror(path);
    return false;
  }
  bool ok = write(out, path);
  if (std::fclose(out) != 0) {
    std::perror(path);
    return false;
  }
  return ok;
}

}   // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cp932_table_gen ENCODE_OUT DECODE_OUT\n");
    return 2;
  }
  bool ok = writeFile(argv[1], writeEncodeTable) && writeFile(argv[2], writeDecodeTable);
  return ok ? 0 : 1;
}
