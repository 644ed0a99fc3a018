// Where Shift-JIS (code page 932) puts its double-byte characters: the
// byte values that begin one and those that may follow. Shared by the
// decoder and the generator of its table, which is laid out by them.
#pragma once

#include <cstddef>

constexpr unsigned char CP932_LEAD_LOW_FIRST = 0x81, CP932_LEAD_LOW_LAST = 0x9F;
constexpr unsigned char CP932_LEAD_HIGH_FIRST = 0xE0, CP932_LEAD_HIGH_LAST = 0xFC;
// A trail byte is one of 0x40-0xFC other than 0x7F; the table keeps the
// whole span 0x40-0xFC, so that a row is indexed by the byte alone.
constexpr unsigned char CP932_TRAIL_FIRST = 0x40, CP932_TRAIL_LAST = 0xFC, CP932_NOT_TRAIL = 0x7F;

constexpr std::size_t CP932_LEAD_COUNT =
    (CP932_LEAD_LOW_LAST - CP932_LEAD_LOW_FIRST + 1) + (CP932_LEAD_HIGH_LAST - CP932_LEAD_HIGH_FIRST + 1);
constexpr std::size_t CP932_TRAIL_SPAN = CP932_TRAIL_LAST - CP932_TRAIL_FIRST + 1;

constexpr bool cp932IsLead(unsigned char b) {
  return (b >= CP932_LEAD_LOW_FIRST && b <= CP932_LEAD_LOW_LAST) ||
         (b >= CP932_LEAD_HIGH_FIRST && b <= CP932_LEAD_HIGH_LAST);
}

constexpr bool cp932InTrailSpan(unsigned char b) { return b >= CP932_TRAIL_FIRST && b <= CP932_TRAIL_LAST; }

// The row of the double-byte table for a lead byte (cp932IsLead(lead)).
constexpr std::size_t cp932LeadRow(unsigned char lead) {
  return lead <= CP932_LEAD_LOW_LAST ? lead - CP932_LEAD_LOW_FIRST
                                     : (CP932_LEAD_LOW_LAST - CP932_LEAD_LOW_FIRST + 1) + (lead - CP932_LEAD_HIGH_FIRST);
}
