/*
 * Gives a test its own temporary directory and runs the dosrun binary there in a child process.
 * The child starts in the "root" subdirectory, while its standard streams are files beside it,
 * outside that directory. The parent waits for the child before it reads those files back. What a
 * run leaves in "root" stays for later runs on the same object.
 */
#include "run_support.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

Scratch::Scratch() {
  std::string tmpl = (fs::temp_directory_path() / "dosrun-test-XXXXXX").string();
  // Fills in the X's in place, so the path is only valid after this call.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = tmpl;
  fs::create_directory(dir_ / "root");
}

Scratch::~Scratch() {
  std::error_code ec;
  // Without owner rights on the directory its entries could not be removed; the error code keeps
  // the destructor from throwing.
  fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(dir_, ec);
}

// A file that cannot be opened reads as an empty string.
std::string Scratch::read(const std::string& name) const {
  std::ifstream f(dir_ / "root" / name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void Scratch::write(const std::string& name, const std::string& data) const {
  std::ofstream f(dir_ / "root" / name, std::ios::binary);
  f << data;
}

RunResult Scratch::run(const mz::Image& img, const std::vector<std::string>& options, const std::string& input,
                       const std::vector<std::string>& args) const {
  std::vector<std::uint8_t> b = img.bytes();
  write("PROG.EXE", std::string(b.begin(), b.end()));
  return runFile("PROG.EXE", options, input, args);
}

RunResult Scratch::runFile(const std::string& exe, const std::vector<std::string>& options,
                           const std::string& input, const std::vector<std::string>& args) const {
  fs::path in = dir_ / "stdin", out = dir_ / "stdout", err = dir_ / "stderr";
  { std::ofstream(in, std::ios::binary) << input; }
  std::vector<std::string> argv = {DOSRUN_BINARY};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(exe);
  argv.insert(argv.end(), args.begin(), args.end());
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Codes 120 to 122 tell a failed setup step from the program's own status; _exit skips the
    // exit handlers and stdio buffers inherited from the parent.
    if (chdir((dir_ / "root").c_str()) != 0) _exit(120);
    int fi = open(in.c_str(), O_RDONLY), fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
        fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fi < 0 || fo < 0 || fe < 0) _exit(121);
    dup2(fi, 0);
    dup2(fo, 1);
    dup2(fe, 2);
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    execv(cargv[0], cargv.data());
    _exit(122);
  }
  int st = 0;
  rusage use{};
  // Yields the resource use of this child alone, not of earlier runs.
  wait4(pid, &st, 0, &use);
  RunResult r;
  r.maxRssKb = use.ru_maxrss;
  // Death by signal 11 gives 139.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  auto slurp = [](const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  };
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}
