// The debug information that tarn -g writes beside an executable
// (docs/debugging.md), read into tables with the look-ups the debugger and
// the profiler make.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dosrun {

struct DbgType {
  std::string kind, name;  // kind as in the file: integer, record, ...
  int size = 0;
  int base = -1, index = -1, element = -1, target = -1;  // type indexes, -1 none
  std::int64_t low = 0, high = 0;
  bool isUnsigned = false;         // a subrange of 1 or 2 bytes (BYTE, WORD)
  std::vector<std::string> names;  // an enumeration's constants by ordinal
  struct Field {
    std::string name;
    int type = -1;
    int offset = 0;
  };
  std::vector<Field> fields;
};

struct DbgVar {
  std::string name;
  int type = -1;
  int offset = 0;        // from BP, or the data segment offset of a global
  bool byAddress = false;  // the slot holds a far pointer to the variable
  std::string passing;   // parameters: value, const, var
};

struct DbgRoutine {
  std::string name, kind;
  int level = 1, file = 0, line = 0;
  std::uint32_t start = 0, frame = 0, epilogue = 0, end = 0;
  std::vector<DbgVar> params, locals;
  std::optional<DbgVar> result;
  bool staticLink = false;
  int parent = -1;  // the routine this one is nested in
};

struct DbgStatement {
  std::uint32_t address;
  int file, line;
};

struct DbgFile {
  std::string name, path;
  bool library = false;
};

// PROG.dbg beside PROG.exe.
std::string debugFileOf(const std::string& program);

class DebugFile {
 public:
  // Reads path; an empty string, or why it cannot be used.
  std::string load(const std::string& path);

  std::vector<DbgFile> files;
  std::vector<DbgStatement> statements;  // in code order
  std::vector<DbgRoutine> routines;
  std::vector<DbgVar> globals;
  std::vector<DbgType> types;
  std::optional<std::uint32_t> checkFailure;  // -C: where a failed check goes
  bool optimized = false;

  // The innermost routine whose code holds ip, or -1.
  int routineAt(std::uint16_t ip) const { return routineAt_[ip]; }
  // The statement that holds ip within its routine, or -1 (a prologue, or
  // code outside any statement).
  int statementAt(std::uint16_t ip) const { return statementAt_[ip]; }
  // Whether a statement begins at ip: its index, or -1.
  int statementStarting(std::uint16_t ip) const;
  // The file index for a path or file name as a client names it, or -1.
  int findFile(const std::string& path) const;
  // The line at or after `line` in file that has code (or the last one
  // before it), with the addresses of its statements; empty when none.
  std::vector<std::uint32_t> lineAddresses(int file, int line, int& actualLine) const;
  // Where a line of a routine is: its file name and line, for messages.
  std::string where(int statement) const;

 private:
  std::vector<int> routineAt_, statementAt_;
};

}  // namespace dosrun
