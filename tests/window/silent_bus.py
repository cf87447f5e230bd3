"""A session bus that takes connections and never answers: with --handshake it completes
the authentication first and then answers no call, Hello included.
usage: silent_bus.py SOCKET READY_FILE [--handshake]"""
import os
import socket
import sys
import threading


def handshake(connection):
    data = b""
    while b"BEGIN\r\n" not in data:
        chunk = connection.recv(4096)
        if not chunk:
            return
        data += chunk
        while b"\r\n" in data and not data.startswith(b"BEGIN"):
            line, data = data.split(b"\r\n", 1)
            line = line.lstrip(b"\0")
            if line.startswith(b"AUTH"):
                connection.sendall(b"OK 0123456789abcdef0123456789abcdef\r\n")
            elif line.startswith(b"NEGOTIATE_UNIX_FD"):
                connection.sendall(b"AGREE_UNIX_FD\r\n")
    # Whatever comes now goes unanswered.
    while connection.recv(4096):
        pass


def main():
    path, ready = sys.argv[1], sys.argv[2]
    answers = "--handshake" in sys.argv[3:]
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen(64)
    open(ready, "w").close()
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)
        if answers:
            threading.Thread(target=handshake, args=(connection,), daemon=True).start()


if __name__ == "__main__":
    main()
