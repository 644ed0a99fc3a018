/*
 * Makes a uniquely named directory, writes files into it byte for byte and deletes the tree on
 * destruction.
 */
#include "tests/support/scratch_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

ScratchDir::ScratchDir() {
  char pattern[] = "/tmp/velmoran-test-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern is a writable array.
  if (mkdtemp(pattern) == nullptr) std::abort();
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::write(const std::string& name, const std::string& content) const {
  std::string file = path_ + "/" + name;
  // The temporary stream closes at this semicolon, so the content is written out before the path
  // is returned.
  std::ofstream(file, std::ios::binary) << content;
  return file;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
