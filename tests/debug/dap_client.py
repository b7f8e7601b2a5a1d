"""A small Debug Adapter Protocol client for the tests: starts dosrun --debug
and speaks to it over its standard input and output."""
import json
import subprocess
import threading
import queue


class DapError(Exception):
    pass


class Client:
    def __init__(self, dosrun, extra=()):
        self.proc = subprocess.Popen([dosrun, "--debug", *extra], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.seq = 1
        self.messages = queue.Queue()
        self.events = []
        self.output = ""
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        out = self.proc.stdout
        while True:
            header = b""
            while not header.endswith(b"\r\n\r\n"):
                c = out.read(1)
                if not c:
                    self.messages.put(None)
                    return
                header += c
            length = None
            for line in header.decode().split("\r\n"):
                if line.lower().startswith("content-length:"):
                    length = int(line.split(":")[1])
            body = out.read(length)
            self.messages.put(json.loads(body))

    def raw(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def send(self, command, arguments=None):
        msg = {"seq": self.seq, "type": "request", "command": command}
        if arguments is not None:
            msg["arguments"] = arguments
        self.seq += 1
        body = json.dumps(msg).encode()
        self.raw(b"Content-Length: %d\r\n\r\n" % len(body) + body)
        return msg["seq"]

    def next_message(self, timeout=30):
        m = self.messages.get(timeout=timeout)
        if m is None:
            raise DapError("the adapter closed its output")
        if m.get("type") == "event":
            self.events.append(m)
            if m["event"] == "output":
                self.output += m["body"]["output"]
        return m

    def response(self, seq=None, timeout=30):
        """The next response (to seq, when given); events are kept."""
        while True:
            m = self.next_message(timeout)
            if m.get("type") == "response" and (seq is None or m["request_seq"] == seq):
                return m

    def request(self, command, arguments=None, ok=True):
        r = self.response(self.send(command, arguments))
        if ok and not r["success"]:
            raise DapError("%s failed: %s" % (command, r.get("message")))
        return r

    def wait_event(self, name, timeout=30):
        for i, e in enumerate(self.events):
            if e["event"] == name:
                del self.events[i]
                return e
        while True:
            m = self.next_message(timeout)
            if m.get("type") == "event" and m["event"] == name:
                self.events.remove(m)
                return m

    def close(self):
        try:
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        code = self.proc.wait(timeout=30)
        return code, self.proc.stderr.read().decode(errors="replace")
