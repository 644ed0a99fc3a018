// A plain model of the grammar store and of generation, written straight
// from the data file's rules with std::string and no fixed buffers, for the
// fuzz targets to compare the real loader and generator against.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Natterix;

struct ReferenceRule {
  std::string name;
  std::vector<std::string> items;
};

// Lets indexOf be searched with a string_view.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

struct ReferenceGrammar {
  bool loaded = false;
  std::vector<ReferenceRule> rules;
  std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> indexOf;   // name -> position in rules

  // The rule named name, or null.
  const ReferenceRule* find(std::string_view name) const;
  ReferenceRule* find(std::string_view name);
};

// What loading data as a data file must give.
ReferenceGrammar referenceLoad(const char* data, std::size_t size);

// The phrase of the start rule, drawn from the random source as generation
// draws; false when there is none (no start rule, or it has no
// alternatives).
bool referenceCompose(const ReferenceGrammar& grammar, std::string& phrase);

// True when the real store holds exactly what the model holds.
bool sameStore(const Natterix& real, const ReferenceGrammar& model);
