/*
 * Carries a grammar's bytes into a page link and back out again. Going out, grammarLink bounds the
 * source, deflates it, has linkOf spell the result as text and then measures the whole link.
 * Coming in, grammarOfLink lets readLinkFragment split the text and rawInflate expand the bytes
 * under a limit. Failures come back as nullopt with the reason in problem, except from rawDeflate,
 * which takes no problem and leaves the wording to its caller.
 */
#include "tools/link/grammar_link.h"

#include <zlib.h>

#include <algorithm>

namespace {

// No zlib header or trailer: raw deflate.
constexpr int RAW_WINDOW_BITS = -15;
constexpr int MEMORY_LEVEL = 8;
// Inflated a block at a time, so that a bomb stops at the bound.
constexpr std::size_t INFLATE_BLOCK = 64 * 1024;
constexpr char NO_MEMORY[] = "not enough memory to inflate its grammar";

}   // namespace

std::optional<std::string> rawDeflate(std::string_view bytes) {
  z_stream stream{};
  // With these arguments only a lack of memory fails.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, RAW_WINDOW_BITS, MEMORY_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK)
    return std::nullopt;
  // deflateBound gives the worst-case size for this stream's settings, so a single deflate call
  // with Z_FINISH has room to reach the end. It needs the initialised stream, hence its place
  // after deflateInit2.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  // zlib declares next_in without const by default but only reads through it, so the cast does not
  // let the input change.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int status = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) return std::nullopt;
  return out;
}

std::optional<std::string> rawInflate(std::string_view deflated, std::size_t largest, std::string& problem) {
  z_stream stream{};
  if (inflateInit2(&stream, RAW_WINDOW_BITS) != Z_OK) {
    problem = NO_MEMORY;
    return std::nullopt;
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
  stream.avail_in = static_cast<uInt>(deflated.size());
  std::string out;
  int status = Z_OK;
  // Z_OK means progress with more to do. The loop ends on Z_STREAM_END, on an error, or on
  // Z_BUF_ERROR once the input has run out before the stream's end.
  while (status == Z_OK) {
    // One byte past the bound tells a stream that goes on past it.
    std::size_t room = std::min(INFLATE_BLOCK, largest + 1 - out.size());
    // With largest 100 the first room is 101: a grammar of 100 bytes leaves one byte unused and
    // passes, while a longer one fills all 101 and is refused below. As out never exceeds largest
    // here, room is at least 1.
    std::size_t had = out.size();
    out.resize(had + room);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + had);
    stream.avail_out = static_cast<uInt>(room);
    status = inflate(&stream, Z_NO_FLUSH);
    out.resize(had + room - stream.avail_out);
    if (out.size() > largest) {
      inflateEnd(&stream);
      problem = "its grammar would be more than " + std::to_string(largest) + " bytes, more than the page takes";
      return std::nullopt;
    }
    if (status == Z_BUF_ERROR && stream.avail_in == 0) break;
  }
  // Raw deflate marks its own end, so input left after Z_STREAM_END is not part of the grammar.
  bool whole = status == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  if (!whole) {
    // Z_STREAM_END can only reach this point with input left over, which is why it counts as a
    // failure here.
    problem = status == Z_MEM_ERROR    ? std::string(NO_MEMORY)
              : status == Z_STREAM_END ? "bytes follow its grammar: the link was altered"
              : status == Z_DATA_ERROR ? "its grammar does not inflate: the link was altered"
                                       : "its grammar ends too soon: the link was cut";
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> grammarLink(std::string_view base, std::string_view source,
                                       std::optional<std::uint32_t> seed, std::string& problem) {
  if (source.size() > LARGEST_LINKED_GRAMMAR) {
    problem = "the grammar is " + std::to_string(source.size()) + " bytes, more than the page takes";
    return std::nullopt;
  }
  std::optional<std::string> deflated = rawDeflate(source);
  if (!deflated) {
    problem = "not enough memory to compress the grammar";
    return std::nullopt;
  }
  std::string link = linkOf(base, {std::move(*deflated), seed});
  // The base, the "#g=" and the seed count too. Base64url turns 3 bytes into 4 characters, so
  // 24576 deflated bytes would already fill the 32768 on their own.
  if (link.size() > LONGEST_LINK) {
    problem = "the link would be " + std::to_string(link.size()) + " characters, more than the " +
              std::to_string(LONGEST_LINK) + " a link may take";
    return std::nullopt;
  }
  return link;
}

std::optional<LinkedGrammar> grammarOfLink(std::string_view link, std::string& problem, std::size_t largest) {
  std::optional<LinkFragment> fragment = readLinkFragment(link, problem);
  if (!fragment) return std::nullopt;
  std::optional<std::string> source = rawInflate(fragment->deflated, largest, problem);
  if (!source) return std::nullopt;
  return LinkedGrammar{std::move(*source), fragment->seed};
}
