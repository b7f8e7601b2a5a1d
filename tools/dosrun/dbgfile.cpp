/*
 * Turns the JSON debug file into tables and answers questions about code offsets and source lines
 * from them. load() reads the tables, checks their indexes and then fills two arrays with one
 * entry for each of the 0x10000 code offsets, which make the later look-ups by address a single
 * index. Those arrays are empty until load() has returned an empty string, so the look-ups by
 * address must wait for that. The look-ups by file and line scan the tables instead.
 */
#include "dbgfile.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace dosrun {

namespace {

using nlohmann::json;

// at() throws when a key is missing or has the wrong type, and load() turns that into its "is
// damaged" message. One of "offset" and "address" must be there; "offset" wins when both are.
DbgVar readVar(const json& v) {
  DbgVar d;
  d.name = v.at("name").get<std::string>();
  d.type = v.at("type").get<int>();
  d.offset = v.contains("offset") ? v.at("offset").get<int>() : v.at("address").get<int>();
  d.byAddress = v.value("byAddress", false);
  d.passing = v.value("passing", "");
  return d;
}

}  // namespace

std::string debugFileOf(const std::string& program) {
  std::filesystem::path p(program);
  return p.replace_extension(".dbg").string();
}

std::string DebugFile::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read " + path + " (compile the program with tarn -g)";
  // With exceptions off, bad JSON comes back as a discarded value, which the next test catches
  // along with a wrong format.
  json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || doc.value("format", "") != "tarn-debug")
    return path + " is not a debug file of tarn -g";
  // A throw leaves the rows read so far in the tables, so after a non-empty result the object is
  // not to be used.
  try {
    optimized = doc.value("optimized", false);
    for (const json& f : doc.at("files"))
      files.push_back({f.at("name").get<std::string>(), f.at("path").get<std::string>(), f.value("library", false)});
    for (const json& s : doc.at("statements"))
      statements.push_back({s.at(0).get<std::uint32_t>(), s.at(1).get<int>(), s.at(2).get<int>()});
    for (const json& t : doc.at("types")) {
      DbgType d;
      d.kind = t.value("kind", "untyped");
      d.name = t.value("name", "");
      d.size = t.value("size", 0);
      d.base = t.value("base", -1);
      d.index = t.value("index", -1);
      d.element = t.value("element", -1);
      d.target = t.value("target", -1);
      d.low = t.value("low", std::int64_t(0));
      d.high = t.value("high", std::int64_t(0));
      d.isUnsigned = t.value("unsigned", false);
      if (t.contains("names"))
        for (const json& n : t.at("names")) d.names.push_back(n.get<std::string>());
      if (t.contains("fields"))
        for (const json& f : t.at("fields"))
          d.fields.push_back({f.at("name").get<std::string>(), f.at("type").get<int>(), f.at("offset").get<int>()});
      types.push_back(std::move(d));
    }
    for (const json& g : doc.at("globals")) globals.push_back(readVar(g));
    for (const json& r : doc.at("routines")) {
      DbgRoutine d;
      d.name = r.at("name").get<std::string>();
      d.kind = r.value("kind", "procedure");
      d.level = r.at("level").get<int>();
      d.file = r.value("file", 0);
      d.line = r.value("line", 0);
      d.start = r.at("start").get<std::uint32_t>();
      d.end = r.at("end").get<std::uint32_t>();
      // Without these two keys the routine counts as having its frame from the first byte and no
      // separate epilogue.
      d.frame = r.value("frame", d.start);
      d.epilogue = r.value("epilogue", d.end);
      if (r.contains("params"))
        for (const json& v : r.at("params")) d.params.push_back(readVar(v));
      if (r.contains("locals"))
        for (const json& v : r.at("locals")) d.locals.push_back(readVar(v));
      if (r.contains("result")) d.result = readVar(r.at("result"));
      d.staticLink = r.contains("staticLink");
      routines.push_back(std::move(d));
    }
    if (doc.contains("checkFailure")) checkFailure = doc.at("checkFailure").get<std::uint32_t>();
  } catch (const json::exception& e) {
    return path + " is damaged: " + e.what();
  }
  // Every index the tables hold must point inside them.
  auto typeOk = [&](int t) { return t >= -1 && t < int(types.size()); };
  // -1 means "none" and is allowed for the links between types, but a field or variable must name
  // a real type.
  for (const DbgType& t : types) {
    bool ok = typeOk(t.base) && typeOk(t.index) && typeOk(t.element) && typeOk(t.target);
    for (const auto& f : t.fields) ok = ok && f.type >= 0 && typeOk(f.type);
    if (!ok) return path + " is damaged: a type index out of range";
  }
  auto varsOk = [&](const std::vector<DbgVar>& vs) {
    return std::all_of(vs.begin(), vs.end(), [&](const DbgVar& v) { return v.type >= 0 && typeOk(v.type); });
  };
  if (!varsOk(globals)) return path + " is damaged: a type index out of range";
  for (const DbgRoutine& r : routines)
    if (!varsOk(r.params) || !varsOk(r.locals) || (r.result && !varsOk({*r.result})) || r.start > r.end ||
        r.end > 0x10000)
      return path + " is damaged: a routine out of range";
  for (const DbgStatement& s : statements)
    if (s.file < 0 || s.file >= int(files.size()) || s.address > 0xFFFF)
      return path + " is damaged: a statement out of range";

  // The innermost routine of each code offset: a nested routine lies
  // inside its parent's range.
  routineAt_.assign(0x10000, -1);
  // Sorted by level, outer routines are painted first and nested ones overwrite their part. With a
  // level 1 routine at 0x100 to 0x200 and a level 2 one at 0x120 to 0x150, offsets 0x120 to 0x14F
  // end up with the nested one. Indexes are sorted, not the routines, since routineAt_ stores
  // positions in the table.
  std::vector<int> order(routines.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return routines[a].level < routines[b].level; });
  for (int r : order)
    for (std::uint32_t a = routines[r].start; a < routines[r].end; ++a) routineAt_[a] = r;
  // The parent is exactly one level further out and encloses the whole range; a routine without
  // such a match keeps -1.
  for (DbgRoutine& r : routines)
    for (std::size_t p = 0; p < routines.size(); ++p)
      if (routines[p].level == r.level - 1 && routines[p].start <= r.start && r.end <= routines[p].end)
        r.parent = int(p);
  statementAt_.assign(0x10000, -1);
  // A statement reaches up to the next one's address, but only over offsets of its own routine. If
  // a routine's last statement starts at 0x1F0, the next routine at 0x200 and that one's first
  // statement at 0x210, then 0x200 to 0x20F stay -1 as a prologue. This relies on the statements
  // being in code order; of two at the same address, the later one gets the offsets.
  for (std::size_t s = 0; s < statements.size(); ++s) {
    std::uint32_t from = statements[s].address;
    std::uint32_t to = s + 1 < statements.size() ? statements[s + 1].address : 0x10000;
    int owner = routineAt_[from];
    for (std::uint32_t a = from; a < to && a < 0x10000; ++a)
      if (routineAt_[a] == owner) statementAt_[a] = int(s);
  }
  return "";
}

int DebugFile::statementStarting(std::uint16_t ip) const {
  int s = statementAt_[ip];
  return s >= 0 && statements[std::size_t(s)].address == ip ? s : -1;
}

int DebugFile::findFile(const std::string& path) const {
  // A match on the resolved path is tried over all files first, so that two files with the same
  // name in different directories are told apart. The error codes keep a path that cannot be
  // resolved from throwing; it just fails to match.
  std::error_code ec;
  std::filesystem::path want = std::filesystem::weakly_canonical(path, ec);
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::error_code ec2;
    if (!ec && std::filesystem::weakly_canonical(files[i].path, ec2) == want && !ec2) return int(i);
  }
  // A bare name, or a path the program was compiled elsewhere under.
  std::string name = std::filesystem::path(path).filename().string();
  auto lower = [](std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // The first file with that name wins, ignoring case.
  for (std::size_t i = 0; i < files.size(); ++i)
    if (lower(files[i].name) == lower(name)) return int(i);
  return -1;
}

std::vector<std::uint32_t> DebugFile::lineAddresses(int file, int line, int& actualLine) const {
  int after = -1, before = -1;
  for (const DbgStatement& s : statements) {
    if (s.file != file) continue;
    if (s.line >= line && (after < 0 || s.line < after)) after = s.line;
    if (s.line < line && s.line > before) before = s.line;
  }
  actualLine = after >= 0 ? after : before;
  std::vector<std::uint32_t> out;
  if (actualLine < 0) return out;
  // A line can hold several statements, so all their addresses are returned.
  for (const DbgStatement& s : statements)
    if (s.file == file && s.line == actualLine) out.push_back(s.address);
  return out;
}

std::string DebugFile::where(int statement) const {
  // Takes the -1 of a failed look-up as it is, so callers need not test for it.
  if (statement < 0) return "?";
  const DbgStatement& s = statements[std::size_t(statement)];
  return files[std::size_t(s.file)].name + "(" + std::to_string(s.line) + ")";
}

}  // namespace dosrun
