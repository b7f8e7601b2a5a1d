"""dosrun --debug driven through whole sessions on session.pas (nested
routines, recursion, records, arrays, a pointer chain, a string, a real, an
included file), on a failing check, on malformed input and on
examples/snake.pas.

    dap_session.py TARN DOSRUN TESTDIR EXAMPLESDIR [TARN FLAGS...]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from dap_client import Client

tarn, dosrun, testdir, examples = [os.path.abspath(a) for a in sys.argv[1:5]]
flags = sys.argv[5:]
failures = []


def check(what, got, want):
    if isinstance(want, re.Pattern):
        good = isinstance(got, str) and want.fullmatch(got)
    else:
        good = got == want
    if not good:
        failures.append("%s: got %r, want %r" % (what, got, want))


work = tempfile.mkdtemp()
for name in ("session.pas", "session.inc", "spin.pas", "kinds.pas"):
    shutil.copy(os.path.join(testdir, name), work)
shutil.copy(os.path.join(examples, "snake.pas"), work)


def compile(name, extra=()):
    r = subprocess.run([tarn, *flags, *extra, "-g", name], cwd=work, capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit("compile failed: " + r.stdout + r.stderr)


def top(c):
    """The stop's frames as (name, line)."""
    st = c.request("stackTrace", {"threadId": 1})["body"]["stackFrames"]
    return [(f["name"], f["line"]) for f in st]


def evaluate(c, expr, frame=1):
    r = c.request("evaluate", {"expression": expr, "frameId": frame}, ok=False)
    return r["body"]["result"] if r["success"] else "error: " + r["message"]


def stopped(c):
    return c.wait_event("stopped")["body"]


def start(c, args=(), keys=None, program="session.exe"):
    init = c.request("initialize", {"adapterID": "tarn", "linesStartAt1": True})
    check("initialize supports configurationDone", init["body"].get("supportsConfigurationDoneRequest"), True)
    launch = {"program": program, "cwd": work, "args": list(args)}
    if keys is not None:
        launch["keys"] = keys
    c.request("launch", launch)
    c.wait_event("initialized")


def variables(c, ref):
    return {v["name"]: v for v in c.request("variables", {"variablesReference": ref})["body"]["variables"]}


# ---------------------------------------------------------------- the main session
compile("session.pas")
c = Client(dosrun)
start(c)
pas = os.path.join(work, "session.pas")
inc = os.path.join(work, "session.inc")
r = c.request("setBreakpoints", {"source": {"path": pas}, "breakpoints": [{"line": 58}, {"line": 40}, {"line": 31}]})
check("breakpoints verified", [(b["verified"], b.get("line")) for b in r["body"]["breakpoints"]],
      [(True, 58), (True, 40), (True, 32)])
r = c.request("setBreakpoints", {"source": {"path": inc}, "breakpoints": [{"line": 15}]})
check("included file's breakpoint", [(b["verified"], b.get("line")) for b in r["body"]["breakpoints"]], [(True, 15)])
r = c.request("setBreakpoints", {"source": {"path": os.path.join(work, "other.pas")}, "breakpoints": [{"line": 3}]},
              ok=False)
check("breakpoint in a file not compiled", r["success"], False)
c.request("configurationDone")

check("first stop", stopped(c)["reason"], "breakpoint")
check("main program", top(c), [("PROGRAM", 58)])
c.request("next")
stopped(c)
check("next", top(c), [("PROGRAM", 59)])
c.request("next")
stopped(c)
check("next over a FOR loop", top(c), [("PROGRAM", 60)])
check("array after the loop", evaluate(c, "a"), "(1, 4, 9, 16, 25)")

c.request("continue")
check("nested routine stop", stopped(c)["reason"], "breakpoint")
check("nested routine frames", top(c), [("INNER", 40), ("OUTER", 46), ("PROGRAM", 71)])
check("a VAR parameter of the enclosing routine", evaluate(c, "acc"), "0")
check("a value parameter of the enclosing routine", evaluate(c, "Step"), "7")
check("a local of the enclosing routine", evaluate(c, "count"), "0")
check("the caller's frame", evaluate(c, "count", 2), "0")
scopes = c.request("scopes", {"frameId": 2})["body"]["scopes"]
check("scopes", [s["name"] for s in scopes], ["Locals", "Parameters", "Globals"])
params = variables(c, scopes[1]["variablesReference"])
check("parameters", {n: v["value"] for n, v in params.items()}, {"ACC": "0", "STEP": "7"})
check("locals", {n: v["value"] for n, v in variables(c, scopes[0]["variablesReference"]).items()}, {"COUNT": "0"})
c.request("setBreakpoints", {"source": {"path": pas}, "breakpoints": [{"line": 31}]})
c.request("stepOut")
stopped(c)
# stepOut stops where the call returns to: within line 46, or under -O,
# where nothing of the statement follows the call, at line 47 itself.
frames = top(c)
check("stepOut", frames[0] in (("OUTER", 46), ("OUTER", 47)) and frames[1:] == [("PROGRAM", 71)], True)
if frames[0] == ("OUTER", 46):
    c.request("next")
    stopped(c)
    check("next in a routine", top(c)[0], ("OUTER", 47))
c.request("stepIn")
stopped(c)
check("stepIn", top(c)[:2], [("INNER", 40), ("OUTER", 47)])
check("the first call's effect", evaluate(c, "acc"), "7")
check("a local changed by the nested routine", evaluate(c, "count"), "1")

# Recursion: the breakpoint in FACT, three calls deep.
c.request("continue")
stopped(c)
check("recursion depth 1", top(c), [("FACT", 32), ("PROGRAM", 72)])
c.request("continue")
stopped(c)
c.request("continue")
stopped(c)
check("recursion depth 3", top(c), [("FACT", 32), ("FACT", 32), ("FACT", 32), ("PROGRAM", 72)])
check("parameter at depth 3", evaluate(c, "n"), "3")
check("parameter at depth 1", evaluate(c, "n", 3), "5")
c.request("setBreakpoints", {"source": {"path": pas}, "breakpoints": []})

# The list in the included file, and the globals.
c.request("continue")
stopped(c)
check("included file stop", top(c), [("SUMLIST", 15), ("PROGRAM", 73)])
check("pointer chain", evaluate(c, "p^.next^.value"), "20")
check("pointer chain from a global", evaluate(c, "head^.next^.next^.value"), "30")
check("the end of the chain", evaluate(c, "head^.next^.next^.next"), "NIL")
check("a pointer", evaluate(c, "head"), re.compile(r"[0-9A-F]{4}:[0-9A-F]{4}"))
check("a record", evaluate(c, "pt"), "(X: 3; Y: -4; NAME: 'corner')")
check("a field", evaluate(c, "pt.name"), "'corner'")
check("a real", evaluate(c, "ratio"), "2.5")
check("a Boolean", evaluate(c, "done"), "FALSE")
check("a character", evaluate(c, "letter"), "'q'")
check("a string", evaluate(c, "greeting"), "'hello'")
check("an index by a variable", evaluate(c, "a[i]"), "error: index 6 out of range 1..5")
check("an element", evaluate(c, "a[3]"), "9")
check("an unknown name", evaluate(c, "nosuch"), "error: unknown variable NOSUCH")
scopes = c.request("scopes", {"frameId": 1})["body"]["scopes"]
glob = variables(c, scopes[2]["variablesReference"])
check("globals listed", [n for n in glob], ["TOTAL", "A", "PT", "HEAD", "RATIO", "DONE", "LETTER", "GREETING", "I"])
pt = variables(c, glob["PT"]["variablesReference"])
check("record expands", {n: v["value"] for n, v in pt.items()}, {"X": "3", "Y": "-4", "NAME": "'corner'"})
arr = variables(c, glob["A"]["variablesReference"])
check("array expands", [(n, v["value"]) for n, v in arr.items()],
      [("[1]", "1"), ("[2]", "4"), ("[3]", "9"), ("[4]", "16"), ("[5]", "25")])
locs = scopes[0]["variablesReference"]
r = c.request("setVariable", {"variablesReference": locs, "name": "S", "value": "1000"})
check("setVariable", r["body"]["value"], "1000")
r = c.request("setVariable", {"variablesReference": locs, "name": "S", "value": "many"}, ok=False)
check("setVariable of a bad value", r["success"], False)
c.request("setBreakpoints", {"source": {"path": inc}, "breakpoints": [{"line": 25}]})
c.request("continue")
stopped(c)
check("a STRING function", top(c), [("SHOUT", 25), ("PROGRAM", 76)])
check("a STRING value parameter, changed", evaluate(c, "s"), "'Hello'")
check("the caller's string, unchanged", evaluate(c, "greeting"), "'hello'")
scopes = c.request("scopes", {"frameId": 1})["body"]["scopes"]
check("the parameters of a STRING function",
      {n: v["value"] for n, v in variables(c, scopes[1]["variablesReference"]).items()}, {"S": "'Hello'"})
c.request("next")
stopped(c)
check("next out of a function", top(c), [("PROGRAM", 77)])
c.request("setBreakpoints", {"source": {"path": inc}, "breakpoints": []})
c.request("continue")
check("exit code", c.wait_event("exited")["body"]["exitCode"], 3)
c.wait_event("terminated")
check("program output", c.output.replace("\r", ""), "count 2\nfact 120\ntotal 14 sum 1060\nHello hello\n")
c.request("disconnect")
code, err = c.close()
check("adapter exit status", code, 0)

# ---------------------------------------------------------------- conditional breakpoints
c = Client(dosrun)
start(c)
c.request("setBreakpoints", {"source": {"path": pas}, "breakpoints": [{"line": 31, "condition": "n = 2"}]})
c.request("setBreakpoints", {"source": {"path": inc}, "breakpoints": [{"line": 16, "condition": "p^.value >= 20"},
                                                                       {"line": 19, "condition": "nosuch > 1"}]})
c.request("configurationDone")
stopped(c)
check("a condition on a parameter", top(c), [("FACT", 32)] * 4 + [("PROGRAM", 72)])
check("where it holds", evaluate(c, "n"), "2")
c.request("continue")
stopped(c)
check("a condition through a pointer", (top(c)[0], evaluate(c, "p^.value"), evaluate(c, "s")), (("SUMLIST", 16), "20", "10"))
c.request("continue")
stopped(c)
check("the next place it holds", (top(c)[0], evaluate(c, "p^.value")), (("SUMLIST", 16), "30"))
c.request("continue")
s = stopped(c)
check("a condition that cannot be evaluated stops", (top(c)[0], s.get("text")),
      (("SUMLIST", 19), "cannot evaluate the condition nosuch > 1: unknown variable NOSUCH"))
c.request("disconnect")
c.close()

# ---------------------------------------------------------------- enumerations and sets
compile("kinds.pas")
c = Client(dosrun)
start(c, program="kinds.exe")
c.request("setBreakpoints", {"source": {"path": os.path.join(work, "kinds.pas")}, "breakpoints": [{"line": 26}]})
c.request("configurationDone")
stopped(c)
glob = variables(c, c.request("scopes", {"frameId": 1})["body"]["scopes"][0]["variablesReference"])
check("an enumeration's value and type", (glob["C"]["value"], glob["C"]["type"]), ("BLUE", "COLOUR"))
check("an array indexed by an enumeration", [n for n in variables(c, glob["COUNT"]["variablesReference"])],
      ["[RED]", "[GREEN]", "[BLUE]", "[YELLOW]"])
ref = c.request("scopes", {"frameId": 1})["body"]["scopes"][0]["variablesReference"]
check("set an enumeration", c.request("setVariable", {"variablesReference": ref, "name": "C", "value": "green"})["body"]["value"], "GREEN")
check("a bad constant", c.request("setVariable", {"variablesReference": ref, "name": "S", "value": "Red"}, ok=False)["success"], False)
check("set a BYTE", c.request("setVariable", {"variablesReference": ref, "name": "B", "value": "7"})["body"]["value"], "7")
check("a BYTE out of range", c.request("setVariable", {"variablesReference": ref, "name": "B", "value": "256"}, ok=False)["success"], False)
check("index by the new value", evaluate(c, "count[c]"), "2")
c.request("setBreakpoints", {"source": {"path": os.path.join(work, "kinds.pas")}, "breakpoints": []})
c.request("continue")
c.wait_event("exited")
check("the program sees what was set", c.output.replace("\r", ""), "1 7 60000\n")
c.request("disconnect")
c.close()

# ---------------------------------------------------------------- a failed check
compile("session.pas", ["-C"])
c = Client(dosrun)
start(c, args=["fail"])
c.request("configurationDone")
s = stopped(c)
check("exception stop", (s["reason"], s.get("text")), ("exception", "Runtime error 201 at session.pas(54): Range check error"))
check("exception frames", top(c), [("FAIL", 54), ("PROGRAM", 75)])
check("the index that failed", evaluate(c, "k"), "4")
c.request("continue")
check("exit code of the failure", c.wait_event("exited")["body"]["exitCode"], 201)
check("failure output", "Runtime error 201 at session.pas(54): Range check error" in c.output, True)
c.request("disconnect")
c.close()

# ---------------------------------------------------------------- malformed input
c = Client(dosrun)
c.raw(b"Content-Length: 5\r\n\r\n{bad}")
check("bad JSON", (c.response()["success"]), False)
c.raw(b"Content-Type: x\r\n\r\n")
check("no Content-Length", c.response()["message"], "header without Content-Length")
c.raw(b"Content-Length: 2\r\n\r\n[]")
check("not an object", c.response()["message"], "message body is not a JSON object")
r = c.request("flyToTheMoon", {}, ok=False)
check("unknown command", (r["success"], r["message"]), (False, "unknown command flyToTheMoon"))
r = c.request("launch", {"program": "missing.exe", "cwd": work}, ok=False)
check("launch of a missing program", r["success"], False)
r = c.request("launch", {"program": 7}, ok=False)
check("launch with a bad program", r["success"], False)
r = c.request("stackTrace", {"threadId": 1}, ok=False)
check("stackTrace while not stopped", r["success"], False)
c.raw(b"Content-Len")  # and then the input ends
c.proc.stdin.close()
r = c.response()
check("truncated header", (r["success"], r["message"]), (False, "input ended inside a message"))
code, err = c.close()
check("adapter survives malformed input", (code, err), (0, ""))

# ---------------------------------------------------------------- snake, driven by keys
compile("snake.pas")
keys = "{Down}" * 6 + "{Left}" * 7 + "{Up}" * 13 + "{Left}" * 13 + "x"
c = Client(dosrun)
start(c, args=["42"], keys=keys, program="snake.exe")
snake = os.path.join(work, "snake.pas")
c.request("setBreakpoints", {"source": {"path": snake}, "breakpoints": [{"line": 157}]})
c.request("configurationDone")
stopped(c)
check("snake's game loop", top(c), [("PROGRAM", 157)])
glob = variables(c, c.request("scopes", {"frameId": 1})["body"]["scopes"][0]["variablesReference"])
check("snake's state", {n: glob[n]["value"] for n in ("SCORE", "DX", "DY", "OVER", "QUIT", "SPEED")},
      {"SCORE": "0", "DX": "1", "DY": "0", "OVER": "FALSE", "QUIT": "FALSE", "SPEED": "150"})
c.request("setBreakpoints", {"source": {"path": snake}, "breakpoints": [{"line": 121}]})
c.request("continue")
stopped(c)
check("snake eats", top(c), [("STEP", 121), ("PROGRAM", 158)])
check("snake score before", evaluate(c, "score"), "0")
check("snake at the food", evaluate(c, "x") == evaluate(c, "foodX") and evaluate(c, "y") == evaluate(c, "foodY"), True)
c.request("continue")
stopped(c)
check("snake score after one", evaluate(c, "score"), "10")
c.request("setBreakpoints", {"source": {"path": snake}, "breakpoints": []})
c.request("continue")
check("snake exit code", c.wait_event("exited")["body"]["exitCode"], 0)
c.request("disconnect")
c.close()

# ---------------------------------------------------------------- pause, terminate, a TCP port
compile("spin.pas")
c = Client(dosrun)
start(c, program="spin.exe")
c.request("configurationDone")
for attempt in range(50):
    # The first pause may come before the loop has begun.
    time.sleep(0.05)
    c.request("pause")
    s = stopped(c)
    if top(c)[0] in (("PROGRAM", 5), ("PROGRAM", 6)) and int(evaluate(c, "n")) > 0:
        break
    c.request("continue")
check("pause", s["reason"], "pause")
check("paused in the loop", top(c)[0] in (("PROGRAM", 5), ("PROGRAM", 6)), True)
check("the loop ran", int(evaluate(c, "n")) > 0, True)
# A pause may fall inside a statement, with N in a register: set it at
# the start of one.
c.request("setBreakpoints", {"source": {"path": os.path.join(work, "spin.pas")}, "breakpoints": [{"line": 6}]})
c.request("continue")
check("the loop's breakpoint", (stopped(c)["reason"], top(c)), ("breakpoint", [("PROGRAM", 6)]))
c.request("setBreakpoints", {"source": {"path": os.path.join(work, "spin.pas")}, "breakpoints": []})
r = c.request("setVariable", {"variablesReference": c.request("scopes", {"frameId": 1})["body"]["scopes"][0]["variablesReference"],
                              "name": "N", "value": "-5"})
check("setVariable of a global", r["body"]["value"], "-5")
c.request("continue")
check("ended by a variable set", c.wait_event("exited")["body"]["exitCode"], 0)
c.request("disconnect")
c.close()

c = Client(dosrun)
start(c, program="spin.exe")
c.request("configurationDone")
c.request("terminate")
c.wait_event("terminated")
code, err = c.close()
check("terminate ends a running program", code, 0)

import socket
probe = socket.socket()
probe.bind(("127.0.0.1", 0))
port = probe.getsockname()[1]
probe.close()
server = subprocess.Popen([dosrun, "--debug-port", str(port)], stderr=subprocess.PIPE)
line = server.stderr.readline().decode()
check("listening", line.strip(), "dosrun: waiting for a debugger on 127.0.0.1:%d" % port)
conn = socket.create_connection(("127.0.0.1", port), timeout=30)
body = b'{"seq":1,"type":"request","command":"initialize","arguments":{}}'
conn.sendall(b"Content-Length: %d\r\n\r\n" % len(body) + body)
reply = b""
while b"supportsConfigurationDoneRequest" not in reply:
    chunk = conn.recv(4096)
    if not chunk:
        break
    reply += chunk
check("initialize over TCP", b'"success":true' in reply, True)
conn.close()
check("port session ends", server.wait(timeout=30), 0)

shutil.rmtree(work)
for f in failures:
    print(f)
sys.exit(1 if failures else 0)
