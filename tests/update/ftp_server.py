"""A real FTP server on loopback for the update tests (pyftpdlib).

  ftp_server.py ROOT PORT_FILE LOG_FILE [CUT_NAME]

Serves ROOT to the accounts listed one per line in ROOT/../accounts (empty password), writes its
port to PORT_FILE once it listens, appends every SIZE and finished RETR to LOG_FILE, and sends
only the first half of a file named CUT_NAME before it drops the data connection.
"""
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FileProducer, FTPHandler
from pyftpdlib.servers import FTPServer

root, port_file, log_file = sys.argv[1:4]
cut_name = sys.argv[4] if len(sys.argv) > 4 else None


def log(line):
    with open(log_file, "a") as out:
        out.write(line + "\n")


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


class Handler(FTPHandler):
    def ftp_SIZE(self, path):
        log("SIZE " + self.fs.fs2ftp(path))
        return FTPHandler.ftp_SIZE(self, path)

    def ftp_RETR(self, file):
        if cut_name and os.path.basename(file) == cut_name:
            log("CUT " + self.fs.fs2ftp(file))
            half = HalfFile(file)
            self.push_dtp_data(FileProducer(half, self._current_type), isproducer=True, file=half, cmd="RETR")
            return file
        return FTPHandler.ftp_RETR(self, file)

    def on_file_sent(self, file):
        log("RETR " + self.fs.fs2ftp(file))


authorizer = DummyAuthorizer()
with open(os.path.join(root, "..", "accounts")) as accounts:
    for user in accounts.read().split():
        authorizer.add_user(user, "", root, perm="elr")
Handler.authorizer = authorizer
Handler.passive_ports = None
server = FTPServer(("127.0.0.1", 0), Handler)
with open(port_file + ".tmp", "w") as out:
    out.write(str(server.address[1]))
os.rename(port_file + ".tmp", port_file)
server.serve_forever()
