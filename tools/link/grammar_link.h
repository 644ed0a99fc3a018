// A grammar's bytes as a page link and back, compressed with raw deflate
// (zlib, no header: what the browser's CompressionStream and
// DecompressionStream call "deflate-raw").
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/link/link_fragment.h"

// The link to the page at base that carries source and, if given, seed;
// nullopt with problem set when the link would pass LONGEST_LINK.
std::optional<std::string> grammarLink(std::string_view base, std::string_view source,
                                       std::optional<std::uint32_t> seed, std::string& problem);

// The grammar and seed a link carries; nullopt with problem set (one line,
// no line end) when it does not decode or inflate: cut, altered, or more
// than largest bytes once inflated, which is known before more is inflated.
struct LinkedGrammar {
  std::string source;
  std::optional<std::uint32_t> seed;
};
std::optional<LinkedGrammar> grammarOfLink(std::string_view link, std::string& problem,
                                           std::size_t largest = LARGEST_LINKED_GRAMMAR);

// bytes compressed with raw deflate at zlib's best compression; nullopt
// when there is not the memory for it.
std::optional<std::string> rawDeflate(std::string_view bytes);
// The bytes that deflated inflates to, or nullopt with problem set when it
// is not one whole raw deflate stream, or inflates to more than largest
// bytes (inflating stops there), or there is not the memory for it.
std::optional<std::string> rawInflate(std::string_view deflated, std::size_t largest, std::string& problem);
