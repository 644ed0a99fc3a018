/*
 * Spells deflated bytes as base64url text and assembles or takes apart the link around them.
 * linkOf writes the parts that readLinkFragment reads, and both directions of the encoding rest on
 * DIGITS, from which the reverse table VALUES is computed at compile time, so the two cannot
 * disagree.
 */
#include "tools/link/link_fragment.h"

#include <array>

namespace {

constexpr char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr int NOT_A_DIGIT = -1;

// Has an entry for each possible byte, so a character cast to unsigned char needs no range check.
// The loop stops at 64 to keep the literal's closing NUL out of the table.
constexpr std::array<int, 256> digitValues() {
  std::array<int, 256> values{};
  values.fill(NOT_A_DIGIT);
  for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(DIGITS[i])] = i;
  return values;
}
constexpr std::array<int, 256> VALUES = digitValues();

constexpr unsigned long long LARGEST_SEED = 0xFFFFFFFFull;

}   // namespace

std::string toBase64Url(std::string_view bytes) {
  std::string out;
  // The exact length, rounded up: 1 byte gives 2 digits, 2 give 3 and 3 give 4.
  out.reserve((bytes.size() * 4 + 2) / 3);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                 static_cast<unsigned char>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out += DIGITS[(v >> shift) & 63];
  }
  std::size_t left = bytes.size() - i;
  if (left > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (left == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    // One digit more than the bytes left, the missing low bits being zero: the single byte 0x4D
    // becomes digits 19 and 16, "TQ".
    for (std::size_t d = 0; d <= left; ++d) out += DIGITS[(v >> (18 - 6 * d)) & 63];
  }
  return out;
}

std::optional<std::string> fromBase64Url(std::string_view text) {
  // A lone last digit holds 6 bits, too few for a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  unsigned bits = 0;
  int held = 0;
  for (char c : text) {
    int value = VALUES[static_cast<unsigned char>(c)];
    if (value == NOT_A_DIGIT) return std::nullopt;
    // At most 12 bits are still needed at this point; the mask drops those already written out.
    bits = (bits << 6 | static_cast<unsigned>(value)) & 0xFFFFFF;
    held += 6;
    if (held >= 8) {
      held -= 8;
      out += static_cast<char>((bits >> held) & 0xFF);
    }
  }
  // Makes the spelling of given bytes unique: "TQ" leaves four zero bits and passes, "TR" leaves
  // 0001 and is refused.
  if ((bits & ((1u << held) - 1)) != 0) return std::nullopt;
  return out;
}

std::string linkOf(std::string_view base, const LinkFragment& fragment) {
  std::string link(base);
  link += "#g=" + toBase64Url(fragment.deflated);
  if (fragment.seed) link += "&seed=" + std::to_string(*fragment.seed);
  return link;
}

std::optional<LinkFragment> readLinkFragment(std::string_view link, std::string& problem) {
  std::size_t hash = link.find('#');
  std::string_view rest = hash == std::string_view::npos ? link : link.substr(hash + 1);
  LinkFragment fragment;
  bool haveGrammar = false;
  // Parts may come in any order, and a repeated g or seed replaces the earlier one. Once no '&' is
  // left, rest becomes empty and the loop ends.
  while (!rest.empty()) {
    std::size_t amp = rest.find('&');
    std::string_view part = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    if (part.starts_with("g=")) {
      std::optional<std::string> bytes = fromBase64Url(part.substr(2));
      if (!bytes) {
        problem = "its grammar (g=) is not base64url: the link was cut or altered";
        return std::nullopt;
      }
      fragment.deflated = std::move(*bytes);
      haveGrammar = true;
    } else if (part.starts_with("seed=")) {
      std::string_view digits = part.substr(5);
      unsigned long long value = 0;
      // 4294967295 has ten digits, and any ten digits fit value. For longer or non-digit text
      // value is meaningless, but number is then false and rejects it.
      bool number = !digits.empty() && digits.size() <= 10;
      for (char c : digits) {
        number = number && c >= '0' && c <= '9';
        value = value * 10 + static_cast<unsigned>(c - '0');
      }
      if (!number || value > LARGEST_SEED) {
        problem = "its seed is not a number from 0 to " + std::to_string(LARGEST_SEED);
        return std::nullopt;
      }
      fragment.seed = static_cast<std::uint32_t>(value);
    }
  }
  if (!haveGrammar) {
    problem = "it carries no grammar (no g= after the #)";
    return std::nullopt;
  }
  return fragment;
}
