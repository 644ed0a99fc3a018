#include "cp932/screen_decoder.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "cp932/decode.h"
#include "cp932/layout.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The decoder answers from a table made once from the CP932 decoder: for
// every byte on its own and for every lead byte and the byte after it,
// the UTF-8 it shows as. The loops below only find where each character
// begins and look the answer up, without branching on the text: Japanese
// text turns from one kind of character to another too often for any
// branch on it to be guessed.
namespace {

// What a lead byte cut off from its trail byte shows as.
constexpr char CUT_CHARACTER = ' ';

// What one or two bytes show as, packed in one word: the UTF-8 bytes in
// the low three bytes (first byte lowest), how many of them count, and
// SHOWN_SINGLE for a lead byte whose pair is no character: it stands for
// itself alone, and the byte after it counts on its own.
using Shown = std::uint32_t;
constexpr int SHOWN_SIZE_SHIFT = 24;
constexpr Shown SHOWN_SIZE_MASK = 0x7, SHOWN_SINGLE = Shown{1} << 31;

constexpr std::size_t shownSize(Shown s) { return s >> SHOWN_SIZE_SHIFT & SHOWN_SIZE_MASK; }

Shown shownAs(std::string_view utf8) {
  Shown s = static_cast<Shown>(utf8.size()) << SHOWN_SIZE_SHIFT;
  for (std::size_t i = 0; i < utf8.size(); ++i) s |= static_cast<Shown>(static_cast<unsigned char>(utf8[i])) << (8 * i);
  return s;
}

// The row of the table of pairs for a lead byte, and CP932_LEAD_COUNT or
// more for any other byte, in a few operations: with bit 5 flipped, the
// two spans of lead bytes (0x81-0x9F, 0xE0-0xFC) become one, 0xA1-0xDC,
// in the order of cp932LeadRow.
constexpr unsigned leadRowOf(unsigned char b) { return static_cast<unsigned char>((b ^ 0x20) - 0xA1); }

constexpr bool leadRowsAsTheLayoutSays() {
  for (unsigned b = 0; b < 0x100; ++b) {
    auto byte = static_cast<unsigned char>(b);
    if ((leadRowOf(byte) < CP932_LEAD_COUNT) != cp932IsLead(byte)) return false;
    if (cp932IsLead(byte) && leadRowOf(byte) != cp932LeadRow(byte)) return false;
  }
  return true;
}
static_assert(leadRowsAsTheLayoutSays());

constexpr std::uint32_t FIRST_MASK = 0xFFFF, NEXT_COUNTS = 0xFFu << 16;

struct ScreenTables {
  // The bytes on their own first; then a row of 0x100 for each lead byte,
  // by the byte after it.
  Shown shown[0x100 + CP932_LEAD_COUNT * 0x100];
  // Where a byte's answers begin in shown, in the low 16 bits: the byte
  // itself, or its row; and above them the bits of the byte after it that
  // count: all for a lead byte, whose answer is at its row plus that byte,
  // none for any other.
  std::uint32_t first[0x100];

  ScreenTables() {
    char utf8[4];
    for (unsigned b = 0; b < 0x100; ++b) {
      auto byte = static_cast<unsigned char>(b);
      const char text[1] = {static_cast<char>(b)};
      DecodedChar c = decodeCp932(text, 1);
      // A lead byte on its own never shows from here: it is held back for
      // its pair, or cut off by the end.
      shown[b] = c.valid ? shownAs({utf8, putUtf8(c.code, utf8)}) : shownAs(UTF8_REPLACEMENT);
      first[b] = isLeadByte(byte) ? (0x100 + cp932LeadRow(byte) * 0x100) | NEXT_COUNTS : b;
    }
    for (unsigned lead = 0; lead < 0x100; ++lead) {
      if (!isLeadByte(static_cast<unsigned char>(lead))) continue;
      for (unsigned second = 0; second < 0x100; ++second) {
        const char text[2] = {static_cast<char>(lead), static_cast<char>(second)};
        DecodedChar c = decodeCp932(text, 2);
        Shown& s = shown[(first[lead] & FIRST_MASK) + second];
        if (c.valid) s = shownAs({utf8, putUtf8(c.code, utf8)});
        else if (isTrailByte(static_cast<unsigned char>(second))) s = shownAs(UTF8_REPLACEMENT) | SHOWN_SINGLE;
        else   // cut off by a byte that cannot follow it
          s = shownAs({&CUT_CHARACTER, 1}) | SHOWN_SINGLE;
      }
    }
  }

  // What the character at text shows as; the byte after its first is
  // there, and read whatever the first is.
  Shown at(const char* text) const {
    std::uint32_t f = first[static_cast<unsigned char>(text[0])];
    return shown[(f & FIRST_MASK) + (static_cast<unsigned char>(text[1]) & f >> 16)];
  }
};

const ScreenTables& tables() {
  static const ScreenTables made;
  return made;
}

// Writes the UTF-8 bytes of s at out and returns how many they are. With
// roomy, out has room for 4 and all four are written, in one store (those
// past shownSize(s) mean nothing); else only those that count.
std::size_t put(Shown s, char* out, bool roomy) {
  std::size_t size = shownSize(s);
  if (std::endian::native == std::endian::little && roomy) {
    std::memcpy(out, &s, sizeof s);
  } else {
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>(s >> (8 * i));
  }
  return size;
}

// A block of the text, from a character's first byte, with a bit for each
// byte, the first byte lowest.
constexpr std::size_t BLOCK = 64;
using Mask = std::uint64_t;

// The bytes of the block in the range of lead bytes.
Mask leadBytes(const char* text) {
  Mask lead = 0;
#if defined(__SSE2__)
  // leadRowOf on 16 bytes at a time; SSE2 compares signed bytes, so the
  // row and the bound are both moved by 0x80.
  const __m128i flip = _mm_set1_epi8(0x20), firstLead = _mm_set1_epi8(static_cast<char>(0xA1)),
                sign = _mm_set1_epi8(static_cast<char>(0x80)),
                bound = _mm_set1_epi8(static_cast<char>(CP932_LEAD_COUNT ^ 0x80));
  for (std::size_t i = 0; i < BLOCK; i += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    __m128i row = _mm_xor_si128(_mm_sub_epi8(_mm_xor_si128(bytes, flip), firstLead), sign);
    lead |= Mask{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmplt_epi8(row, bound)))} << i;
  }
#else
  for (std::size_t i = 0; i < BLOCK; ++i)
    lead |= Mask{leadRowOf(static_cast<unsigned char>(text[i])) < CP932_LEAD_COUNT} << i;
#endif
  return lead;
}

// The lead bytes that begin a pair, if every pair is a character: a byte
// after one that is no lead byte begins a character (it is a character
// of its own, or a pair ends there), so in each run of lead bytes the
// first, third, fifth, ... do. Adding a run's first bit carries through
// the run and clears it: that tells the runs that begin at an even
// position from those that begin at an odd one.
Mask pairFirsts(Mask lead) {
  constexpr Mask EVEN = 0x5555555555555555u;
  Mask runStarts = lead & ~(lead << 1);
  Mask evenRuns = lead & ~(lead + (runStarts & EVEN));
  return (evenRuns & EVEN) | (lead & ~evenRuns & ~EVEN);
}

}   // namespace

// Room: every byte of a feed, and a byte held back from the last, shows
// as at most UTF8_BMP_MAX bytes, so before the byte at `at` is shown at
// least UTF8_BMP_MAX * (size - at) bytes of room are left: room for put's
// four at once before any byte but the last.
std::size_t ScreenDecoder::feed(const char* cp932, std::size_t size, char* utf8) {
  const ScreenTables& t = tables();
  char* out = utf8;
  std::size_t at = 0;
  if (held_ && size > 0) {
    held_ = false;
    const char pair[2] = {lead_, cp932[0]};
    Shown s = t.at(pair);
    out += put(s, out, true);   // room(size) is at least 6
    // The pair stood for 2 bytes: the first new one is taken too.
    at = (s & SHOWN_SINGLE) != 0 ? 0 : 1;
  }
  while (at + 1 < size) {
    // Whole blocks, while the byte after one is there too (the second byte
    // of a pair at its end): where each character begins found for the
    // whole block at once, then each shown.
    for (; at + BLOCK < size; at += BLOCK) {
      const char* block = cp932 + at;
      Mask pairs = pairFirsts(leadBytes(block));
      Shown single = 0;
      char* blockOut = out;
      for (Mask firsts = ~(pairs << 1); firsts != 0; firsts &= firsts - 1) {
        auto i = static_cast<std::size_t>(std::countr_zero(firsts));
        Shown s = t.at(block + i);
        out += put(s, out, true);
        single |= s;
      }
      // A lead byte whose pair is no character, which is rare: the block
      // again, a character at a time.
      if ((single & SHOWN_SINGLE) != 0) {
        out = blockOut;
        break;
      }
      at += pairs >> (BLOCK - 1);   // the pair that ends past the block
    }
    // A character at a time: the rest but the last byte, or a block shown
    // again. A character's first byte depends on the one before, so the
    // loop's time goes by that chain: it is kept to the byte and whether it
    // is a lead byte, the answer looked up beside it.
    std::size_t end = at + BLOCK < size ? at + BLOCK : size - 1;
    while (at < end) {
      std::size_t lead = leadRowOf(static_cast<unsigned char>(cp932[at])) < CP932_LEAD_COUNT;
      Shown s = t.at(cp932 + at);
      out += put(s, out, true);
      at += 1 + lead;
      if ((s & SHOWN_SINGLE) != 0) --at;
    }
  }
  if (at < size) {
    auto b = static_cast<unsigned char>(cp932[at]);
    if (isLeadByte(b)) {
      held_ = true;
      lead_ = cp932[at];
    } else {
      out += put(t.shown[b], out, false);
    }
  }
  return static_cast<std::size_t>(out - utf8);
}

void ScreenDecoder::feed(std::string_view cp932, std::string& out) {
  std::size_t had = out.size();
  out.resize(had + room(cp932.size()));
  out.resize(had + feed(cp932.data(), cp932.size(), out.data() + had));
}

std::size_t ScreenDecoder::finish(char* utf8) {
  if (!held_) return 0;
  held_ = false;
  *utf8 = CUT_CHARACTER;
  return 1;
}

void ScreenDecoder::finish(std::string& out) {
  char blank;
  out.append(&blank, finish(&blank));
}

std::string screenUtf8(std::string_view cp932) {
  ScreenDecoder decoder;
  std::string out;
  decoder.feed(cp932, out);
  decoder.finish(out);
  return out;
}
