#!/usr/bin/env bash
# Every speed and memory goal of the game on one page, each figure next to its target, in one
# run of a few minutes: the drawn frame and the windowed memory (renderer_goals.sh, two cores
# of the software rasteriser), the logic frame and the save-cycle frame (bench_game_scene,
# bench_engine_walk), and the physics yardstick (bench_physics_step). With --baseline, the
# logic and save-cycle benchmarks of another build (the previous commit) run in the same
# session, alternating with this build's, so both see the same machine.
#
# Usage: scripts/speed_goals.sh [--build DIR] [--baseline DIR] [--full]
#   --build DIR     the build to measure (default: build/ beside this script's folder)
#   --baseline DIR  a build of the commit to compare with (its bin/bench_game_scene)
#   --full          every quality level, pass breakdown and 300 frames for the drawn frame
#                   (several minutes more); by default quality 3 only, 120 frames per case
# Logic benchmarks run on cores 2-14; the renderer's figures on cores 0 and 1 (its script).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../build"
baseline=""
full=0
while [[ $# -gt 0 ]]; do
    case "$1" in
        --build) build="$2"; shift 2 ;;
        --baseline) baseline="$2"; shift 2 ;;
        --full) full=1; shift ;;
        *) echo "unknown option $1 (see the usage at the top of $0)" >&2; exit 2 ;;
    esac
done
bin="$build/bin"
for b in bench_game_scene bench_engine_walk bench_physics_step bench_render_game velmora; do
    [[ -x "$bin/$b" ]] || { echo "build $b first (in $build)" >&2; exit 1; }
done
[[ -z "$baseline" || -x "$baseline/bin/bench_game_scene" ]] || { echo "no bench_game_scene in $baseline/bin" >&2; exit 1; }

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
load() { cut -d' ' -f1-3 /proc/loadavg; }
logic() { SDL_AUDIODRIVER=dummy taskset -c 2-14 "$@" --benchmark_format=json 2>/dev/null; }

echo "Speed and memory goals, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load average $(load)"
echo

# Goal 1 (and the windowed memory of goal 6): the renderer's own script, on its two cores.
if [[ $full -eq 1 ]]; then
    "$here/renderer_goals.sh" "$build" 2>&1 | tee "$out/renderer.txt"
else
    "$here/renderer_goals.sh" "$build" --levels 3 --frames 120 --no-passes 2>&1 | tee "$out/renderer.txt"
fi
load >"$out/renderer.load"
echo

# Goals 3 and 4: the headless game frame, this build and the baseline taking turns.
for round in 1 2; do
    logic "$bin/bench_game_scene" >"$out/scene.$round.json"
    load >"$out/scene.$round.load"
    if [[ -n "$baseline" ]]; then
        logic "$baseline/bin/bench_game_scene" >"$out/base.$round.json"
        load >"$out/base.$round.load"
    fi
done
logic "$bin/bench_engine_walk" >"$out/walk.json"
load >"$out/walk.load"
# Goal 5.
logic "$bin/bench_physics_step" --benchmark_filter=Ratio >"$out/physics.json"
load >"$out/physics.load"

python3 - "$out" <<'EOF'
import json, os, re, sys
out = sys.argv[1]

def read(name):
    path = os.path.join(out, name)
    return json.load(open(path)) if os.path.exists(path) else None

def loadOf(name):
    path = os.path.join(out, name + ".load")
    return open(path).read().split()[0] if os.path.exists(path) else "?"

def medians(doc):
    """name -> counters of the median aggregate (or the single run)."""
    runs = {}
    for b in (doc or {}).get("benchmarks", []):
        name = b.get("run_name", b["name"])
        if b.get("aggregate_name") in (None, "", "median"):
            runs[name] = b
    return runs

rows = []
def row(goal, what, figure, target, met, load):
    rows.append((goal, what, figure, target, "yes" if met else ("no" if met is not None else "-"), load))

# Goal 1: the drawn frame at quality 3, p99 per scene.
text = open(os.path.join(out, "renderer.txt")).read()
for scene in ("title", "walking", "driving"):
    m = re.search(r"^%s\s+3\s+([\d.]+) ms\s+([\d.]+) ms" % scene, text, re.M)
    if m:
        p99 = float(m.group(2))
        row("1", f"drawn frame, {scene}, quality 3, p99 (median {m.group(1)} ms)", f"{p99:.1f} ms",
            "<= 16.7 ms", p99 <= 16.7, loadOf("renderer"))
    else:
        row("1", f"drawn frame, {scene}, quality 3", "not measured", "<= 16.7 ms", None, loadOf("renderer"))
row("2", "adaptive quality: a behaviour of play, tested, no figure", "-", "-", None, "-")

# Goals 3 and 4.
def sceneRuns(prefix):
    merged = {}
    for rnd in (1, 2):
        for name, b in medians(read(f"{prefix}.{rnd}.json")).items():
            merged.setdefault(name, []).append(b)
    return merged

def mean(xs):
    return sum(xs) / len(xs) if xs else float("nan")

ours, base = sceneRuns("scene"), sceneRuns("base")
cases = [("walking", "BM_GameFrameWalking"), ("driving", "BM_GameFrameDriving/Car_Yellow"),
         ("driving (other bay)", "BM_GameFrameDriving/Car_Pink")]
sceneLoad = loadOf("scene.2")
for label, key in cases:
    name = next((n for n in ours if n.startswith(key)), None)
    if not name:
        row("3", f"logic frame, {label}", "not measured", "", None, sceneLoad)
        continue
    med = mean([b["frame_med_us"] for b in ours[name]])
    bname = next((n for n in base if n.startswith(key)), None)
    if bname:
        bmed = mean([b["frame_med_us"] for b in base[bname]])
        row("3", f"logic frame, {label}: this build / baseline ({bmed:.0f} us)", f"{med:.0f} us = {med / bmed:.2f}x",
            "<= 0.5x", med / bmed <= 0.5, sceneLoad)
    else:
        row("3", f"logic frame, {label} (no baseline given)", f"{med:.0f} us", "<= 0.5x the previous", None, sceneLoad)
walk = medians(read("walk.json"))
for name, b in sorted(walk.items(), key=lambda kv: kv[1].get("components", 0)):
    row("3", f"engine frame with {int(b.get('components', 0))} components (flat as they grow)",
        f"{b['real_time']:.1f} {b.get('time_unit', 'us')}", "flat", None, loadOf("walk"))

def saveCycle(runs, label):
    for case, key in cases[:2]:
        name = next((n for n in runs if n.startswith(key)), None)
        if not name:
            continue
        bs = runs[name]
        ordinary = mean([b["ordinary_med_us"] for b in bs])
        med = max(mean([b["possave_ratio_med"] for b in bs]), mean([b["clocksave_ratio_med"] for b in bs]))
        worst = max(max(b["possave_max_us"], b["clocksave_max_us"]) for b in bs) / ordinary
        # The worst of the ordinary frames says how much of a worst single is the machine.
        noise = max(b["ordinary_max_us"] for b in bs) / ordinary
        row("4", f"save-cycle frame / ordinary ({ordinary:.0f} us), {case}, {label}: median, worst single"
            f" (worst ordinary {noise:.1f}x)", f"{med:.2f}x, {worst:.2f}x", "<= 1.5x", med <= 1.5, sceneLoad)
saveCycle(ours, "this build")
if base:
    saveCycle(base, "baseline")

phys = medians(read("physics.json"))
ratio = next((b for n, b in phys.items() if "Ratio" in n), None)
if ratio:
    extra = "".join(f", {k} {ratio[k]:.2f}" for k in ("car_apart_m", "car_kmh_apart") if k in ratio)
    row("5", f"physics step, engine / bare Bullet (engine {ratio['engine_med_us']:.0f} us, bare {ratio['bare_med_us']:.0f} us{extra})",
        f"{ratio['ratio']:.2f}x", "<= 1.3x", ratio["ratio"] <= 1.3, loadOf("physics"))
else:
    row("5", "physics yardstick", "not measured", "<= 1.3x", None, loadOf("physics"))

m = re.search(r"peak RSS (\d+) KB", text)
if m:
    mb = int(m.group(1)) / 1024
    row("6", "windowed game scene, 400 frames, peak RSS", f"{mb:.0f} MB", "<= 150 MB", mb <= 150, loadOf("renderer"))
else:
    row("6", "windowed peak RSS", "not measured (needs /usr/bin/time)", "<= 150 MB", None, "-")

widths = [max(len(str(r[i])) for r in rows + [("goal", "what", "figure", "target", "met", "load")]) for i in range(6)]
print()
for r in [("goal", "what", "figure", "target", "met", "load")] + rows:
    print("  ".join(str(c).ljust(w) for c, w in zip(r, widths)).rstrip())
EOF
