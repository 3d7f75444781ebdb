/*
 * Turns argv into an Options value in one pass from left to right, stopping at the first bad
 * argument with a message in error. Two shared lambdas fetch a flag's value and read positive
 * counts, while ParseInt and ParseDouble check the text and its range. A repeated value replaces
 * the earlier one, except that --screenshot and --remote add to their lists. Order matters for
 * --screenshot-at, which changes the latest screenshot. Fields set before an error keep their new
 * values, so the result is usable only when the call returns true.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/services/ServiceConfig.h"

namespace app {
namespace {

// A whole number in [lo, hi]; anything else (a fraction, a sign or a value out of range) fails.
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
  // from_chars stops at the first character it cannot use, so the pointer test is what rejects
  // "12a". A number too big for long long fails through ec. out may already be written when the
  // result is false.
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= lo && out <= hi;
}

// A finite number in [lo, hi]: "nan" and "inf", which strtod reads, never make sense here.
bool ParseDouble(const std::string& s, double lo, double hi, double& out) {
  // strtod follows the C locale, which rope-run never changes.
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // The end test refuses trailing text such as "1.5s", which strtod would otherwise read as 1.5.
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out) && out >= lo && out <= hi;
}

// Held as long long so the range test runs before the value is narrowed; the casts to int below
// then lose nothing.
constexpr long long kIntMax = std::numeric_limits<int>::max();
// The shortest frame time a headless run steps by, and the longest run: together they keep the
// frame count within an int.
constexpr double kMinDt = 1e-4;
constexpr double kMaxSeconds = 86400.0;

}  // namespace

const char* Usage() {
  // Static, so the pointer from c_str() stays valid after the return; the text is built on the
  // first call only.
  static const std::string usage =
      "usage: rope-run [--headless] [--dev] [--frames N | --seconds S] [--until-level N] [--dt S] [--seed N] "
      "[--data DIR]\n"
      "                [--user-data DIR] [--input FILE] [--screenshot FILE [--screenshot-at FRAME]]...\n"
      "                [--size WxH] [--remote KEY=VALUE]... [--ads " +
      engine::EnumNameList<engine::AdsMode>("|", "|") +
      "]\n"
      "                [--castle-preview TIER]\n";
  return usage.c_str();
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    // Takes the next argument as the value and moves i past it, so the loop does not read it as a
    // flag. The argument is accepted whatever it looks like, even with a leading dash.
    auto value = [&](std::string& v) -> bool {
      if (i + 1 >= argc) {
        error = flag + " needs a value";
        return false;
      }
      v = argv[++i];
      // The comma expression stores the message and then yields false; the error returns below use
      // the same form.
      if (v.empty()) return error = flag + " needs a value, not an empty string", false;
      return true;
    };
    // A count from 1 up, as --frames and --until-level take it.
    auto positive = [&](const char* what, std::optional<int>& out) -> bool {
      std::string v;
      long long n;
      if (!value(v)) return false;
      if (!ParseInt(v, 1, kIntMax, n))
        return error = flag + " takes a whole number of " + what + " from 1 to " + std::to_string(kIntMax) +
                       ", not '" + v + "'",
               false;
      out = static_cast<int>(n);
      return true;
    };
    std::string v;
    if (flag == "--help" || flag == "-h") {
      // Parsing goes on after --help, so a bad flag later on the line is still an error.
      o.help = true;
    } else if (flag == "--headless") {
      o.headless = true;
    } else if (flag == "--dev") {
      o.dev = true;
    } else if (flag == "--frames") {
      if (!positive("frames", o.frames)) return false;
    } else if (flag == "--seconds") {
      double s;
      if (!value(v)) return false;
      // ParseDouble includes its lower bound, so zero has to be refused separately.
      if (!ParseDouble(v, 0.0, kMaxSeconds, s) || s == 0.0)
        return error = "--seconds takes a number of seconds above 0 and up to 86400, not '" + v + "'", false;
      o.seconds = s;
    } else if (flag == "--until-level") {
      if (!positive("levels", o.untilLevel)) return false;
    } else if (flag == "--dt") {
      double s;
      if (!value(v)) return false;
      if (!ParseDouble(v, kMinDt, 1.0, s))
        return error = "--dt takes a frame time from 0.0001 to 1 seconds, not '" + v + "'", false;
      o.dt = s;
    } else if (flag == "--seed") {
      long long n;
      if (!value(v)) return false;
      // The upper bound is that of long long, so the cast to unsigned below keeps the value
      // unchanged.
      if (!ParseInt(v, 0, std::numeric_limits<long long>::max(), n))
        return error = "--seed takes a whole number, not '" + v + "'", false;
      o.seed = static_cast<unsigned long long>(n);
    } else if (flag == "--data") {
      if (!value(o.dataDir)) return false;
    } else if (flag == "--user-data") {
      if (!value(o.userDataDir)) return false;
    } else if (flag == "--input") {
      if (!value(o.inputFile)) return false;
    } else if (flag == "--screenshot") {
      Screenshot s;
      if (!value(s.file)) return false;
      o.screenshots.push_back(s);
    } else if (flag == "--screenshot-at") {
      long long n;
      if (!value(v)) return false;
      if (o.screenshots.empty()) return error = "--screenshot-at must follow a --screenshot FILE", false;
      if (!ParseInt(v, 0, kIntMax, n))
        return error = "--screenshot-at takes a frame number, not '" + v + "'", false;
      // With "--screenshot a.png --screenshot-at 30 --screenshot b.png", a.png gets frame 30 and
      // b.png stays at -1, the last frame.
      o.screenshots.back().frame = static_cast<int>(n);
    } else if (flag == "--size") {
      if (!value(v)) return false;
      size_t x = v.find('x');
      long long w, h;
      // "540x960" splits at the first x into 540 and 960. In "540x960x2" the second part is
      // "960x2", which ParseInt refuses. The npos test must come first, since the substrings rely
      // on a real position.
      if (x == std::string::npos || !ParseInt(v.substr(0, x), 16, 8192, w) ||
          !ParseInt(v.substr(x + 1), 16, 8192, h))
        return error = "--size takes WIDTHxHEIGHT in pixels (16 to 8192), not '" + v + "'", false;
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else if (flag == "--remote") {
      if (!value(v)) return false;
      size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0)
        return error = "--remote takes KEY=VALUE, not '" + v + "'", false;
      // Only the first equals sign splits, so "a=b=c" gives key "a" and value "b=c". "a=" is
      // accepted with an empty value, but a missing key is not.
      o.remote.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (flag == "--ads") {
      if (!value(v)) return false;
      // The parsed mode is used only to check the word; the text itself is stored, and
      // ConfigureServices parses it again.
      if (engine::AdsMode mode; !engine::ParseAdsMode(v, mode))
        return error =
                   "--ads takes " + engine::EnumNameList<engine::AdsMode>(", ", " or ") + ", not '" + v + "'",
               false;
      o.ads = v;
    } else if (flag == "--castle-preview") {
      long long n;
      if (!value(v)) return false;
      if (!ParseInt(v, 1, 10, n))
        return error = "--castle-preview takes a castle tier from 1 to 10, not '" + v + "'", false;
      o.castlePreview = static_cast<int>(n);
    } else {
      error = "unknown flag '" + flag + "'";
      return false;
    }
  }
  // Checked after the loop so the order of the two flags does not matter. Giving neither is
  // allowed.
  if (o.frames && o.seconds) return error = "give --frames or --seconds, not both", false;
  return true;
}

}  // namespace app
