// Files for a test: a scratch directory of its own, and reading a file back.
#pragma once

#include <string>

// A fresh directory under /tmp, removed with its files when destroyed.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes content to the file name in the directory; returns its path.
  std::string write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

// The whole content of the file at path; empty when it cannot be read.
std::string readFile(const std::string& path);
