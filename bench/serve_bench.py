#!/usr/bin/env python3
"""Sessions on one machine: velmoran serve with CALLERS callers on loopback,
each a bare TCP client that answers the line's questions (Shift-JIS, the
line speed given) and keeps asking for batches, so that every line paces a
screen all the time. Measured over a window once all are playing: the
proportional set size (PSS, /proc/PID/smaps_rollup) of each call's line
and program, and the processor time (utime + stime, /proc/PID/stat) they
take, per session; xinetd's own apart, as it is paid once.

    bench/serve_bench.py BUILD_DIR [--callers 200] [--baud 2400] [--seconds 30]

A benchmark, not a test: it prints figures and fails only when the line
cannot be reached.
"""
import argparse
import asyncio
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

QUESTION = b"Character set: 1 Shift-JIS, 2 UTF-8? "
SPEED = b"bps, or Enter for none? "
PROMPT = b"--> "
TICKS = os.sysconf("SC_CLK_TCK")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def children(pid):
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == pid:
            found.append(int(name))
    return found


def cpu_seconds(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return 0.0
    return (int(fields[11]) + int(fields[12])) / TICKS


def pss_kb(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


async def caller(port, baud, stop, received, playing, state, index):
    # Not all at once: a burst of connections beyond the listening
    # socket's backlog would be dropped and retried by TCP, seconds later.
    await asyncio.sleep(index * 0.02)
    state[index] = "connecting"
    reader, writer = await asyncio.open_connection("127.0.0.1", port)
    state[index] = "connected"
    buffer = b""

    async def until(text):
        nonlocal buffer
        while text not in buffer:
            chunk = await reader.read(4096)
            if not chunk:
                raise ConnectionError("the line hung up")
            received[0] += len(chunk)
            buffer += chunk
        buffer = buffer[buffer.index(text) + len(text):]

    await until(QUESTION)
    writer.write(b"1\r\n")
    state[index] = "asked the speed"
    await until(SPEED)
    writer.write(f"{baud}\r\n".encode())
    state[index] = "awaiting the prompt"
    await until(PROMPT)
    state[index] = "playing"
    playing[0] += 1
    while not stop.is_set():
        writer.write(b"\r\n")
        await until(PROMPT)
    writer.close()


async def run(args, serve):
    port = args.port
    stop = asyncio.Event()
    received, playing = [0], [0]
    state = ["waiting"] * args.callers
    tasks = [asyncio.create_task(caller(port, args.baud, stop, received, playing, state, i))
             for i in range(args.callers)]
    began = time.monotonic()
    while playing[0] < args.callers:
        if any(t.done() and t.exception() for t in tasks):
            raise next(t.exception() for t in tasks if t.done() and t.exception())
        if time.monotonic() - began > 120:
            stuck = {s: state.count(s) for s in set(state) if s != "playing"}
            raise TimeoutError(f"only {playing[0]} of {args.callers} callers playing after 120 s: {stuck}")
        await asyncio.sleep(0.2)
    settled = time.monotonic() - began
    engine = children(serve.pid)
    engine = [p for p in engine if os.readlink(f"/proc/{p}/exe").endswith("xinetd")][0]
    lines = children(engine)
    programs = [c for line in lines for c in children(line)]
    calls = lines + programs
    cpu0 = {p: cpu_seconds(p) for p in calls + [engine]}
    bytes0, t0 = received[0], time.monotonic()
    await asyncio.sleep(args.seconds)
    cpu1 = {p: cpu_seconds(p) for p in calls + [engine]}
    bytes1, t1 = received[0], time.monotonic()
    line_pss = [pss_kb(p) for p in lines]
    program_pss = [pss_kb(p) for p in programs]
    engine_pss = pss_kb(engine)
    stop.set()
    for t in tasks:
        t.cancel()
    await asyncio.gather(*tasks, return_exceptions=True)

    window = t1 - t0
    n = len(lines)
    calls_cpu = sum(cpu1[p] - cpu0[p] for p in calls)
    line_cpu = sum(cpu1[p] - cpu0[p] for p in lines)
    mean = lambda xs: sum(xs) / len(xs) if xs else 0
    print(f"callers playing: {n} lines, {len(programs)} programs (all playing after {settled:.1f} s)")
    print(f"line speed {args.baud} bps; window {window:.1f} s; received {(bytes1 - bytes0) / window / n:.0f} bytes/s a caller "
          f"(the line's pace allows {args.baud / 10:.0f})")
    print(f"PSS a session: {mean(line_pss) + mean(program_pss):.0f} kB "
          f"(line {mean(line_pss):.0f} kB, program {mean(program_pss):.0f} kB; "
          f"largest line {max(line_pss)} kB, program {max(program_pss)} kB)")
    print(f"xinetd, once: PSS {engine_pss} kB, CPU {100 * (cpu1[engine] - cpu0[engine]) / window:.2f}% of a core")
    print(f"CPU a session: {100 * calls_cpu / window / n:.3f}% of a core "
          f"(line {100 * line_cpu / window / n:.3f}%, program {100 * (calls_cpu - line_cpu) / window / n:.3f}%); "
          f"all {n}: {100 * calls_cpu / window:.1f}% of a core")
    per_session_mb = (mean(line_pss) + mean(program_pss)) / 1024
    print(f"10000 sessions at this rate: {per_session_mb * 10000 / 1024:.1f} GB PSS, "
          f"{calls_cpu / window / n * 10000:.1f} cores")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("--callers", type=int, default=200)
    parser.add_argument("--baud", type=int, default=2400)
    parser.add_argument("--seconds", type=float, default=30)
    args = parser.parse_args()
    args.port = free_port()
    launcher = os.path.join(args.build, "launcher", "velmoran")
    with tempfile.TemporaryDirectory() as tmp:
        os.chmod(tmp, 0o711)  # run as root, the calls are nobody's
        serve = subprocess.Popen(
            [launcher, "serve", "--listen", f"127.0.0.1:{args.port}", "--max-sessions", str(args.callers + 10),
             "--per-source", str(args.callers + 10), "--seed", "7", "--idle", "600"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=dict(os.environ, TMPDIR=tmp))
        try:
            if b"the line is open" not in serve.stdout.readline():
                sys.exit("serve_bench: the line did not open")
            asyncio.run(run(args, serve))
        finally:
            serve.send_signal(signal.SIGTERM)
            serve.wait(timeout=60)


if __name__ == "__main__":
    main()
