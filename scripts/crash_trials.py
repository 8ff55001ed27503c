#!/usr/bin/env python3
"""Crash trials: a scripted session earns medals and is killed with SIGKILL at a random
moment, again and again on one data folder. After every kill:
  - every save file must be readable (velmora-save check),
  - the medals must not be fewer than any value the game reported as saved (its
    "SaveStore: saved ud/mny.es3 ..." lines, logged once the file is on disk),
  - the next start must succeed and find no damaged file.

    scripts/crash_trials.py [--trials 300] [--bin-dir build/bin] [--seed N] [--keep DIR]

Prints the trials and failures and exits 1 when any trial failed.
"""
import argparse
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SAVED_MEDAL = re.compile(r'^SaveStore: saved ud/mny\.es3 (\{.*\})$', re.M)
GIFTS = 200  # debug gifts of 5000 medals the session asks for, one every 5 frames


def session_script(path):
    lines = ["0 wait Btn_Start_Continue", "30 tap 1026 460",  # the title's Start
             "31 wait Btn_Pause", "60 tap 97 97",             # open the pause screen
             "61 wait Btn_Debug_Medals"]
    lines += ["%d tap 867 605" % (70 + i * 5) for i in range(GIFTS)]  # the staff's +5000 button
    lines.append("%d quit" % (70 + GIFTS * 5 + 30))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def run(cmd, env, timeout=120):
    return subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          timeout=timeout)


def saved_medal(bin_dir, data_dir, env):
    dump = run([os.path.join(bin_dir, "velmora-save"), "--data-dir", data_dir, "dump", "ud/mny.es3"], env)
    if dump.returncode != 0:
        return None
    return json.loads(dump.stdout)["medal"]["value"]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--trials", type=int, default=300)
    ap.add_argument("--bin-dir", default=os.path.join(os.path.dirname(__file__), "..", "build", "bin"))
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--keep", help="data folder to use and keep (default: a temporary one)")
    args = ap.parse_args()
    bin_dir = os.path.abspath(args.bin_dir)
    seed = args.seed if args.seed is not None else int(time.time())
    rng = random.Random(seed)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", LANG="C.UTF-8")

    work = args.keep or tempfile.mkdtemp(prefix="velmora-crash-trials-")
    data = os.path.join(work, "data")
    os.makedirs(data, exist_ok=True)
    script = os.path.join(work, "session.input")
    session_script(script)
    game = os.path.join(bin_dir, "velmora")

    # A first start that answers the driving-controls question (autostart takes the mode it
    # offers), so every session meets the school at once, whichever trial was cut short.
    first = run([game, "--headless", "--autostart", "--frames", "300", "--data-dir", data], env)
    if first.returncode != 0 or "Autostart: tapping Btn_ControlChoice_" not in first.stdout:
        print("crash trials: the first start did not get past the control choice:\n" + first.stdout[-2000:])
        return 1

    floor = 0  # the most medals the game has reported as saved so far
    failures = []
    kills = 0
    started = time.time()
    for trial in range(1, args.trials + 1):
        log_path = os.path.join(work, "trial.log")
        with open(log_path, "w") as log:
            child = subprocess.Popen([game, "--headless", "--debug", "--log-saves", "--frames", "100000",
                                      "--data-dir", data, "--input", script],
                                     env=env, stdout=log, stderr=subprocess.STDOUT)
            time.sleep(rng.uniform(0.05, 0.7))
            if child.poll() is None:
                child.send_signal(signal.SIGKILL)
                kills += 1
            child.wait()
        with open(log_path, errors="replace") as f:
            text = f.read()
        for match in SAVED_MEDAL.finditer(text):
            floor = max(floor, json.loads(match.group(1))["medal"]["value"])

        def fail(why):
            failures.append("trial %d: %s" % (trial, why))
            print("FAIL " + failures[-1], flush=True)

        check = run([os.path.join(bin_dir, "velmora-save"), "--data-dir", data, "check"], env)
        if check.returncode != 0:
            fail("a save file cannot be read:\n" + check.stdout)
        medal = saved_medal(bin_dir, data, env)
        if floor > 0 and (medal is None or medal < floor):
            fail("medals went back from %d (reported saved) to %s" % (floor, medal))
        start = run([game, "--headless", "--frames", "30", "--data-dir", data], env)
        if start.returncode != 0 or "is damaged" in start.stdout or "cannot read" in start.stdout:
            fail("the next start failed (exit %d):\n%s" % (start.returncode, start.stdout[-2000:]))

    seconds = time.time() - started
    print("crash trials: %d trials (%d killed mid-run), %d failures, medals reported saved up to %d, "
          "seed %d, %.1f s" % (args.trials, kills, len(failures), floor, seed, seconds))
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
