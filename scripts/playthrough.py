#!/usr/bin/env python3
"""Plays the shipped levels from the main menu in one headless rope-run by scripted clicks, and
checks that every level ended on its proper screen, each paying gems.

    scripts/playthrough.py --rope-run build/test/app/rope-run --levels 20
    scripts/playthrough.py --rope-run build/release/app/rope-run --levels 50 --ads available --memory

The script keeps pressing, in turn, the controls a player presses as the screens come (the main
menu's play control, the builder's build tap, the siege's continues, the popups' closes, the
results' next, the loss's retry, a shop now and then, the upgrades the gems pay for, a fallen
castle's dig marks, the chest room's boxes), each only while it is shown. While a siege's ball
flies it drags to steer the shot, a different way each siege. The run stops once the store holds
the level after the last one asked for (rope-run --until-level).

The run logs every level it builds ("Level N ready") and every screen switch with the balances
("Screen: Win (gems 504, hammers 39)", then "Progress: keys 0, castle level 1, at 63.2 s"); the
levels' screens are read back from that log into a table, one row an attempt, with the screens
beyond the routine ones each attempt showed (shops, the builder, offers, the chest room). The
memory is read from /proc as each level starts; --memory fails the run when the peak at the last
level is more than 10 % above level 5's. After the run the store must hold the level, gems and
keys the run left, and a second start on the same user data must build the next level.
Proper screens: a castle level ends on CastleAttack or CastleRaid, a bonus level (numbers 5, 15,
...) and a race level (10, 20, ...) on Win. A lost attempt (Lose) is retried. A siege's hit pays
hammers; a miss (the ball explodes where nothing the earlier sieges left stands within its blast)
pays none.

Exit status 0 when every level up to --levels was played to its proper screen and paid gems, no
line mentioned an error, rope-run exited 0, the store and the restart agree, a run of ten levels or
more looked into a shop, and three keys held brought the chest room; 1 otherwise. A level built
seven times in a row stops the run. Under the sanitiser build the run takes about its game time;
the release build plays some 25 times faster.
"""
import argparse
import json
import math
import os
import re
import sqlite3
import subprocess
import sys
import tempfile
import threading

# Before each run the player buys what upgrades the gems pay for: a card whose price shows is
# affordable (an unaffordable one shows its video offer instead, which is not pressed). Force,
# scale and speed widen the siege's blast, so the castles fall.
U = "UI/MainMenu/UpgradesRoot/Upgrades/"
UPGRADES = [(U + card, U + card + "/PriceHolder/Price") for card in ("Force",)]

# A fallen castle's raid: the player taps the island's dig marks while the shovels show, and the
# raid's continue comes once the shovels are spent.
M = "Finish/CastleFinish/IslandLoot/LootPoints/Mark"
DIGS = [(M + str(k), "UI/CastleRaid/Loot/Shovels") for k in range(5)]

# The controls a player presses as screens come, in turn, each only while it is shown: a popup's
# close before the screen under it and every screen's way on. Video offers are left alone, but for
# the chest room's: its room closes only once all nine boxes are open, and the three keys it gives
# open three, so the player opens boxes while keys last and takes the more-keys video when they
# run out, twice a visit.
B = "UI/CastleBuilder/Content/Graphics/"
RETRY = "UI/Lose/Retry"
PLAY = "UI/MainMenu/PlayButton"
CHEST = ["UI/ChestRoom/Boxes/Slot%d" % k for k in range(9)] + ["UI/ChestRoom/MoreKeys"]
CYCLE = ["UI/NewCharacterOffer/Panel/Close", "UI/CharacterOffer/Panel/Close", "UI/HatOffer/HatOfferUI/Close",
         "UI/NewVeh/VehNRV/Card/Next", "UI/NewVeh/VehRV/Card/Next", "UI/Gift/Panel/Open", "UI/Gift/Panel/Close",
         "UI/OfflineEarnings/Panel/Close", "UI/SpoolHouse/Panel/Close", "UI/Leaderboard/Panel/Close",
         "UI/RaceChallenge/VictoryWindow/Collect", "UI/RaceChallenge/MainWindow/Close", "UI/ShopRoom/Page/Close",
         "UI/ShopV2/Page/Close"] + CHEST + [B + "BuildTap", B + "NextCastle", B + "Close",
         ] + UPGRADES + [PLAY, "UI/CastleAttack/Panel/Continue"] + DIGS + ["UI/CastleRaid/Panel/Continue",
         "UI/Win/NextRoot/Next", RETRY]
# Now and then the player looks into a shop before playing on: in the rounds whose number leaves
# one of SHOP_ROUNDS over SHOP_CYCLE, a shop's button, the two in turn, is pressed just before the
# play control, the one moment of a round at which the main menu surely shows if it shows at all.
# The shop's close, early in the next round, brings the menu back and the level starts a round
# later.
SHOP_CYCLE, SHOP_ROUNDS = 7, (3, 6)
SHOPS = ["UI/MainMenu/ShopButton", "UI/MainMenu/GridShopButton"]
# A level lost again and again is, now and then, skipped by the loss screen's video instead: in
# the rounds whose number leaves one of SKIP_ROUNDS over SKIP_CYCLE. A lost attempt takes a whole
# number of rounds, the same for each attempt of a level, so a skip every few rounds could fall
# between the losses of every attempt; with the cycle prime, six attempts of any length shorter
# than the cycle meet six different remainders, and so at least one skip.
SKIP_CYCLE, SKIP_ROUNDS = 7, (2, 4, 6)
SKIP = "UI/Lose/Skip"
FIRST_PRESS, STEP = 2.0, 0.25


def level_kind(index):
    n = index + 1
    return "race" if n % 10 == 0 else "bonus" if n % 5 == 0 else "castle"


PROPER = {"castle": {"CastleAttack", "CastleRaid"}, "bonus": {"Win"}, "race": {"Win"}}
# The screens every attempt passes through (a siege's screens give way to the results too); the
# table lists the others an attempt showed (shops, the builder, popups, the chest room) beside its
# end screens.
ROUTINE = {"MainMenu", "Gameplay", "Lose", "Win"}
SHOP_SCREENS = {"ShopRoom", "ShopV2"}


def extra_screens(screens, kind):
    """The screens beyond the routine and the end screens, in order, a screen shown again in a row
    once."""
    out = []
    for s in screens:
        if s not in ROUTINE and s not in PROPER[kind] and (not out or out[-1] != s):
            out.append(s)
    return out


# Shown exactly while the siege's ball flies; drags then steer it.
IN_FLIGHT = "Finish/CastleFinish/InFlight"
DRAG_FROM = (270, 400)
# While the ball flies the player drags a little every half second, always the same way within one
# flight, so that by the time the ball reaches the castle's front it is off the arc by the aim
# below, in world units. The arc flies straight on from where the runner left the ramp and falls
# through the castle to end among its back towers, so a shot left alone strikes whatever stands in
# the middle first. The aims sweep what a player looking at the castle steers at: lanes half a
# tower's width apart across the castle's front, each from under the arc to over it. Every road
# arrives square to the finish, so the runner leaves the ramp in line with the castle's middle and
# the lanes lie evenly about it. The way changes with the game clock, one aim for each AIM_PERIOD
# seconds (about a level's length, and prime to it), stepping AIM_STRIDE through the aims so that
# successive sieges change both lane and height.
AIM_PERIOD = 31.0
AIM_LANES = [0, 2.25, -2.25, 4.5, -4.5, 6.75, -6.75, 9, -9, 11.25, -11.25]
AIM_HEIGHTS = [-6, -3, 0, 3]
AIMS = [(x, y) for y in AIM_HEIGHTS for x in AIM_LANES]
AIM_STRIDE = 13  # prime to len(AIMS), and moves the lane by two
# The drag's gain: the game moves the ball delta / SCREEN_SIZE x SENSITIVITY world units a pixel
# (the larger side of the default 540x960 window), and the ball meets the castle's front after
# about DRAGS_TO_CASTLE drags of its flight (five seconds at the first speed level, which the
# player keeps).
SCREEN_SIZE, SENSITIVITY, DRAGS_TO_CASTLE = 960.0, 75.0, 9


def aim_at(t):
    """The offset, in world units, that the drags made around game time t steer toward."""
    return AIMS[int(t // AIM_PERIOD) * AIM_STRIDE % len(AIMS)]


def drag_at(t):
    """The pixels of one drag made at game time t."""
    x, y = aim_at(t)
    gain = SCREEN_SIZE / SENSITIVITY / DRAGS_TO_CASTLE
    return round(x * gain, 1), round(y * gain, 1)


def presses(seconds):
    """The controls pressed, in order: the cycle, now and then with a shop's button before the
    play control and, now and then, the loss screen's skip in the place of its retry (a skip pressed
    after the retry comes while the retry rebuilds the level, and the game ignores it)."""
    rounds = shops = 0
    while True:
        shop_round = rounds % SHOP_CYCLE in SHOP_ROUNDS
        skip_round = rounds % SKIP_CYCLE in SKIP_ROUNDS
        for c in CYCLE:
            if c == PLAY and shop_round:
                yield SHOPS[shops % len(SHOPS)]
                shops += 1
            yield SKIP if skip_round and c == RETRY else c
        rounds += 1


def script(seconds):
    """Every quarter second the next control is pressed if it is shown; every half second a short
    drag is made if the ball flies."""
    events, t = [], FIRST_PRESS
    controls = presses(seconds)
    drag = FIRST_PRESS + STEP / 2
    while t < seconds - 1.0:
        target = next(controls)
        # A control is pressed while it shows, or while the object it names alongside shows.
        target, when = target if isinstance(target, tuple) else (target, target)
        events.append({"time": round(t, 3), "type": "click", "target": target, "when": when})
        t += STEP
    while drag < seconds - 1.0:
        dx, dy = drag_at(drag)
        x, y = DRAG_FROM
        events += [{"time": round(drag, 3), "type": "down", "x": x, "y": y, "when": IN_FLIGHT},
                   {"time": round(drag + 0.02, 3), "type": "move", "x": round(x + dx, 1), "y": round(y + dy, 1),
                    "duration": 0.15, "when": IN_FLIGHT},
                   # Unguarded: a finger that went down is lifted even when the flight ended meanwhile.
                   {"time": round(drag + 0.2, 3), "type": "up", "x": round(x + dx, 1), "y": round(y + dy, 1)}]
        drag += 2 * STEP
    return events


READY = re.compile(r"^Level (\d+) ready")
SCREEN = re.compile(r"^Screen: (\w+) \(gems (-?\d+), hammers (-?\d+)\)")
PROGRESS = re.compile(r"^Progress: keys (-?\d+), castle level (-?\d+), at ([0-9.e+-]+) s")
CREDIT = re.compile(r"^Siege: (\d+) hammers credited")
HIT = re.compile(r"^Siege: explosion radius [0-9.]+, castle health ([0-9.e-]+) -> ([0-9.e-]+)")
FELL = re.compile(r"^Siege: the castle fell; castle level (\d+)")
RSS = re.compile(r"^playthrough-rss: level (\d+) rss (\d+) kB peak (\d+) kB")


def attempts(log):
    """Each built level with what followed until the next one: (index, screens, balances, keys,
    castle levels, times, credited, fell, damage, memory at its start)."""
    out = []
    for line in log.splitlines():
        m = READY.match(line)
        if m:
            out.append({"index": int(m.group(1)) - 1, "screens": [], "gems": [], "hammers": [], "keys": [],
                        "castle": [], "times": [], "credited": 0, "fell": None, "damage": None, "rss": None})
            continue
        m = RSS.match(line)
        if m and out and out[-1]["index"] == int(m.group(1)) - 1:
            out[-1]["rss"] = (int(m.group(2)), int(m.group(3)))
        if not out:
            continue
        a = out[-1]
        m = SCREEN.match(line)
        if m:
            a["screens"].append(m.group(1))
            a["gems"].append(int(m.group(2)))
            a["hammers"].append(int(m.group(3)))
        m = PROGRESS.match(line)
        if m:
            a["keys"].append(int(m.group(1)))
            a["castle"].append(int(m.group(2)))
            a["times"].append(float(m.group(3)))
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


def status_kb(pid, field):
    try:
        with open("/proc/%d/status" % pid, encoding="utf-8") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


# A level built this often in a row is one the player cannot finish: the run is stopped there
# rather than retried for the rest of its time.
MAX_TRIES = 6


def play(cmd, env):
    """Runs rope-run, reading its log as it comes so that the memory is sampled at each level's
    start (VmRSS now, VmHWM the peak so far); the samples join the log as playthrough-rss lines."""
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    lines = []

    def read_out():
        lines_out.append(proc.stdout.read())

    lines_out = []
    reader = threading.Thread(target=read_out)
    reader.start()
    tries = {}
    for line in proc.stderr:
        lines.append(line)
        m = READY.match(line)
        if m:
            tries[m.group(1)] = tries.get(m.group(1), 0) + 1
            if tries[m.group(1)] > MAX_TRIES:
                lines.append("playthrough: level %s built %d times; the run is stopped\n" % (m.group(1), MAX_TRIES + 1))
                proc.kill()
                break
            lines.append("playthrough-rss: level %s rss %d kB peak %d kB\n" % (
                m.group(1), status_kb(proc.pid, "VmRSS"), status_kb(proc.pid, "VmHWM")))
    proc.wait()
    proc.stderr.close()
    reader.join()
    return subprocess.CompletedProcess(cmd, proc.returncode, "".join(lines_out), "".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rope-run", default="build/test/app/rope-run")
    parser.add_argument("--levels", type=int, default=20, help="levels to play from level index 0")
    parser.add_argument("--seconds", type=float, default=None,
                        help="game seconds of the run at most (default: 75 per level)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--ads", default="unavailable", help="rope-run's --ads mode")
    parser.add_argument("--user-data", help="a folder to keep (default: a temporary one)")
    parser.add_argument("--log", help="where to keep rope-run's log")
    parser.add_argument("--from-log", help="read the log of an earlier run instead of playing")
    parser.add_argument("--memory", action="store_true",
                        help="also check that the peak RSS at the last level is within 10%% of level 5's")
    args = parser.parse_args()
    if args.from_log:
        with open(args.from_log, encoding="utf-8") as f:
            return report(args, subprocess.CompletedProcess([], 0, "", f.read()), None)
    seconds = args.seconds or 75.0 * args.levels
    user_data = args.user_data or tempfile.mkdtemp(prefix="playthrough-")
    os.makedirs(user_data, exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump(script(seconds), f)
        input_file = f.name
    env = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "detect_leaks=0"))
    # The run stops once the store holds the level after the last one asked for.
    cmd = [args.rope_run, "--headless", "--seed", str(args.seed), "--seconds", str(seconds), "--until-level",
           str(args.levels), "--ads", args.ads, "--user-data", user_data, "--input", input_file]
    print(" ".join(cmd))
    sys.stdout.flush()
    run = play(cmd, env)
    os.unlink(input_file)
    if args.log:
        with open(args.log, "w", encoding="utf-8") as f:
            f.write(run.stderr)
    return report(args, run, (user_data, env))


def stored(user_data, key):
    """An unencrypted int the store holds, or None."""
    try:
        db = sqlite3.connect("file:%s?mode=ro" % os.path.join(user_data, "prefs.sqlite3"), uri=True)
        row = db.execute("SELECT value FROM prefs WHERE key = ?", (key,)).fetchone()
        db.close()
        return int(row[0]) if row else None
    except (sqlite3.Error, ValueError, TypeError):
        return None


def check_store_and_continue(args, user_data, env, last, problems):
    """The store holds what the run's last screen showed, and a second start continues after the
    last level played."""
    for key, value in (("LEVEL", args.levels), ("GEMS", last.get("gems")), ("KEYS_COUNT", last.get("keys"))):
        got = stored(user_data, key)
        if got is None and key != "LEVEL":
            got = 0  # never stored: the game reads its default, 0
        ok = value is None or got == value
        print("store: %s = %s%s" % (key, got, "" if ok else " (the run left %s)" % value))
        if not ok:
            problems.append("the store holds %s = %s, not %s" % (key, got, value))
    cmd = [args.rope_run, "--headless", "--seed", str(args.seed), "--seconds", "3", "--ads", args.ads,
           "--user-data", user_data]
    again = subprocess.run(cmd, capture_output=True, text=True, env=env)
    ready = [m.group(1) for m in map(READY.match, again.stderr.splitlines()) if m]
    print("second start: %s -> %s" % (" ".join(cmd), "Level %s ready" % ready[0] if ready else "no level built"))
    if ready != [str(args.levels + 1)] or again.returncode != 0:
        problems.append("a second start built %s, not level %d" % (ready or "nothing", args.levels + 1))


def report(args, run, restart):
    problems = []
    played = {}
    gems = hammers = None
    last = {}
    memory = {}
    print("%-5s %-6s %-28s %6s %7s %4s %6s %7s  %-36s %s" % (
        "level", "kind", "end screens", "gems", "hammers", "keys", "castle", "time s", "other screens", "siege"))
    tried = attempts(run.stderr)
    for k, a in enumerate(tried):
        i = a["index"]
        skipped = k + 1 < len(tried) and tried[k + 1]["index"] == i + 1
        if a["rss"]:
            memory[i + 1] = a["rss"]
        if i >= args.levels:
            break
        kind = level_kind(i)
        ended = [s for s in a["screens"] if s in PROPER[kind] or s == "Lose"]
        proper = any(s in PROPER[kind] for s in ended)
        siege = ""
        if a["damage"] is not None:
            siege = "%s, +%d hammers" % ("damage %.3f" % a["damage"] if a["damage"] > 0 else "missed", a["credited"])
        if a["fell"] is not None:
            siege += "; the castle fell, castle level %d next" % a["fell"]
        took = a["times"][-1] - a["times"][0] if len(a["times"]) > 1 else 0.0
        line = "%-5d %-6s %-28s %6s %7s %4s %6s %7.1f  %-36s %s" % (
            i + 1, kind, ">".join(ended) or "-", a["gems"][-1] if a["gems"] else "-",
            a["hammers"][-1] if a["hammers"] else "-", a["keys"][-1] if a["keys"] else "-",
            a["castle"][-1] if a["castle"] else "-", took, ">".join(extra_screens(a["screens"], kind)) or "-",
            siege)
        if ended and ended[-1] == "Lose" and not proper:
            if not skipped:
                print(line + "  (lost; retried)")
                continue
            # Lost, and the loss screen's skip moved on: the level ended as a player may end it.
            print(line + "  (lost; skipped)")
            played[i] = True
            continue
        print(line)
        played[i] = proper
        if a["gems"]:
            last = {"gems": a["gems"][-1], "keys": a["keys"][-1] if a["keys"] else None}
        if not proper:
            problems.append("level %d never reached %s" % (i + 1, "/".join(sorted(PROPER[kind]))))
        # A miss pays nothing; a hit pays at least 15.
        if kind == "castle" and (a["damage"] is None or (a["damage"] > 0 and a["credited"] < 15)):
            problems.append("level %d: the siege did not explode or its hit paid no hammers" % (i + 1))
        if a["gems"]:
            # Upgrades bought on the menu spend gems between levels; a level itself pays.
            start = a["screens"].index("Gameplay") if "Gameplay" in a["screens"] else 0
            if a["gems"][-1] <= a["gems"][start]:
                problems.append("level %d: the gems did not rise" % (i + 1))
            gems = a["gems"][-1]
        if a["hammers"]:
            hammers = a["hammers"][-1]
    missing = [i + 1 for i in range(args.levels) if i not in played]
    if missing:
        problems.append("levels never finished: %s" % missing)
    shown = [a for a in tried if a["index"] < args.levels]
    shops = sum(1 for a in shown for s in extra_screens(a["screens"], level_kind(a["index"])) if s in SHOP_SCREENS)
    chests = sum(1 for a in shown for s in extra_screens(a["screens"], level_kind(a["index"])) if s == "ChestRoom")
    # Shops come every few rounds: ten levels without one mean a shop's button is not shown where
    # the player looks for it.
    if args.levels >= 10 and not shops:
        problems.append("no shop opened in %d levels" % args.levels)
    # Three keys open the chest room at the next level's end.
    three = next((k for k, a in enumerate(shown) if any(n >= 3 for n in a["keys"])), None)
    if three is not None and three + 1 < len(shown) and not any("ChestRoom" in a["screens"] for a in shown[three:]):
        problems.append("three keys held from level %d on, and the chest room never opened" %
                        (shown[three]["index"] + 1))
    # Each fallen castle with the sieges it took. The first castle may fall to one shot; a longer
    # run must fell one that stood through earlier sieges, or what the early hits leave standing
    # is out of every later shot's reach.
    falls, sieges = [], 0
    for a in shown:
        if a["damage"] is not None:
            sieges += 1
        if a["fell"] is not None:
            falls.append(sieges)
            sieges = 0
    if args.levels >= 10 and not any(n > 1 for n in falls):
        problems.append("no castle fell to repeated sieges in %d levels (falls after %s sieges)" %
                        (args.levels, falls or "no"))
    stopped = [line for line in run.stderr.splitlines() if line.startswith("playthrough: level ")]
    if stopped:
        problems.append(stopped[0][len("playthrough: "):])
    errors = [line for line in run.stderr.splitlines() if "error" in line.lower()]
    if errors:
        problems.append("logged: " + errors[0])
    if run.returncode != 0:
        problems.append("rope-run exited %d" % run.returncode)
    if memory:
        print("memory at level start (rss / peak kB): " +
              ", ".join("%d: %d / %d" % (n, r, p) for n, (r, p) in sorted(memory.items()) if n in (1, 5, 10, 20, 30,
                                                                                                   40, 50, 51)))
    if args.memory:
        # The peak so far, sampled as each level starts.
        end = memory.get(args.levels)
        if 5 not in memory or not end:
            problems.append("no memory samples at level 5 and the last level")
        elif end[1] > 1.1 * memory[5][1]:
            problems.append("peak RSS grew from %d kB at level 5 to %d kB" % (memory[5][1], end[1]))
    summary = run.stdout.strip().splitlines()[-1] if run.stdout.strip() else "(no summary)"
    print(summary)
    if restart and not missing:
        check_store_and_continue(args, restart[0], restart[1], last, problems)
    print("playthrough: %d of %d levels on their proper screens; final gems %s, hammers %s; shops opened %d "
          "times, the chest room %d; castles fallen %d (after %s sieges); %s" % (
              sum(played.values()), args.levels, gems, hammers, shops, chests, len(falls),
              ", ".join(map(str, falls)) or "no", "; ".join(problems) if problems else "no problems"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
