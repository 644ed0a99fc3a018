// Where Shift-JIS (code page 932) puts its double-byte characters: the
// byte values that begin one and those that may follow, and how the
// tables made from iconv at build time are laid out by them. Shared by
// the decoder, the encoder and the generator of their tables.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr unsigned char CP932_LEAD_LOW_FIRST = 0x81, CP932_LEAD_LOW_LAST = 0x9F;
constexpr unsigned char CP932_LEAD_HIGH_FIRST = 0xE0, CP932_LEAD_HIGH_LAST = 0xFC;
// A trail byte is one of 0x40-0xFC other than 0x7F; the table keeps the
// whole span 0x40-0xFC, so that a row is indexed by the byte alone.
constexpr unsigned char CP932_TRAIL_FIRST = 0x40, CP932_TRAIL_LAST = 0xFC, CP932_NOT_TRAIL = 0x7F;

constexpr std::size_t CP932_LEAD_COUNT =
    (CP932_LEAD_LOW_LAST - CP932_LEAD_LOW_FIRST + 1) + (CP932_LEAD_HIGH_LAST - CP932_LEAD_HIGH_FIRST + 1);
constexpr std::size_t CP932_TRAIL_SPAN = CP932_TRAIL_LAST - CP932_TRAIL_FIRST + 1;
static_assert(CP932_LEAD_COUNT == 60 && CP932_TRAIL_SPAN == 189);

// The tables' entry for "no such character", in either direction: no
// CP932 code decodes to U+FFFF, and no CP932 code is 0xFFFF (0xFF is no
// lead byte).
constexpr std::uint16_t CP932_UNDEFINED = 0xFFFF;
// The encode table covers the Basic Multilingual Plane, the only plane
// CP932 draws from, in rows of 256 code points.
constexpr std::uint32_t CP932_ENCODE_TABLE_SIZE = 0x10000;
constexpr std::uint32_t CP932_ENCODE_ROW_SIZE = 0x100;
constexpr std::uint32_t CP932_ENCODE_ROWS = CP932_ENCODE_TABLE_SIZE / CP932_ENCODE_ROW_SIZE;

constexpr bool cp932IsLead(unsigned char b) {
  return (b >= CP932_LEAD_LOW_FIRST && b <= CP932_LEAD_LOW_LAST) ||
         (b >= CP932_LEAD_HIGH_FIRST && b <= CP932_LEAD_HIGH_LAST);
}

constexpr bool cp932InTrailSpan(unsigned char b) { return b >= CP932_TRAIL_FIRST && b <= CP932_TRAIL_LAST; }

constexpr bool cp932IsTrail(unsigned char b) { return cp932InTrailSpan(b) && b != CP932_NOT_TRAIL; }

// The row of the double-byte table for a lead byte (cp932IsLead(lead)).
constexpr std::size_t cp932LeadRow(unsigned char lead) {
  return lead <= CP932_LEAD_LOW_LAST
             ? lead - CP932_LEAD_LOW_FIRST
             : (CP932_LEAD_LOW_LAST - CP932_LEAD_LOW_FIRST + 1) + (lead - CP932_LEAD_HIGH_FIRST);
}
