"""A real FTP server on loopback for the update tests (pyftpdlib).

  ftp_server.py ROOT PORT_FILE LOG_FILE [CUT_NAME]

Serves ROOT to the accounts listed one per line in ROOT/../accounts (empty password), writes its
port to PORT_FILE once it listens, appends every SIZE and finished RETR to LOG_FILE (and a
line for each closed session to LOG_FILE.sessions), and sends only the first half of a file named CUT_NAME before it drops the data
connection.

ROOT/../rules, read at each command, gives files a misbehaviour, one per line:
  NAME size N           SIZE answers N, whatever the file holds
  NAME pace BYTES MS    the file goes out BYTES at a time, MS apart
  NAME pause AFTER MS   after AFTER bytes the data connection stays silent for MS, then goes on
  * noaccept            every passive data port offered never accepts (its backlog is full), so
                        the client's connect to it hangs; logged as "NOACCEPT" when offered
A paced or paused RETR is logged as "SLOW path" when it starts. Each session has a thread of
its own, so a slow one holds up no other.
"""
import os
import socket
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FileProducer, FTPHandler
from pyftpdlib.servers import ThreadedFTPServer

root, port_file, log_file = sys.argv[1:4]
cut_name = sys.argv[4] if len(sys.argv) > 4 else None
rules_file = os.path.join(root, "..", "rules")


def log(line, path=log_file):
    with open(path, "a") as out:
        out.write(line + "\n")


def rule_for(name, kind):
    try:
        with open(rules_file) as rules:
            for line in rules:
                words = line.split()
                if len(words) >= 2 and words[0] == name and words[1] == kind:
                    return [int(word) for word in words[2:]]
    except OSError:
        pass
    return None


never_accepting = None
never_accepting_lock = threading.Lock()


def never_accepting_port():
    """A listening port whose one-place backlog is taken by a connection nobody accepts: the
    kernel drops every further connect's SYN, so a client's connect hangs."""
    global never_accepting
    with never_accepting_lock:
        if never_accepting is None:
            listener = socket.socket()
            listener.bind(("127.0.0.1", 0))
            listener.listen(0)
            filler = socket.create_connection(listener.getsockname())
            never_accepting = (listener, filler)
        return never_accepting[0].getsockname()[1]


class HalfFile:
    """Gives half of a file and then fails, which makes the server drop the data connection."""

    def __init__(self, path):
        self.file = open(path, "rb")
        self.name = path
        self.left = os.path.getsize(path) // 2
        self.closed = False

    def read(self, size):
        if self.left <= 0:
            raise OSError("cut on purpose")
        data = self.file.read(min(size, self.left))
        self.left -= len(data)
        return data

    def close(self):
        self.closed = True
        self.file.close()


class SlowFile:
    """Gives a file in small pieces with pauses between them (the session's thread sleeps)."""

    def __init__(self, path, piece, pause_ms, pause_after=None):
        self.file = open(path, "rb")
        self.name = path
        self.piece = piece
        self.pause = pause_ms / 1000.0
        self.pause_after = pause_after
        self.sent = 0
        self.closed = False

    def read(self, size):
        if self.pause_after is not None:
            if self.sent == self.pause_after:
                time.sleep(self.pause)
                self.pause_after = None
                data = self.file.read(size)
            else:
                data = self.file.read(min(size, self.pause_after - self.sent))
        else:
            if self.sent > 0:
                time.sleep(self.pause)
            data = self.file.read(self.piece)
        self.sent += len(data)
        return data

    def close(self):
        self.closed = True
        self.file.close()


class Handler(FTPHandler):
    def ftp_SIZE(self, path):
        log("SIZE " + self.fs.fs2ftp(path))
        told = rule_for(os.path.basename(path), "size")
        if told is not None and self.fs.isfile(self.fs.realpath(path)):
            self.respond("213 %d" % told[0])
            return
        return FTPHandler.ftp_SIZE(self, path)

    def ftp_RETR(self, file):
        name = os.path.basename(file)
        if cut_name and name == cut_name:
            log("CUT " + self.fs.fs2ftp(file))
            return self.send_producing(file, HalfFile(file))
        pace = rule_for(name, "pace")
        pause = rule_for(name, "pause")
        if pace or pause:
            log("SLOW " + self.fs.fs2ftp(file))
            slow = SlowFile(file, pace[0], pace[1]) if pace else SlowFile(file, 0, pause[1], pause[0])
            return self.send_producing(file, slow)
        return FTPHandler.ftp_RETR(self, file)

    def _make_epasv(self, extmode=False):
        if rule_for("*", "noaccept") is None:
            return FTPHandler._make_epasv(self, extmode)
        port = never_accepting_port()
        log("NOACCEPT")
        if extmode:
            self.respond("229 Entering extended passive mode (|||%d|)." % port)
        else:
            self.respond("227 Entering passive mode (127,0,0,1,%d,%d)." % (port >> 8, port & 0xFF))

    def send_producing(self, file, source):
        self.push_dtp_data(FileProducer(source, self._current_type), isproducer=True, file=source, cmd="RETR")
        return file

    def on_file_sent(self, file):
        log("RETR " + self.fs.fs2ftp(file))

    def on_disconnect(self):
        log("CLOSE", log_file + ".sessions")


authorizer = DummyAuthorizer()
with open(os.path.join(root, "..", "accounts")) as accounts:
    for user in accounts.read().split():
        authorizer.add_user(user, "", root, perm="elr")
Handler.authorizer = authorizer
Handler.passive_ports = None
server = ThreadedFTPServer(("127.0.0.1", 0), Handler)
with open(port_file + ".tmp", "w") as out:
    out.write(str(server.address[1]))
os.rename(port_file + ".tmp", port_file)
server.serve_forever()
