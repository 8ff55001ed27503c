#!/usr/bin/env python3
"""Disk-full trial: the game plays on a small tmpfs that is filled to the last byte while it
earns medals, then freed while it still runs. Nothing may be lost: the writes that failed
stay pending and land once there is room, so after the run the saved medals are exactly
the ones the game paid, every save file is readable and the next start succeeds.

    scripts/disk_full_trial.py [--bin-dir build/bin]

Needs root (to mount the tmpfs); otherwise it says so and exits 77 (skipped).
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import signal
import tempfile
import time

GIFTS = 120  # debug gifts of 5000 medals, one every 5 frames, then idle until the trial stops the game
SKIPPED = 77


def script_text():
    lines = ["0 wait Btn_Start_Continue", "30 tap 1026 460", "31 wait Btn_Pause", "60 tap 97 97",
             "61 wait Btn_Debug_Medals"]
    lines += ["%d tap 867 605" % (70 + i * 5) for i in range(GIFTS)]
    # A second look at the gift button marks in the log that the gifts are over.
    lines.append("%d wait Btn_Debug_Medals" % (70 + GIFTS * 5 + 5))
    # No quit: after the last gift the game idles until the trial stops it. The disk is freed in
    # that stretch, when nothing new is saved any more, so only a retry of the failed writes can
    # bring the medals to disk.
    return "\n".join(lines) + "\n"


def wait_for_log(log_path, child, seen, timeout_s=90):
    """Waits until seen(log text) holds; False when the game ended or the time ran out first."""
    deadline = time.time() + timeout_s
    while time.time() < deadline and child.poll() is None:
        with open(log_path, errors="replace") as f:
            if seen(f.read()):
                return True
        time.sleep(0.02)
    return False


def fill(folder):
    """Writes until the filesystem refuses; returns the filler's path."""
    path = os.path.join(folder, "filler.bin")
    with open(path, "wb", buffering=0) as f:
        block = b"\0" * 65536
        try:
            while True:
                f.write(block)
        except OSError:
            pass
        try:
            while True:
                f.write(b"\0")
        except OSError:
            pass
    return path


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin-dir", default=os.path.join(os.path.dirname(__file__), "..", "build", "bin"))
    args = ap.parse_args()
    bin_dir = os.path.abspath(args.bin_dir)
    if os.geteuid() != 0:
        print("disk-full trial skipped: mounting a small tmpfs needs root")
        return SKIPPED
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", LANG="C.UTF-8")
    work = tempfile.mkdtemp(prefix="velmora-disk-full-")
    mount = os.path.join(work, "disk")
    os.makedirs(mount)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4m", "tmpfs", mount]).returncode != 0:
        print("disk-full trial skipped: this machine does not let root mount a tmpfs")
        shutil.rmtree(work, ignore_errors=True)
        return SKIPPED
    failures = []
    try:
        data = os.path.join(mount, "data")
        script = os.path.join(work, "session.input")
        with open(script, "w") as f:
            f.write(script_text())
        game = [os.path.join(bin_dir, "velmora"), "--headless", "--debug", "--data-dir", data]
        save = [os.path.join(bin_dir, "velmora-save"), "--data-dir", data]

        # A first start with room (autostart also takes the driving controls it is offered): the
        # medals the second run starts from.
        subprocess.run(game + ["--autostart", "--frames", "300"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT,
                       check=True)
        before = json.loads(subprocess.run(save + ["dump", "ud/mny.es3"], env=env, stdout=subprocess.PIPE,
                                           text=True, check=True).stdout)["medal"]["value"]

        filler = fill(mount)
        log_path = os.path.join(work, "run.log")
        with open(log_path, "w") as log:
            child = subprocess.Popen(game + ["--frames", "100000000", "--input", script], env=env, stdout=log,
                                     stderr=subprocess.STDOUT)
            # Play on the full disk until every gift is paid (and its save has failed), then make
            # room, wait for the retry to land and stop the game as a player closing it would.
            # Each wait follows the game's own log, so a slow or loaded machine only takes longer.
            gifts_over = wait_for_log(log_path, child, lambda t: t.count("Btn_Debug_Medals shown") >= 2 and
                                      "could not write ud/mny.es3" in t)
            os.remove(filler)
            if gifts_over:
                wait_for_log(log_path, child, lambda t: "ud/mny.es3 written again" in t)
            if child.poll() is None:
                child.send_signal(signal.SIGTERM)
            code = child.wait(timeout=120)
        with open(log_path, errors="replace") as f:
            text = f.read()

        if code != 0:
            failures.append("the run on the full disk ended with exit %d" % code)
        if "could not write ud/mny.es3" not in text:
            failures.append("no write failed: the disk was not full while the game saved")
        if "ud/mny.es3 written again" not in text:
            failures.append("the pending medals never landed")
        check = subprocess.run(save + ["check"], env=env, stdout=subprocess.PIPE, text=True)
        if check.returncode != 0:
            failures.append("a save file cannot be read:\n" + check.stdout)
        after = json.loads(subprocess.run(save + ["dump", "ud/mny.es3"], env=env, stdout=subprocess.PIPE,
                                          text=True).stdout or "{}").get("medal", {}).get("value")
        if after != before + GIFTS * 5000:
            failures.append("medals lost: %s started, %d paid, %s saved" % (before, GIFTS * 5000, after))
        start = subprocess.run(game + ["--frames", "30"], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               text=True)
        if start.returncode != 0 or "is damaged" in start.stdout:
            failures.append("the next start failed:\n" + start.stdout[-2000:])
        print("disk-full trial: %d medals before, %s after %d gifts paid on a full disk; %s" %
              (before, after, GIFTS, "ok" if not failures else "FAILED"))
        for f in failures:
            print("FAIL " + f)
        if failures or os.environ.get("VELMORA_TRIAL_VERBOSE"):
            print(text[-3000:])
    finally:
        subprocess.run(["umount", mount])
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
