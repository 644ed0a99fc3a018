// A page link that carries a grammar: URL#g=<base64url of the raw deflate
// of the grammar's bytes>&seed=N. The part here needs no compression
// library, so that the web module can compile it too (the page inflates
// with the browser's DecompressionStream); natterix adds deflate
// (tools/link/grammar_link.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The longest link natterix link makes, in characters: past it a grammar
// travels as the one-file page instead.
inline constexpr std::size_t LONGEST_LINK = 32768;
// The most memory the page's module grows to, in MB (its -sMAXIMUM_MEMORY,
// which web/CMakeLists.txt reads from here).
inline constexpr std::size_t PAGE_MEMORY_MB = 512;
// The largest grammar file the page takes, in bytes: a third of that
// memory, as the module holds a source twice while it converts it. A
// grammar from a link may inflate to this and no more.
inline constexpr std::size_t LARGEST_LINKED_GRAMMAR = PAGE_MEMORY_MB * 1024 * 1024 / 3;

// bytes in base64url (RFC 4648, section 5) without padding.
std::string toBase64Url(std::string_view bytes);
// The bytes that text spells in base64url without padding, or nullopt when
// it is not such text (another character, a length no bytes have, or bits
// left over that are not zero).
std::optional<std::string> fromBase64Url(std::string_view text);

// What a link's fragment holds.
struct LinkFragment {
  std::string deflated;                // g: the grammar, raw deflate
  std::optional<std::uint32_t> seed;   // seed, when given
};

// base + "#g=...", then "&seed=N" when a seed is given.
std::string linkOf(std::string_view base, const LinkFragment& fragment);

// The fragment of link (the text after its first '#'; a link without one
// is read as a fragment), or nullopt with problem saying why: no g, g not
// base64url, a seed that is not a number from 0 to 4294967295. Other
// parameters (the page's settings) are left to the page.
std::optional<LinkFragment> readLinkFragment(std::string_view link, std::string& problem);
