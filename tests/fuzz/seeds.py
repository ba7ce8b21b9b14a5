#!/usr/bin/env python3
"""Seeds of the handler and reliability fuzz targets.

    seeds.py crafted CORPUS_ROOT
        writes the hand-made seeds: one script per inbound message and
        sequence, and the crafted datagrams of the transport tests.
    seeds.py record CORPUS_ROOT BUILD_DIR
        records real traffic: starts the server with the bench plugin,
        puts a UDP relay in front of it, runs the load tool and a test client
        session (orvx-seedclient) through the relay, and turns what each
        client sent into seeds (its datagrams as they reached the server, and
        the messages in them as handler scripts).

CORPUS_ROOT is tests/fuzz/corpus; files are named after their content's
digest, as libFuzzer names the units it keeps.
"""
import hashlib
import os
import select
import socket
import struct
import subprocess
import sys
import tempfile
import time

SLOT_COUNT = 8
TICK = 0
RESTORE = 0xFFFF
JOIN_CONSTANT = 0x3C1F8E2D
VERSION = 66215

# ---- handler scripts ---------------------------------------------------------


def record(slot, state, msg_id, payload=b""):
    return struct.pack(">BBHH", slot, state, msg_id, len(payload)) + payload


def tick(ms=5):
    return record(0, 0, TICK, struct.pack(">H", ms))


class Bits:
    """Most significant bit first, like RakNet's BitStream."""

    def __init__(self):
        self.bits = []

    def byte_values(self, data):
        for b in data:
            for i in range(7, -1, -1):
                self.bits.append((b >> i) & 1)
        return self

    def bit(self, value):
        self.bits.append(1 if value else 0)
        return self

    def data(self):
        bits = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))


def join_request(name, v1=b"unique-one", v2=b"unique-two", password=b""):
    b = Bits().byte_values(struct.pack(">II", JOIN_CONSTANT, VERSION))
    b.byte_values(bytes([len(name)]) + name + bytes([len(password)]) + password)
    b.bit(1).byte_values(bytes([len(v1)]) + v1).bit(1).byte_values(bytes([len(v2)]) + v2)
    return b.data()


def onfoot(x=100.0, y=100.0, z=10.0, health=100, armour=0, weapon=0, surf=0, keys=0):
    # The record in memory order, then reversed as it travels.
    rec = struct.pack("<fff f fff HHH BBBBBB", x, y, z, 0.0, 0.0, 0.0, 0.0, keys, surf, 0, health, armour, 0, 0,
                      weapon, 0)
    return rec[::-1]


def aim():
    return struct.pack("<ffffff", 1.0, 2.0, 3.0, 0.0, 1.0, 0.0)[::-1]


def driver(vehicle=1):
    return struct.pack("<HHHBBB", 0, vehicle, 0, 100, 0, 0)[::-1]


def vehicle_sync(x=100.0, y=100.0, z=10.0):
    rec = struct.pack("<fff fff ffff I f B ff h", x, y, z, 0, 0, 0, 0, 0, 0, 1, 0, 1000.0, 0, 0, 0, 0)
    return rec[::-1]


def passenger(vehicle=1, seat=1):
    return struct.pack("<HBBB", vehicle, 100, 0, seat)[::-1]


def vec(x, y, z):
    return struct.pack(">fff", z, y, x)


def handler_seeds():
    seeds = {}
    seq = struct.pack(">I", 0)
    seeds["onfoot"] = record(0, 0, 147, seq + onfoot()) + tick()
    seeds["onfoot-moving"] = b"".join(record(0, 0, 147, seq + onfoot(100 + i * 30, 100)) + tick(100) for i in range(8))
    seeds["onfoot-surf"] = record(1, 0, 147, seq + onfoot(surf=1005)) + tick()
    seeds["onfoot-cheat"] = record(2, 0, 147, seq + onfoot(health=250, armour=200, weapon=38)) + tick(3100) + tick()
    seeds["aim"] = record(0, 0, 148, seq + onfoot() + aim()) + tick()
    seeds["driver"] = record(1, 0, 149, seq + driver() + vehicle_sync()) + tick()
    seeds["passenger"] = record(1, 0, 150, seq + passenger()) + tick()
    seeds["unoccupied"] = record(0, 0, 151, struct.pack(">HH", 1, 0) + vehicle_sync())
    seeds["join-new"] = record(5, 0, 152, join_request(b"Echo")) + record(5, 0, 164, b"\x01") + record(
        5, 0, 165) + record(5, 0, 166) + record(5, 0, 147, seq + onfoot(105, 100)) + tick()
    seeds["join-twice"] = record(5, 0, 152, join_request(b"Echo")) + record(5, 0, 152, join_request(b"Echo"))
    seeds["join-name-taken"] = record(6, 0, 152, join_request(b"alpha"))
    seeds["join-no-id"] = record(6, 0, 152, join_request(b"Foxtrot", v2=b""))
    seeds["join-then-lost"] = record(5, 3, 152, join_request(b"Echo")) + tick()
    seeds["join-connected-only"] = record(4, 0, 152, join_request(b"Golf")) + record(4, 0, 165) + record(4, 0, 166)
    seeds["join-timeout"] = tick(3000) + tick() + record(4, 0, 152, join_request(b"Golf"))
    seeds["quit"] = record(1, 0, 153, b"\x03") + tick()
    seeds["client-data"] = record(0, 0, 154, struct.pack(">H", 12) + b"hello plugin")
    seeds["flags"] = record(0, 0, 155) + record(0, 0, 156)
    seeds["player-list"] = record(0, 0, 157)
    seeds["admin"] = (record(0, 0, 158, struct.pack(">I", 10) + b"fuzz-admin") + record(0, 0, 159, b"\x02") +
                      record(0, 0, 160, b"\x01") + record(0, 0, 159, b"\x09"))
    seeds["admin-wrong"] = b"".join(record(0, 0, 158, struct.pack(">I", 3) + b"bad") for _ in range(6))
    seeds["chat"] = record(0, 0, 161, struct.pack(">H", 5) + b"hello") + record(0, 0, 161, struct.pack(">H", 600) +
                                                                               b"x" * 600)
    seeds["private"] = record(0, 0, 162, b"\x01" + struct.pack(">H", 2) + b"hi") + record(
        0, 0, 162, b"\x63" + struct.pack(">H", 2) + b"hi")
    for command in [b"/kick", b"/kickid 1", b"/world 2", b"/pos 5000 -5000 nan", b"/spawn", b"/class", b"/health 5",
                    b"/weapon 26 300", b"/world 0"]:
        name = "command-" + command.decode().split()[0][1:] + ("-" + command.decode().split()[1]
                                                              if b" " in command else "")
        seeds[name] = record(1, 0, 163, struct.pack(">H", len(command)) + command) + tick()
    seeds["class"] = record(0, 0, 164, b"\x01") + record(0, 0, 164, b"\xff") + record(0, 0, 164, b"\x07")
    seeds["respawn"] = record(0, 0, 167, b"\x19\x01\x06") + record(0, 0, 164, b"\x01") + record(0, 0, 165) + record(
        0, 0, 166) + tick()
    seeds["death"] = record(2, 0, 167, b"\x19\x01\x06") + tick()
    seeds["relays"] = record(0, 0, 168, b"\x01\x02") + record(0, 0, 169, b"\x00\x00\x00\x05\x01\x02") + record(
        0, 0, 172, b"\x01\x02\x03")
    seeds["vehicle-entry"] = record(0, 0, 170, struct.pack(">HBBB", 1, 0, 0, 0)) + record(0, 0, 171) + tick()
    seeds["shot"] = record(0, 0, 173, b"\x16" + vec(100, 100, 10) + vec(110, 105, 10))
    seeds["projectile"] = (record(0, 0, 174, b"\x10" + vec(100, 100, 10) + vec(0, 1, 0) + struct.pack(">ffff", 1, 0, 0, 0)) +
                           record(0, 0, 175, struct.pack(">H", 0) + vec(105, 100, 10) + struct.pack(">H", 0)))
    seeds["weapon-removed"] = record(0, 0, 176, b"\x16")
    seeds["pickup"] = record(0, 0, 177, struct.pack(">I", 0x805))
    # The baseline pickups: Alpha takes his twice (the second under the key of
    # its refresh, while it is hidden) and again once it is back; Delta and
    # Charlie take theirs, Bravo claims one he is too far from.
    seeds["pickup-claims"] = (record(0, 0, 177, struct.pack(">I", 0x800)) + record(0, 0, 177, struct.pack(">I", 0x1000)) +
                              tick(3100) + record(0, 0, 177, struct.pack(">I", 0x1000)) +
                              record(3, 0, 177, struct.pack(">I", 0x801)) + record(2, 0, 177, struct.pack(">I", 0x802)) +
                              record(1, 0, 177, struct.pack(">I", 0x801)) + tick())
    seeds["vehicle-reports"] = (record(0, 0, 178, struct.pack(">HIB", 1, 0, 0)) + record(0, 0, 179, struct.pack(">HB", 1, 7)) +
                                record(0, 0, 180, struct.pack(">HB", 1, 3)))
    seeds["object-reports"] = record(0, 0, 181, struct.pack(">HB", 0, 22)) + record(0, 0, 182, struct.pack(">H", 0))
    # Shot with weapon 24 the object goes inside its event; other shots and
    # touches set it moving and turning, and ticks run the motions out.
    seeds["object-shot-deletes"] = record(0, 0, 181, struct.pack(">HB", 0, 24)) + tick() + record(
        1, 0, 181, struct.pack(">HB", 0, 24)) + tick()
    seeds["object-motion"] = (record(0, 0, 181, struct.pack(">HB", 0, 5)) + record(1, 0, 182, struct.pack(">H", 0)) +
                              tick(200) + record(0, 0, 181, struct.pack(">HB", 0, 3)) + tick(301) + tick(301) +
                              record(3, 0, 182, struct.pack(">H", 3)) + tick(500) + tick(1000))
    seeds["object-reports-unseen"] = (record(2, 0, 181, struct.pack(">HB", 0, 24)) + record(3, 0, 181, struct.pack(
        ">HB", 1, 24)) + record(0, 0, 182, struct.pack(">H", 2)) + record(4, 0, 181, struct.pack(">HB", 0, 24)) +
                                      record(0, 0, 181, struct.pack(">HB", 2999, 24)) + record(0, 0, 181, b"\x00"))
    seeds["keybind"] = record(0, 0, 183, b"\x00\x01") + record(0, 0, 183, b"\x00\x00") + record(1, 0, 183, b"\x01\x01")
    digest = hashlib.sha1(b"hello\n").digest()
    seeds["file-request"] = record(0, 0, 184, b"\x01" + struct.pack(">H", 7) + digest) + record(
        4, 0, 184, b"\x00\x00\x01")
    seeds["client-double"] = record(0, 0, 185, struct.pack(">d", 2.5)) + record(4, 0, 185, struct.pack(">d", 1.0))
    seeds["checkpoint-sphere"] = record(0, 0, 186, b"\x00\x00\x80") + record(0, 0, 187, b"\x00\x00\x00")
    # The baseline zones: Alpha reports his own checkpoint and the shared one,
    # Bravo reports Alpha's (which he does not see), Delta his sphere; then
    # Alpha leaves, and Bravo reports the shared one again.
    seeds["zone-reports"] = (record(0, 0, 186, b"\x00\x00\x80") + record(0, 0, 186, b"\x00\x01\x80") +
                             record(0, 0, 186, b"\x00\x01\x00") + record(1, 0, 186, b"\x00\x00\x00") +
                             record(3, 0, 187, b"\x00\x00\x80") + record(0, 0, 153, b"\x01") + tick() +
                             record(1, 0, 186, b"\x00\x01\x80") + tick())
    seeds["internal-from-wire"] = record(0, 0, 145) + record(0, 0, 146) + record(0, 0, 256) + record(0, 0, 257)
    seeds["timestamped"] = record(0, 4, 147, seq + onfoot()) + record(0, 5, 161, struct.pack(">H", 2) + b"ts")
    seeds["unknown-sender"] = record(3, 1, 147, seq + onfoot()) + record(3, 1, 152, join_request(b"Hotel"))
    seeds["disconnect"] = record(2, 2, 161, struct.pack(">H", 3) + b"bye") + tick()
    seeds["restore"] = record(0, 0, 153, b"\x01") + record(0, 0, RESTORE) + record(0, 0, 157)
    return seeds


# ---- datagrams -----------------------------------------------------------------

UNRELIABLE, UNRELIABLE_SEQUENCED, RELIABLE, RELIABLE_ORDERED, RELIABLE_SEQUENCED = 0, 1, 2, 3, 4


def u24(n):
    return struct.pack("<I", n)[:3]


def message(reliability, data, reliable_number=0, sequencing=0, ordering=0, channel=0, split=None, bit_length=None):
    out = bytes([(reliability << 5) | (0x10 if split else 0)])
    out += struct.pack(">H", bit_length if bit_length is not None else len(data) * 8)
    if reliability in (RELIABLE, RELIABLE_ORDERED, RELIABLE_SEQUENCED, 5, 6, 7):
        out += u24(reliable_number)
    if reliability in (UNRELIABLE_SEQUENCED, RELIABLE_SEQUENCED):
        out += u24(sequencing)
    if reliability in (UNRELIABLE_SEQUENCED, RELIABLE_SEQUENCED, RELIABLE_ORDERED, 7):
        out += u24(ordering) + bytes([channel])
    if split:
        count, split_id, index = split
        out += struct.pack(">IHI", count, split_id, index)
    return out + data


def datagram(number, *messages):
    return bytes([0x80]) + u24(number) + b"".join(messages)


def ranges(header, pairs):
    out = bytes([header]) + struct.pack(">H", len(pairs))
    for lo, hi in pairs:
        out += (b"\x01" + u24(lo)) if lo == hi else (b"\x00" + u24(lo) + u24(hi))
    return out


def op_datagram(data):
    return b"\x00" + struct.pack(">H", len(data)) + data


def op_time(ms):
    return b"\x01" + struct.pack(">H", ms)


def op_send(reliability, channel, length):
    return b"\x02" + bytes([reliability, channel]) + struct.pack(">H", length)


def op_repeat(shift):
    return b"\x03" + bytes([shift])


def reliability_seeds():
    seeds = {}
    onfoot_message = bytes([147]) + struct.pack(">I", 0) + onfoot()
    seeds["unreliable-sync"] = b"".join(op_datagram(datagram(i, message(UNRELIABLE, onfoot_message))) + op_time(33)
                                        for i in range(4))
    seeds["reliable-ordered"] = b"".join(
        op_datagram(datagram(i, message(RELIABLE_ORDERED, bytes([161, 0, 2]) + b"hi", i, 0, i))) for i in range(3)) + op_time(20)
    seeds["ordered-gap"] = op_datagram(datagram(0, message(RELIABLE_ORDERED, b"\xa1\x00\x01a", 1, 0, 1))) + op_datagram(
        datagram(1, message(RELIABLE_ORDERED, b"\xa1\x00\x01b", 0, 0, 0))) + op_time(50)
    seeds["split"] = b"".join(
        op_datagram(datagram(i, message(RELIABLE_ORDERED, bytes([154]) * 600, i, 0, 0, split=(3, 7, i)))) for i in range(3))
    # The crafted datagrams of the transport tests.
    seeds["ack-wide-ranges"] = op_send(RELIABLE, 0, 100) + op_time(10) + op_datagram(
        ranges(0xC0, [(0, 0xFFFFFE)] * 200)) + op_time(10)
    seeds["nak-wide-ranges"] = op_send(RELIABLE_ORDERED, 0, 100) + op_time(10) + op_datagram(
        ranges(0xA0, [(0, 0xFFFFFE)] * 200)) + op_time(10)
    seeds["ack-own-sends"] = op_send(RELIABLE, 0, 1500) + op_send(RELIABLE_ORDERED, 1, 30) + op_time(10) + op_datagram(
        ranges(0xC0, [(0, 3)])) + op_datagram(ranges(0xA0, [(1, 1)])) + op_time(1000)
    seeds["split-count-max"] = op_datagram(
        bytes([0x80, 0, 0, 0, 0x10, 0x00, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0, 0, 0, 0, 0x01]))
    sequenced_ahead = datagram(1, *[message(UNRELIABLE_SEQUENCED, b"\x93\x00", 0, i, 5 + i, 0) for i in range(127)])
    seeds["sequenced-ahead-flood"] = op_datagram(sequenced_ahead) + op_repeat(8) + op_repeat(8) + op_repeat(8) + op_repeat(8)
    ordered_ahead = datagram(2, *[message(RELIABLE_ORDERED, b"\xa1\x00\x00", 10 + i, 0, 100 + i, 3) for i in range(100)])
    seeds["ordered-ahead-flood"] = op_datagram(ordered_ahead) + op_repeat(8)
    seeds["internal-ids"] = op_datagram(datagram(0, message(RELIABLE, b"\x11", 0), message(RELIABLE, b"\x13", 1)))
    seeds["timeout"] = op_send(RELIABLE, 0, 10) + b"".join(op_time(2000) for _ in range(8))
    return seeds


# ---- recording real traffic ----------------------------------------------------


def decode_messages(datagrams):
    """The messages a client's data datagrams carry, split ones joined."""
    out = []
    splits = {}
    for d in datagrams:
        if len(d) < 4 or not d[0] & 0x80 or d[0] & 0x60:
            continue
        pos = 4
        while len(d) - pos >= 3:
            flags = d[pos]
            reliability = flags >> 5
            bits = struct.unpack(">H", d[pos + 1:pos + 3])[0]
            pos += 3
            if reliability in (2, 3, 4, 5, 6, 7):
                pos += 3
            if reliability in (1, 4):
                pos += 3
            if reliability in (1, 3, 4, 7):
                pos += 4
            split = None
            if flags & 0x10:
                split = struct.unpack(">IHI", d[pos:pos + 10])
                pos += 10
            size = (bits + 7) // 8
            data = d[pos:pos + size]
            pos += size
            if split:
                count, split_id, index = split
                parts = splits.setdefault(split_id, {})
                parts[index] = data
                if len(parts) == count:
                    out.append(b"".join(parts[i] for i in range(count)))
                    del splits[split_id]
            else:
                out.append(data)
    return out


def message_to_record(slot, data):
    """A message as RakNet hands it up, as one script record."""
    state = 0
    if data and data[0] == 27 and len(data) >= 10:
        state, data = 4, data[9:]
    if not data or data[0] < 27:
        return b""
    msg_id, payload = data[0], data[1:]
    if 134 <= msg_id <= 144 and payload:
        msg_id, payload = ((msg_id - 133) << 8) + payload[0], payload[1:]
    return record(slot, state, msg_id, payload)


def relay(listen, target, seconds, stop_when):
    """Forwards datagrams both ways, one upstream socket per client; returns
    each client's datagrams in order."""
    clients = {}
    upstream = {}
    deadline = time.time() + seconds
    while time.time() < deadline and not stop_when():
        sockets = [listen] + list(upstream)
        ready, _, _ = select.select(sockets, [], [], 0.05)
        for s in ready:
            data, address = s.recvfrom(65536)
            if s is listen:
                if address not in clients:
                    up = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                    up.bind(("127.0.0.1", 0))
                    clients[address] = (up, [])
                    upstream[up] = address
                up, log = clients[address]
                log.append(data)
                up.sendto(data, target)
            else:
                listen.sendto(data, upstream[s])
    return [log for _, log in clients.values()]


def free_port():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def record_traffic(build_dir):
    build_dir = os.path.abspath(build_dir)
    run = tempfile.mkdtemp(prefix="orvx-seeds-")
    os.makedirs(os.path.join(run, "plugins"))
    os.symlink(os.path.join(build_dir, "testplugins", "benchmode.so"), os.path.join(run, "plugins", "benchmode.so"))
    server_port = free_port()
    with open(os.path.join(run, "server.cfg"), "w") as cfg:
        cfg.write("port %d\nmaxplayers 8\nplugins benchmode\n" % server_port)
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
    server = subprocess.Popen([os.path.join(build_dir, "orvx-server"), "-allow-server-runas-root"], cwd=run,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    time.sleep(1.5)
    listen = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    listen.bind(("127.0.0.1", 0))
    relay_port = listen.getsockname()[1]
    # The load tool's clients (joined through the test client, then sync),
    # then one test client session of every kind of message.
    sessions = [
        [os.path.join(build_dir, "orvx-loadgen"), "--target", "server", "--port", str(relay_port), "--pid",
         str(server.pid), "--clients", "3", "--rate", "20", "--duration", "2", "--warmup", "5", "--stage-wait",
         "none"],
        [os.path.join(build_dir, "orvx-seedclient"), str(relay_port)],
    ]
    logs = []
    try:
        for command in sessions:
            client = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
            try:
                logs += relay(listen, ("127.0.0.1", server_port), 40, lambda: client.poll() is not None)
            finally:
                client.kill()
                client.wait()
    finally:
        server.send_signal(2)
        server.wait(10)
    return logs


def write(directory, seeds):
    os.makedirs(directory, exist_ok=True)
    for data in seeds:
        with open(os.path.join(directory, hashlib.sha1(data).hexdigest()), "wb") as f:
            f.write(data)


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "crafted":
        root = sys.argv[2]
        write(os.path.join(root, "fuzz_handlers"), handler_seeds().values())
        write(os.path.join(root, "fuzz_reliability"), reliability_seeds().values())
    elif len(sys.argv) >= 4 and sys.argv[1] == "record":
        root, build_dir = sys.argv[2], sys.argv[3]
        logs = record_traffic(build_dir)
        handler, datagrams = [], []
        for slot, log in enumerate(logs):
            connected = [d for d in log if d and d[0] & 0x80]
            # A session as scripts of at most 64 messages, from a free slot.
            records = [message_to_record(5 + slot % 3, m) for m in decode_messages(connected)]
            records = [r for r in records if r]
            for i in range(0, len(records), 64):
                handler.append(b"".join(records[i:i + 64]) + tick())
            for i in range(0, len(connected), 32):
                datagrams.append(b"".join(op_datagram(d) + op_time(10) for d in connected[i:i + 32]))
        write(os.path.join(root, "fuzz_handlers"), handler)
        write(os.path.join(root, "fuzz_reliability"), datagrams)
        print("recorded %d clients: %d handler scripts, %d datagram runs" % (len(logs), len(handler), len(datagrams)))
    else:
        print(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main()
