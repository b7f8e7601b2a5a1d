/*
 * Serves the Debug Adapter Protocol for one DOS program, over standard input and output or one
 * loopback connection. A reader thread cuts the input into messages, queues them and nudges the
 * debugger if a program is running. The session takes them from the queue in three phases: before
 * the program starts, while it runs (from the debugger's callbacks) and after it has ended. A
 * launch must succeed before breakpoints and configurationDone are accepted, and configurationDone
 * starts the program. Stack and variable requests are answered only during a stop, and variable
 * references last no longer than that stop.
 */
#include "dap.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "dbgfile.hpp"
#include "debugger.hpp"

namespace dosrun {

using nlohmann::json;

namespace {

constexpr std::size_t kMaxHeader = 8192;
// 16 MiB, or 16777216 bytes. A larger Content-Length is refused before its body is awaited, which
// bounds what the buffer collects for one message.
constexpr std::size_t kMaxBody = 16u << 20;

}  // namespace

// Gives one message per call, so the caller repeats it until it returns nothing, which means that
// more input is needed. A Message without a body carries an error instead. Each error path removes
// bytes from the buffer, so repeated calls come to an end.
std::optional<DapParser::Message> DapParser::next() {
  std::size_t end = buf_.find("\r\n\r\n");
  if (end == std::string::npos) {
    // Without this limit, input that never contains a blank line would be collected for ever.
    if (buf_.size() > kMaxHeader && buf_.find("\r\n\r\n") == std::string::npos) {
      buf_.clear();
      return Message{std::nullopt, "header longer than " + std::to_string(kMaxHeader) + " bytes"};
    }
    return std::nullopt;
  }
  if (end > kMaxHeader) {
    buf_.erase(0, end + 4);
    return Message{std::nullopt, "header longer than " + std::to_string(kMaxHeader) + " bytes"};
  }
  std::string header = buf_.substr(0, end);
  // -1 means that no Content-Length was seen, -2 that its value was bad; the error text below
  // depends on which it is.
  long long length = -1;
  std::size_t at = 0;
  // The last header line has no line end of its own: eol becomes header.size(), and at then lies
  // beyond it, which ends the loop.
  while (at <= header.size()) {
    std::size_t eol = header.find("\r\n", at);
    if (eol == std::string::npos) eol = header.size();
    std::string line = header.substr(at, eol - at);
    at = eol + 2;
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (name != "content-length") continue;
    std::string v = line.substr(colon + 1);
    std::size_t first = v.find_first_not_of(' ');
    v = first == std::string::npos ? "" : v.substr(first);
    while (!v.empty() && v.back() == ' ') v.pop_back();
    // Only digits pass, so a sign is refused, and ten of them at most, so that stoll cannot
    // overflow: 9999999999 still fits a long long.
    if (v.empty() || v.size() > 10 || v.find_first_not_of("0123456789") != std::string::npos) {
      length = -2;
      break;
    }
    // The loop goes on after a good value, so the last of several Content-Length lines counts.
    length = std::stoll(v);
  }
  if (length < 0 || std::size_t(length) > kMaxBody) {
    buf_.erase(0, end + 4);
    return Message{std::nullopt, length == -1 ? "header without Content-Length" : "bad Content-Length"};
  }
  // Nothing is removed while the body is incomplete, and the next call reads the header again.
  // With "Content-Length: 2" the header ends at 17, so the message is whole at 17 + 4 + 2 = 23
  // bytes.
  if (buf_.size() < end + 4 + std::size_t(length)) return std::nullopt;
  std::string body = buf_.substr(end + 4, std::size_t(length));
  // Removed before parsing, so a body that is not JSON costs only itself and the next call starts
  // at the following message.
  buf_.erase(0, end + 4 + std::size_t(length));
  // The false turns exceptions off: bad text gives a discarded value instead of a throw.
  json j = json::parse(body, nullptr, false);
  if (j.is_discarded()) return Message{std::nullopt, "message body is not JSON"};
  if (!j.is_object()) return Message{std::nullopt, "message body is not a JSON object"};
  return Message{std::move(j), ""};
}

// To be called once the input has ended. Blank leftovers count as a proper end; anything else is a
// message that was cut short.
std::optional<DapParser::Message> DapParser::finish() {
  if (buf_.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
  buf_.clear();
  return Message{std::nullopt, "input ended inside a message"};
}

std::string dapFrame(const json& body) {
  // Strings such as the program's output need not be valid UTF-8. With the replace handler dump()
  // substitutes the bad bytes, where the default would throw. The length below counts the bytes of
  // this text, after the substitution.
  std::string text = body.dump(-1, ' ', false, json::error_handler_t::replace);
  return "Content-Length: " + std::to_string(text.size()) + "\r\n\r\n" + text;
}

namespace {

// What the reader thread hands over: a message, or the end of input.
struct Incoming {
  DapParser::Message message;
  bool eof = false;
};

// The reader thread started in run() uses only in_, the queue under its lock, and nudge_. The
// other fields are never touched by it and need no lock against it.
class Session {
 public:
  Session(const Options& base, int in, int out) : base_(base), in_(in), out_(out) {}
  int run();

 private:
  // Requests.
  void send(const json& j);
  void respond(const json& req, json body = json::object());
  void fail(const json& req, const std::string& why);
  void event(const std::string& name, json body = json::object());
  Incoming take();  // blocks
  std::optional<Incoming> poll();
  // One message in any state; true when the program is to go on (a
  // resume while stopped).
  bool handle(const Incoming& in, bool stopped);
  void launch(const json& req);
  void setBreakpoints(const json& req);
  void stackTrace(const json& req);
  void scopes(const json& req);
  void variables(const json& req);
  void evaluate(const json& req);
  void setVariable(const json& req);
  void onStop(const StopEvent& e);
  const Frame* frameOf(const json& args, const json& req);
  int reference(int kind, int frame, Place p = {});

  // Held by reference, so the caller's options must outlive the session.
  const Options& base_;
  int in_, out_;
  // Held for a whole frame, so that two messages can never mix on the output.
  std::mutex outLock_;
  std::mutex queueLock_;
  std::condition_variable queued_;
  std::deque<Incoming> queue_;

  // Declared before debugger_, which is built from it, and therefore destroyed after it.
  DebugFile dbg_;
  // Empty until a launch succeeds. The run keeps pointers to it (nudge_, the monitors), so it must
  // not be built again; handle() refuses a second launch.
  std::optional<Debugger> debugger_;
  Options opt_;
  // launched_ follows a successful launch, configured_ ends the wait before the start, and
  // running_ spans runProgram(). quit_ is set by disconnect, terminate or the end of input; ended_
  // means that the debugger ended the program, which suppresses the "exited" event.
  bool launched_ = false, configured_ = false, running_ = false, quit_ = false, ended_ = false;
  // The debugger of the running program, for the reader thread's nudge.
  std::atomic<Debugger*> nudge_{nullptr};
  // One numbering for responses and events alike.
  int seq_ = 1;
  // By file path: the addresses with their conditions.
  std::map<std::string, std::map<std::uint16_t, std::vector<std::string>>> breakpoints_;
  // Variable references of the current stop: scopes and expandable values.
  struct Ref {
    int kind;  // 0 locals, 1 parameters, 2 globals, 3 a value
    // An index into stopFrames() from 0, while the frame ids sent to the client start at 1.
    int frame;
    Place place;
  };
  // Reference n is refs_[n - 1]. Emptied when a stop begins and when it ends, since the places
  // belong to that stop.
  std::vector<Ref> refs_;
  enum class Resume { None, Run, StepIn, Next, StepOut };
  // Set by handle() on a resume request and read by onStop() once its loop ends.
  Resume resume_ = Resume::None;
};

void Session::send(const json& j) {
  std::string text = dapFrame(j);
  std::lock_guard<std::mutex> hold(outLock_);
  const char* p = text.data();
  std::size_t n = text.size();
  while (n > 0) {
    // A write may take only part of the text, so the loop goes on from where it stopped. After an
    // error other than an interrupted call the rest of the message is dropped.
    ssize_t w = ::write(out_, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= std::size_t(w);
  }
}

void Session::respond(const json& req, json body) {
  send({{"seq", seq_++}, {"type", "response"}, {"request_seq", req.value("seq", 0)}, {"success", true},
        {"command", req.value("command", "")}, {"body", std::move(body)}});
}

// Takes any request, even a malformed one, hence the type checks before each read. For input that
// could not be parsed handle() passes an empty object, which gives request_seq 0 and an empty
// command.
void Session::fail(const json& req, const std::string& why) {
  int rs = req.is_object() && req.contains("seq") && req["seq"].is_number_integer() ? req["seq"].get<int>() : 0;
  std::string cmd = req.is_object() && req.contains("command") && req["command"].is_string()
                        ? req["command"].get<std::string>()
                        : "";
  send({{"seq", seq_++}, {"type", "response"}, {"request_seq", rs}, {"success", false}, {"command", cmd},
        {"message", why}, {"body", {{"error", {{"id", 1}, {"format", why}}}}}});
}

void Session::event(const std::string& name, json body) {
  send({{"seq", seq_++}, {"type", "event"}, {"event", name}, {"body", std::move(body)}});
}

Incoming Session::take() {
  std::unique_lock<std::mutex> hold(queueLock_);
  // The condition is tested under the lock before waiting, so a message queued earlier is not
  // missed and a spurious wake-up does no harm.
  queued_.wait(hold, [&] { return !queue_.empty(); });
  Incoming in = std::move(queue_.front());
  queue_.pop_front();
  return in;
}

// Unlike take(), never waits: it is called while the program is running, which must not be held
// up.
std::optional<Incoming> Session::poll() {
  std::lock_guard<std::mutex> hold(queueLock_);
  if (queue_.empty()) return std::nullopt;
  Incoming in = std::move(queue_.front());
  queue_.pop_front();
  return in;
}

int Session::reference(int kind, int frame, Place p) {
  refs_.push_back({kind, frame, p});
  // The size after the push, so the first reference is 1 and 0 stays free for "nothing to expand".
  return int(refs_.size());
}

// launched_ is set only after every check has passed, so a client may correct a failed launch and
// send it again.
void Session::launch(const json& req) {
  json args = req.value("arguments", json::object());
  if (!args.is_object() || !args.contains("program") || !args["program"].is_string())
    return fail(req, "launch needs \"program\", the path of the executable");
  // Starts from the base options each time, so nothing of an earlier failed launch remains.
  opt_ = base_;
  std::filesystem::path cwd = args.contains("cwd") && args["cwd"].is_string() ? args["cwd"].get<std::string>() : ".";
  std::filesystem::path program = args["program"].get<std::string>();
  // With cwd "/work" and program "BIN/A.EXE" this gives "/work/BIN/A.EXE"; without a cwd the path
  // is taken from the current directory.
  if (program.is_relative()) program = cwd / program;
  opt_.program = program.string();
  opt_.root = cwd;
  opt_.args.clear();
  if (args.contains("args")) {
    if (!args["args"].is_array()) return fail(req, "\"args\" must be an array of strings");
    for (const json& a : args["args"]) {
      if (!a.is_string()) return fail(req, "\"args\" must be an array of strings");
      opt_.args.push_back(a.get<std::string>());
    }
  }
  if (args.contains("keys")) {
    if (!args["keys"].is_string()) return fail(req, "\"keys\" must be a string");
    std::string why;
    std::optional<std::vector<Keystroke>> keys = parseKeys(args["keys"].get<std::string>(), why);
    if (!keys) return fail(req, why);
    opt_.keys = *keys;
  }
  std::error_code ec;
  // With an error code the test does not throw; a path that cannot be examined counts as no
  // program.
  if (!std::filesystem::is_regular_file(program, ec)) return fail(req, "no program " + program.string());
  dbg_ = DebugFile();
  std::string why = dbg_.load(debugFileOf(opt_.program));
  if (!why.empty()) return fail(req, why);
  debugger_.emplace(dbg_);
  debugger_->stopOnEntry = args.value("stopOnEntry", false) == true;
  launched_ = true;
  respond(req);
  // Tells the client to send its breakpoints. It has to come after the debug file is loaded,
  // because setBreakpoints() looks up files and lines in it.
  event("initialized");
}

// A request replaces all breakpoints of one source file. The sets of the other files are kept in
// breakpoints_ and merged in again before the debugger gets the result.
void Session::setBreakpoints(const json& req) {
  json args = req.value("arguments", json::object());
  if (!launched_) return fail(req, "setBreakpoints before launch");
  if (!args.is_object() || !args.contains("source") || !args["source"].is_object())
    return fail(req, "setBreakpoints needs a source");
  const json& src = args["source"];
  std::string path = src.value("path", src.value("name", ""));
  // lines and conditions run in parallel; an empty condition means that the breakpoint always
  // stops.
  std::vector<int> lines;
  std::vector<std::string> conditions;
  if (args.contains("breakpoints") && args["breakpoints"].is_array()) {
    for (const json& b : args["breakpoints"]) {
      if (!b.is_object() || !b.contains("line") || !b["line"].is_number_integer())
        return fail(req, "each breakpoint needs a line");
      if (b.contains("condition") && !b["condition"].is_string()) return fail(req, "a condition must be a string");
      lines.push_back(b["line"].get<int>());
      conditions.push_back(b.value("condition", ""));
    }
  } else if (args.contains("lines") && args["lines"].is_array()) {
    for (const json& l : args["lines"])
      if (l.is_number_integer()) lines.push_back(l.get<int>()), conditions.push_back("");
  }
  int file = dbg_.findFile(path);
  if (file < 0) {
    // Clearing the breakpoints of a file that the program does not use is no error.
    if (lines.empty()) return respond(req, {{"breakpoints", json::array()}});
    return fail(req, path + " is not a source file of the program");
  }
  // Keyed by the path from the debug file, not the client's, so different spellings that
  // findFile() accepts share one set.
  auto& set = breakpoints_[dbg_.files[std::size_t(file)].path];
  set.clear();
  json out = json::array();
  int id = 1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int actual = 0;
    // A line may have several addresses, or none; actual receives the line reported back to the
    // client.
    std::vector<std::uint32_t> at = dbg_.lineAddresses(file, lines[i], actual);
    for (std::uint32_t a : at) {
      std::vector<std::string>& c = set[std::uint16_t(a)];
      // Several breakpoints on one address: a stop when any holds.
      if (std::find(c.begin(), c.end(), "") == c.end()) c.push_back(conditions[i]);
      // An unconditional breakpoint replaces the conditions at its address: "i=3" followed by ""
      // leaves {""}, and a later "j=4" is not added. "i=3" followed by "j=4" keeps both.
      if (conditions[i].empty()) c = {""};
    }
    json b = {{"id", id++}, {"verified", !at.empty()}};
    if (!at.empty()) b["line"] = actual;
    else b["message"] = "no code in this file";
    out.push_back(b);
  }
  // Joins the sets of all files by address, as the same address may occur in more than one of
  // them.
  std::map<std::uint16_t, std::vector<std::string>> all;
  for (const auto& [f, s] : breakpoints_)
    for (const auto& [a, c] : s) {
      std::vector<std::string>& into = all[a];
      into.insert(into.end(), c.begin(), c.end());
    }
  for (auto& [a, c] : all)
    if (std::find(c.begin(), c.end(), "") != c.end()) c.clear();  // one without a condition: always
  debugger_->setBreakpoints(all);
  respond(req, {{"breakpoints", out}});
}

// Returns null after sending the failure itself, so callers just return. A missing frameId means
// frame 1, the first of the stop's frames.
const Frame* Session::frameOf(const json& args, const json& req) {
  const std::vector<Frame>& fs = debugger_->stopFrames();
  int id = args.is_object() && args.contains("frameId") && args["frameId"].is_number_integer() ? args["frameId"].get<int>() : 1;
  if (id < 1 || std::size_t(id) > fs.size()) {
    fail(req, "no frame " + std::to_string(id));
    return nullptr;
  }
  return &fs[std::size_t(id - 1)];
}

void Session::stackTrace(const json& req) {
  const std::vector<Frame>& fs = debugger_->stopFrames();
  json args = req.value("arguments", json::object());
  std::size_t start = args.is_object() ? std::size_t(std::max(0, args.value("startFrame", 0))) : 0;
  std::size_t levels = args.is_object() ? std::size_t(std::max(0, args.value("levels", 0))) : 0;
  json frames = json::array();
  // A levels value of 0 asks for all frames. With startFrame 2 and levels 3 the indexes 2, 3 and 4
  // are sent, as ids 3, 4 and 5; totalFrames still gives the full count.
  for (std::size_t i = start; i < fs.size() && (levels == 0 || i < start + levels); ++i) {
    const Frame& f = fs[i];
    json fr = {{"id", int(i + 1)}, {"column", 1}, {"line", 0},
               {"name", f.routine >= 0 ? dbg_.routines[std::size_t(f.routine)].name : "?"}};
    if (f.statement >= 0) {
      const DbgStatement& s = dbg_.statements[std::size_t(f.statement)];
      const DbgFile& file = dbg_.files[std::size_t(s.file)];
      fr["line"] = s.line;
      fr["source"] = {{"name", file.name}, {"path", file.path}};
    } else if (f.routine >= 0) {
      const DbgRoutine& r = dbg_.routines[std::size_t(f.routine)];
      fr["line"] = r.line;
      fr["source"] = {{"name", dbg_.files[std::size_t(r.file)].name}, {"path", dbg_.files[std::size_t(r.file)].path}};
    }
    frames.push_back(fr);
  }
  respond(req, {{"stackFrames", frames}, {"totalFrames", fs.size()}});
}

void Session::scopes(const json& req) {
  const Frame* f = frameOf(req.value("arguments", json::object()), req);
  if (!f) return;
  // frameOf() points into the same vector, so the difference is the frame's index.
  int frame = int(f - debugger_->stopFrames().data());
  json out = json::array();
  // Only routines below level 1 get Locals and Parameters; other frames show Globals alone.
  bool routine = f->routine >= 0 && dbg_.routines[std::size_t(f->routine)].level > 1;
  if (routine) {
    out.push_back({{"name", "Locals"}, {"presentationHint", "locals"}, {"variablesReference", reference(0, frame)}, {"expensive", false}});
    out.push_back({{"name", "Parameters"}, {"presentationHint", "arguments"}, {"variablesReference", reference(1, frame)}, {"expensive", false}});
  }
  out.push_back({{"name", "Globals"}, {"variablesReference", reference(2, frame)}, {"expensive", false}});
  respond(req, {{"scopes", out}});
}

void Session::variables(const json& req) {
  json args = req.value("arguments", json::object());
  int ref = args.is_object() ? args.value("variablesReference", 0) : 0;
  if (ref < 1 || std::size_t(ref) > refs_.size()) return fail(req, "no variables " + std::to_string(ref));
  // A copy, not a reference: reference() below appends to refs_, which may move its elements.
  Ref r = refs_[std::size_t(ref - 1)];
  ProgramView& in = debugger_->view();
  const Frame& f = debugger_->stopFrames()[std::size_t(r.frame)];
  std::vector<std::pair<std::string, Place>> items =
      r.kind == 0 ? in.locals(f) : r.kind == 1 ? in.parameters(f) : r.kind == 2 ? in.globals() : in.children(r.place);
  json out = json::array();
  for (const auto& [name, place] : items) {
    json v = {{"name", name}, {"value", in.format(place)}, {"type", in.typeName(place.type)}, {"variablesReference", 0}};
    // Nested values are not read here. The client asks for them with this reference, one level per
    // request.
    if (in.expandable(place)) v["variablesReference"] = reference(3, r.frame, place);
    out.push_back(v);
  }
  respond(req, {{"variables", out}});
}

void Session::evaluate(const json& req) {
  json args = req.value("arguments", json::object());
  if (!args.is_object() || !args.contains("expression") || !args["expression"].is_string())
    return fail(req, "evaluate needs an expression");
  const Frame* f = frameOf(args, req);
  if (!f) return;
  int frame = int(f - debugger_->stopFrames().data());
  std::string why;
  ProgramView& in = debugger_->view();
  std::optional<Place> p = in.evaluate(args["expression"].get<std::string>(), *f, why);
  if (!p) return fail(req, why);
  respond(req, {{"result", in.format(*p)},
                {"type", in.typeName(p->type)},
                {"variablesReference", in.expandable(*p) ? reference(3, frame, *p) : 0}});
}

void Session::setVariable(const json& req) {
  json args = req.value("arguments", json::object());
  if (!args.is_object() || !args.contains("name") || !args["name"].is_string() || !args.contains("value") ||
      !args["value"].is_string())
    return fail(req, "setVariable needs a name and a value");
  int ref = args.value("variablesReference", 0);
  if (ref < 1 || std::size_t(ref) > refs_.size()) return fail(req, "no variables " + std::to_string(ref));
  Ref r = refs_[std::size_t(ref - 1)];
  ProgramView& in = debugger_->view();
  const Frame& f = debugger_->stopFrames()[std::size_t(r.frame)];
  std::vector<std::pair<std::string, Place>> items =
      r.kind == 0 ? in.locals(f) : r.kind == 1 ? in.parameters(f) : r.kind == 2 ? in.globals() : in.children(r.place);
  std::string name = args["name"].get<std::string>();
  // Searches the same list that variables() shows for this reference; the first item of that name
  // is assigned.
  for (const auto& [n, place] : items)
    if (n == name) {
      std::string why;
      if (!in.assign(place, args["value"].get<std::string>(), why)) return fail(req, why);
      // The value is formatted again from its place after the assignment rather than echoed from
      // the request.
      return respond(req, {{"value", in.format(place)}, {"type", in.typeName(place.type)}, {"variablesReference", 0}});
    }
  fail(req, "no variable " + name);
}

// stopped is true only when called from onStop(), where debugger_ exists and has frames; requests
// that need them are refused otherwise. Besides a resume, quitting also returns true.
bool Session::handle(const Incoming& in, bool stopped) {
  // A lost client is treated like a disconnect, so that a program does not run on without one.
  if (in.eof) {
    quit_ = true;
    return true;
  }
  if (!in.message.body) {
    fail(json::object(), in.message.error);
    return false;
  }
  const json& req = *in.message.body;
  if (req.value("type", "") != "request" || !req.contains("command") || !req["command"].is_string()) {
    fail(req, "not a request");
    return false;
  }
  if (req.contains("arguments") && !req["arguments"].is_object()) {
    fail(req, "arguments must be an object");
    return false;
  }
  std::string cmd = req["command"].get<std::string>();
  if (cmd == "initialize") {
    respond(req, {{"supportsConfigurationDoneRequest", true},
                  {"supportsSetVariable", true},
                  {"supportsConditionalBreakpoints", true},
                  {"supportsEvaluateForHovers", true},
                  {"supportsTerminateRequest", true}});
  } else if (cmd == "launch") {
    if (launched_) fail(req, "already launched");
    else launch(req);
  } else if (cmd == "setBreakpoints") {
    setBreakpoints(req);
  } else if (cmd == "setExceptionBreakpoints") {
    respond(req, {{"breakpoints", json::array()}});
  } else if (cmd == "configurationDone") {
    // fail() returns nothing, so the comma operator supplies the false.
    if (!launched_) return fail(req, "configurationDone before launch"), false;
    configured_ = true;
    respond(req);
  } else if (cmd == "threads") {
    respond(req, {{"threads", json::array({{{"id", 1}, {"name", "DOS"}}})}});
  } else if (cmd == "disconnect" || cmd == "terminate") {
    respond(req);
    quit_ = true;
    return true;
  } else if (cmd == "pause") {
    // The response only confirms the request; the stop itself is reported by a later "stopped"
    // event. With no program running, or one already stopped, there is nothing to do.
    if (running_ && !stopped) debugger_->pause();
    respond(req);
  } else if (cmd == "continue" || cmd == "next" || cmd == "stepIn" || cmd == "stepOut") {
    if (!stopped) return fail(req, "the program is not stopped"), false;
    // Answered before the program goes on, so the response precedes the events of the resumed run.
    respond(req, cmd == "continue" ? json{{"allThreadsContinued", true}} : json::object());
    resume_ = cmd == "continue" ? Resume::Run : cmd == "next" ? Resume::Next : cmd == "stepIn" ? Resume::StepIn : Resume::StepOut;
    return true;
  } else if (cmd == "stackTrace" || cmd == "scopes" || cmd == "variables" || cmd == "evaluate" || cmd == "setVariable") {
    if (!stopped) return fail(req, "the program is not stopped"), false;
    if (cmd == "stackTrace") stackTrace(req);
    else if (cmd == "scopes") scopes(req);
    else if (cmd == "variables") variables(req);
    else if (cmd == "evaluate") evaluate(req);
    else setVariable(req);
  } else {
    fail(req, "unknown command " + cmd);
  }
  return false;
}

// Called by the debugger at a stop. It holds the program there and serves requests until one
// resumes it or the session quits, and tells the debugger how to go on by go() in both cases.
void Session::onStop(const StopEvent& e) {
  refs_.clear();
  json body = {{"reason", e.reason}, {"threadId", 1}, {"allThreadsStopped", true}};
  if (!e.message.empty()) {
    body["description"] = e.message;
    body["text"] = e.message;
  }
  event("stopped", body);
  resume_ = Resume::None;
  while (!quit_) {
    Incoming in = take();
    if (handle(in, true)) break;
  }
  refs_.clear();
  if (quit_) {
    // Set before the program is ended, so that run() sends no "exited" event for it.
    ended_ = true;
    debugger_->target()->end("ended by the debugger");
    debugger_->go(Debugger::Go::Run);
    return;
  }
  debugger_->go(resume_ == Resume::StepIn  ? Debugger::Go::StepIn
                : resume_ == Resume::Next  ? Debugger::Go::Next
                : resume_ == Resume::StepOut ? Debugger::Go::StepOut
                                             : Debugger::Go::Run);
  event("continued", {{"threadId", 1}, {"allThreadsContinued", true}});
}

// Returns 0 after a session, even one that quits before the program starts, and 127 if the wake-up
// pipe cannot be made.
int Session::run() {
  // The reader: messages into the queue, and a nudge to a running program.
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC) != 0) return 127;
  std::thread reader([this, stop = wake[0]] {
    DapParser parser;
    char buf[4096];
    for (;;) {
      // The second descriptor lets the session wake a reader that would otherwise wait for input
      // without end.
      pollfd fds[2] = {{in_, POLLIN, 0}, {stop, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents) return;  // the session is over
      ssize_t n = ::read(in_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      std::vector<Incoming> got;
      if (n > 0) {
        parser.feed(buf, std::size_t(n));
        while (std::optional<DapParser::Message> m = parser.next()) got.push_back({std::move(*m), false});
      } else {
        if (std::optional<DapParser::Message> m = parser.finish()) got.push_back({std::move(*m), false});
        // Queued last, after any error for a cut-off message. Handling it sets quit_, so a loop
        // around take() cannot wait for ever once the input has ended.
        got.push_back({{}, true});
      }
      {
        std::lock_guard<std::mutex> hold(queueLock_);
        for (Incoming& i : got) queue_.push_back(std::move(i));
      }
      queued_.notify_all();
      // Comes after the queue is filled, so that onInterrupt finds the message. The pointer is
      // null while no program runs.
      if (Debugger* d = nudge_.load()) d->interrupt();
      if (n <= 0) return;
    }
  });
  // Stops the reader on every return from run(). It is declared after the thread and so destroyed
  // first; destroying a thread that is still joinable would terminate the process.
  struct Joiner {
    std::thread& t;
    int wake[2];
    ~Joiner() {
      (void)!::write(wake[1], "x", 1);
      t.join();
      ::close(wake[0]);
      ::close(wake[1]);
    }
  } joiner{reader, {wake[0], wake[1]}};

  while (!quit_ && !configured_) handle(take(), false);
  if (quit_) return 0;

  // The program must not read from descriptor 0, which may carry the client's messages.
  int devnull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  opt_.inputFd = devnull >= 0 ? devnull : 0;
  opt_.monitors = {&*debugger_};
  // The program's output travels as events, since raw bytes on the output would break the message
  // framing.
  opt_.outputSink = [this](bool err, const char* p, std::size_t n) {
    event("output", {{"category", err ? "stderr" : "stdout"}, {"output", std::string(p, n)}});
  };
  debugger_->onStop = [this](Debugger&, const StopEvent& e) { onStop(e); };
  debugger_->onInterrupt = [this](Debugger&) {
    while (std::optional<Incoming> in = poll()) {
      // With stopped false, handle() returns true only when the session quits; resume requests are
      // refused.
      if (handle(*in, false) && quit_) {
        ended_ = true;
        debugger_->target()->end("ended by the debugger");
        return;
      }
    }
  };
  running_ = true;
  // Published after the callbacks are in place, because the reader may interrupt from this moment
  // on.
  nudge_ = &*debugger_;
  Result r = runProgram(opt_);
  nudge_ = nullptr;
  running_ = false;
  if (devnull >= 0) ::close(devnull);
  if (!ended_) event("exited", {{"exitCode", exitStatus(r)}});
  // The session does not close here: it keeps answering until the client disconnects or its input
  // ends.
  event("terminated");
  while (!quit_) handle(take(), false);
  return 0;
}

}  // namespace

// A port of 0 or less selects standard input and output. Otherwise one connection is served and
// the call returns; 127 means that no connection could be had.
int serveDebugAdapter(const Options& base, long port) {
  if (port <= 0) {
    Session s(base, 0, 1);
    return s.run();
  }
  int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Lets the port be bound again soon after an earlier session, while old connections linger in
  // the system.
  int yes = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(std::uint16_t(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never another machine's
  // A failed socket() is caught here too; the order of the tests keeps bind() from being called
  // with it.
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener, 1) != 0) {
    std::fprintf(stderr, "dosrun: cannot listen on 127.0.0.1:%ld\n", port);
    return 127;
  }
  std::fprintf(stderr, "dosrun: waiting for a debugger on 127.0.0.1:%ld\n", port);
  int conn = ::accept(listener, nullptr, nullptr);
  ::close(listener);
  if (conn < 0) {
    std::fprintf(stderr, "dosrun: no connection on 127.0.0.1:%ld\n", port);
    return 127;
  }
  // A socket carries both directions, so the same descriptor is read and written.
  Session s(base, conn, conn);
  int status = s.run();
  ::shutdown(conn, SHUT_RDWR);
  return status;
}

}  // namespace dosrun
