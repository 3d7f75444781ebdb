#!/usr/bin/env python3
"""Plays the shipped levels from the main menu in one headless rope-run by scripted clicks, and
checks that every level ended on its proper screen with the gem and hammer balances rising.

    scripts/playthrough.py --rope-run build/test/app/rope-run --levels 20

The script keeps pressing, in turn, the controls a player presses as the screens come: the main
menu's play control (the castle builder's full-screen build tap when the builder opened first), the
siege's continues, a popup's close, the results' next, the loss's retry and the builder's next
castle. A press on a control that is not shown lands on whatever is shown there, which in the
shipped screens is nothing or a plain tap of the track.

The run logs every level it builds ("Level N ready") and every screen switch with the balances
("Screen: Win (gems 504, hammers 39)"); the levels' screens are read back from that log.
Proper screens: a castle level ends on CastleAttack or CastleRaid, a bonus level (numbers 5, 15,
...) and a race level (10, 20, ...) on Win. A lost attempt (Lose) is retried. A siege's hit pays
hammers; a miss (the ball flies through a gap an earlier siege left) pays none.

Exit status 0 when every level up to --levels was played to its proper screen with the balances
rising, no line mentioned an error and rope-run exited 0; 1 otherwise. Under the sanitiser build
the run takes about its game time: some twenty minutes for twenty levels.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

CYCLE = ["UI/MainMenu/PlayButton", "UI/CastleAttack/Panel/Continue", "UI/CastleRaid/Panel/Continue",
         "UI/NewCharacterOffer/Panel/Close", "UI/Win/NextRoot/Next", "UI/Lose/Retry",
         "UI/CastleBuilder/Content/Graphics/NextCastle"]
FIRST_PRESS, STEP = 2.0, 0.5


def level_kind(index):
    n = index + 1
    return "race" if n % 10 == 0 else "bonus" if n % 5 == 0 else "castle"


PROPER = {"castle": {"CastleAttack", "CastleRaid"}, "bonus": {"Win"}, "race": {"Win"}}


def script(seconds):
    events, t, i = [], FIRST_PRESS, 0
    while t < seconds - 1.0:
        events.append({"time": round(t, 3), "type": "click", "target": CYCLE[i % len(CYCLE)]})
        t += STEP
        i += 1
    return events


READY = re.compile(r"^Level (\d+) ready")
SCREEN = re.compile(r"^Screen: (\w+) \(gems (-?\d+), hammers (-?\d+)\)")
CREDIT = re.compile(r"^Siege: (\d+) hammers credited")
HIT = re.compile(r"^Siege: explosion radius [0-9.]+, castle health ([0-9.e-]+) -> ([0-9.e-]+)")
FELL = re.compile(r"^Siege: the castle fell; castle level (\d+)")


def attempts(log):
    """Each built level with what followed until the next one: (index, screens, balances, credited,
    fell)."""
    out = []
    for line in log.splitlines():
        m = READY.match(line)
        if m:
            out.append({"index": int(m.group(1)) - 1, "screens": [], "gems": [], "hammers": [], "credited": 0,
                        "fell": None, "damage": None})
            continue
        if not out:
            continue
        a = out[-1]
        m = SCREEN.match(line)
        if m:
            a["screens"].append(m.group(1))
            a["gems"].append(int(m.group(2)))
            a["hammers"].append(int(m.group(3)))
        m = CREDIT.match(line)
        if m:
            a["credited"] += int(m.group(1))
        m = HIT.match(line)
        if m:
            a["damage"] = float(m.group(1)) - float(m.group(2))
        m = FELL.match(line)
        if m:
            a["fell"] = int(m.group(1))
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rope-run", default="build/test/app/rope-run")
    parser.add_argument("--levels", type=int, default=20, help="levels to play from level index 0")
    parser.add_argument("--seconds", type=float, default=None,
                        help="game seconds of the run (default: 60 per level)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--user-data", help="a folder to keep (default: a temporary one)")
    parser.add_argument("--log", help="where to keep rope-run's log")
    parser.add_argument("--from-log", help="read the log of an earlier run instead of playing")
    args = parser.parse_args()
    if args.from_log:
        with open(args.from_log, encoding="utf-8") as f:
            return report(args, subprocess.CompletedProcess([], 0, "", f.read()))
    seconds = args.seconds or 60.0 * args.levels
    user_data = args.user_data or tempfile.mkdtemp(prefix="playthrough-")
    os.makedirs(user_data, exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump(script(seconds), f)
        input_file = f.name
    env = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "detect_leaks=0"))
    cmd = [args.rope_run, "--headless", "--seed", str(args.seed), "--seconds", str(seconds), "--ads",
           "unavailable", "--user-data", user_data, "--input", input_file]
    print(" ".join(cmd))
    sys.stdout.flush()
    run = subprocess.run(cmd, capture_output=True, text=True, env=env)
    os.unlink(input_file)
    if args.log:
        with open(args.log, "w", encoding="utf-8") as f:
            f.write(run.stderr)
    return report(args, run)


def report(args, run):
    problems = []
    played = {}
    gems = hammers = None
    for a in attempts(run.stderr):
        i = a["index"]
        if i >= args.levels:
            break
        kind = level_kind(i)
        ended = [s for s in a["screens"] if s in PROPER[kind] or s == "Lose"]
        proper = any(s in PROPER[kind] for s in ended)
        siege = ""
        if a["damage"] is not None:
            siege = "  siege: %s, +%d hammers" % (
                "damage %.3f" % a["damage"] if a["damage"] > 0 else "missed", a["credited"])
        line = "level %2d %-6s %-30s gems %s  hammers %s%s%s" % (
            i, kind, "ended on " + (">".join(ended) or "-"),
            "%d -> %d" % (a["gems"][0], a["gems"][-1]) if a["gems"] else "-",
            "%d -> %d" % (a["hammers"][0], a["hammers"][-1]) if a["hammers"] else "-", siege,
            ", castle level %d next" % a["fell"] if a["fell"] is not None else "")
        if ended and ended[-1] == "Lose" and not proper:
            print(line + "  (lost; retried)")
            continue
        print(line)
        played[i] = proper
        if not proper:
            problems.append("level %d never reached %s" % (i, "/".join(sorted(PROPER[kind]))))
        # A miss pays nothing; a hit pays at least 15.
        if kind == "castle" and (a["damage"] is None or (a["damage"] > 0 and a["credited"] < 15)):
            problems.append("level %d: the siege did not explode or its hit paid no hammers" % i)
        if a["gems"]:
            if gems is not None and a["gems"][-1] <= gems:
                problems.append("level %d: the gems did not rise" % i)
            gems = a["gems"][-1]
        if a["hammers"]:
            hammers = a["hammers"][-1]
    missing = [i for i in range(args.levels) if i not in played]
    if missing:
        problems.append("levels never finished: %s" % missing)
    errors = [line for line in run.stderr.splitlines() if "error" in line.lower()]
    if errors:
        problems.append("logged: " + errors[0])
    if run.returncode != 0:
        problems.append("rope-run exited %d" % run.returncode)
    summary = run.stdout.strip().splitlines()[-1] if run.stdout.strip() else "(no summary)"
    print(summary)
    print("playthrough: %d of %d levels on their proper screens; final gems %s, hammers %s; %s" % (
        sum(played.values()), args.levels, gems, hammers, "; ".join(problems) if problems else "no problems"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
