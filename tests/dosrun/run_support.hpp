// Runs the dosrun binary on a built image in a scratch directory.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "mz_image.hpp"

struct RunResult {
  int status = -1;
  std::string out, err;
  long maxRssKb = 0;  // the runner's peak resident memory
};

// A scratch directory that is drive C: for one test.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const std::filesystem::path& dir() const { return dir_; }
  std::string read(const std::string& name) const;
  void write(const std::string& name, const std::string& data) const;
  // Writes the image as PROG.EXE and runs it with the given options (before
  // the program name), input and arguments (after it).
  RunResult run(const mz::Image& img, const std::vector<std::string>& options = {},
                const std::string& input = "", const std::vector<std::string>& args = {}) const;
  RunResult runFile(const std::string& exe, const std::vector<std::string>& options = {},
                    const std::string& input = "", const std::vector<std::string>& args = {}) const;

 private:
  std::filesystem::path dir_;
};
