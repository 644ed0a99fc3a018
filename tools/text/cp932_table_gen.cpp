// Writes the table of CP932 bytes for every code point of the Basic
// Multilingual Plane, as the system's iconv converts each one. Run once at
// build time, so that the encoder itself needs no iconv (and compiles for
// the web page too).
#include <iconv.h>

#include <cstdint>
#include <cstdio>

namespace {

constexpr std::uint32_t CODE_POINTS = 0x10000;
constexpr std::uint16_t NOT_HELD = 0xFFFF;
constexpr int PER_LINE = 12;

// The CP932 bytes of code as one value: one byte below 0x100, two bytes
// high byte first, NOT_HELD when CP932 has no character for it.
std::uint16_t cp932Of(iconv_t cd, std::uint32_t code) {
  unsigned char in[4] = {static_cast<unsigned char>(code >> 24), static_cast<unsigned char>(code >> 16),
                         static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code)};
  unsigned char out[8];
  char* from = reinterpret_cast<char*>(in);
  std::size_t fromLeft = sizeof in;
  char* to = reinterpret_cast<char*>(out);
  std::size_t toLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1) || fromLeft != 0) return NOT_HELD;
  std::size_t bytes = sizeof out - toLeft;
  if (bytes == 1) return out[0];
  if (bytes == 2) return static_cast<std::uint16_t>(out[0] << 8 | out[1]);
  return NOT_HELD;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cp932_table_gen OUT\n");
    return 2;
  }
  iconv_t cd = iconv_open("CP932", "UTF-32BE");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "cp932_table_gen: the system's iconv has no CP932 converter\n");
    return 1;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fputs("// Made by cp932_table_gen from the system's iconv; do not edit.\n"
             "// Index: a code point of U+0000..U+FFFF. Value: its CP932 bytes, one byte\n"
             "// below 0x100, else two, high byte first; 0xFFFF: CP932 cannot hold it.\n"
             "#pragma once\n"
             "#include <cstdint>\n"
             "inline constexpr std::uint16_t CP932_FROM_UNICODE[0x10000] = {\n",
             out);
  for (std::uint32_t code = 0; code < CODE_POINTS; ++code) {
    // Surrogates are no characters; iconv would reject them anyway.
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    std::fprintf(out, "%s0x%04X,", code % PER_LINE == 0 ? "  " : " ", surrogate ? NOT_HELD : cp932Of(cd, code));
    if (code % PER_LINE == PER_LINE - 1 || code + 1 == CODE_POINTS) std::fputc('\n', out);
  }
  std::fputs("};\n", out);
  iconv_close(cd);
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
