// The link's side of the bridge: a grammar carried by a page link
// (#g=<base64url of its raw deflate>&seed=N), read and written by
// natterix link's own rules (tools/link/link_fragment.h), so that the page
// and natterix read each other's links. The deflate itself is the
// browser's (CompressionStream), which the script runs around these calls.
#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tools/link/link_fragment.h"
#include "web/bridge/outcomes.h"
#include "web/bridge/result.h"

extern "C" {

// The grammar that the link (UTF-8, the caller's; its fragment, or the
// fragment alone) carries, still deflated: LINK_READ, the result its
// bytes; LINK_REFUSED, the result one line saying why (no g, not
// base64url, a seed that is no number natterix takes).
EMSCRIPTEN_KEEPALIVE int webLinkGrammar(const char* link) {
  std::string problem;
  std::optional<LinkFragment> fragment = readLinkFragment(link, problem);
  if (!fragment) {
    setResult(problem);
    return LINK_REFUSED;
  }
  setResult(std::move(fragment->deflated));
  return LINK_READ;
}

// base (UTF-8, the caller's) and "#g=" with size bytes of raw deflate at
// deflated (the caller's), then "&seed=N" unless seed is negative: the
// result. Returns the link's length.
EMSCRIPTEN_KEEPALIVE int webLinkMake(const char* base, const char* deflated, int size, int seed) {
  LinkFragment fragment{std::string(deflated, static_cast<std::size_t>(size)), std::nullopt};
  if (seed >= 0) fragment.seed = static_cast<std::uint32_t>(seed);
  std::string link = linkOf(base, fragment);
  int length = static_cast<int>(link.size());
  setResult(std::move(link));
  return length;
}
}
