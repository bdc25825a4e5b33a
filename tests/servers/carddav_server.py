#!/usr/bin/python3
"""Radicale, the CardDAV and CalDAV server, for the address-book sync tests.

Serves the given storage folder on 127.0.0.1 with a free port, users from a plain htpasswd file
("user:password" lines), each user's collections below "/<user>/". With --cert and --key it
speaks HTTPS. Every request is appended to the record file as "<method> <path>", so a test can
count what a sync asked for.
"""
import argparse
import select
import socket
import ssl

from radicale import config
from radicale.app import Application
from radicale.server import ParallelHTTPServer, ParallelHTTPSServer, RequestHandler

from common import announce_port, append_line


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument("--port-file", required=True)
    p.add_argument("--storage", required=True)
    p.add_argument("--htpasswd", required=True)
    p.add_argument("--record", required=True)
    p.add_argument("--cert")
    p.add_argument("--key")
    return p.parse_args()


ARGS = parse_args()


class Recording:
    """Notes each request, then lets Radicale answer it."""

    def __init__(self, app):
        self.app = app

    def __call__(self, environ, start_response):
        append_line(ARGS.record, f"{environ['REQUEST_METHOD']} {environ.get('PATH_INFO', '')}")
        return self.app(environ, start_response)


def configuration():
    settings = {
        "server": {"hosts": "127.0.0.1:0", "ssl": "True" if ARGS.cert else "False"},
        "auth": {"type": "htpasswd", "htpasswd_filename": ARGS.htpasswd,
                 "htpasswd_encryption": "plain", "delay": "0"},
        "storage": {"filesystem_folder": ARGS.storage},
        "rights": {"type": "owner_only"},
        "logging": {"level": "warning", "mask_passwords": "True"},
        "web": {"type": "none"},
    }
    if ARGS.cert:
        settings["server"]["certificate"] = ARGS.cert
        settings["server"]["key"] = ARGS.key
    conf = config.load()
    conf.update(settings, "tagwacht test")
    conf.update({"server": {"_internal_server": "True"}}, "server", privileged=True)
    return conf


class Server(ParallelHTTPSServer if ARGS.cert else ParallelHTTPServer):
    def service_actions(self):
        # Radicale's own loop closes a request's socket pair when the request ends.
        super().service_actions()
        if self.worker_sockets:
            done, _, _ = select.select(list(self.worker_sockets), [], [], 0)
            for s in done:
                s.close()
                self.worker_sockets.discard(s)


def main():
    conf = configuration()
    server = Server(conf, socket.AF_INET, ("127.0.0.1", 0), RequestHandler)
    server.set_app(Recording(Application(conf)))
    announce_port(ARGS.port_file, server.server_address[1])
    server.serve_forever(poll_interval=0.05)


if __name__ == "__main__":
    main()
