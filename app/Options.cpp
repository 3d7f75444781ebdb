#include "app/Options.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/services/ServiceConfig.h"

namespace app {
namespace {

bool ParseInt(const std::string& s, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseDouble(const std::string& s, double& out) {
  // strtod follows the C locale, which rope-run never changes.
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size();
}

}  // namespace

const char* Usage() {
  static const std::string usage =
      "usage: rope-run [--headless] [--frames N | --seconds S] [--dt S] [--seed N] [--data DIR]\n"
      "                [--user-data DIR] [--input FILE] [--screenshot FILE [--screenshot-at FRAME]]...\n"
      "                [--size WxH] [--remote KEY=VALUE]... [--ads " +
      engine::EnumNameList<engine::AdsMode>("|", "|") + "]\n";
  return usage.c_str();
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    auto value = [&](std::string& v) -> bool {
      if (i + 1 >= argc) {
        error = flag + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string v;
    if (flag == "--help" || flag == "-h") {
      o.help = true;
    } else if (flag == "--headless") {
      o.headless = true;
    } else if (flag == "--frames") {
      long long n;
      if (!value(v)) return false;
      if (!ParseInt(v, n) || n < 0) return error = "--frames takes a whole number of frames, not '" + v + "'", false;
      o.frames = static_cast<int>(n);
    } else if (flag == "--seconds") {
      double s;
      if (!value(v)) return false;
      if (!ParseDouble(v, s) || s < 0) return error = "--seconds takes a number of seconds, not '" + v + "'", false;
      o.seconds = s;
    } else if (flag == "--dt") {
      double s;
      if (!value(v)) return false;
      if (!ParseDouble(v, s) || s <= 0 || s > 1) return error = "--dt takes a frame time in (0, 1] seconds, not '" + v + "'", false;
      o.dt = s;
    } else if (flag == "--seed") {
      long long n;
      if (!value(v)) return false;
      if (!ParseInt(v, n) || n < 0) return error = "--seed takes a whole number, not '" + v + "'", false;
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
      if (!ParseInt(v, n) || n < 0) return error = "--screenshot-at takes a frame number, not '" + v + "'", false;
      o.screenshots.back().frame = static_cast<int>(n);
    } else if (flag == "--size") {
      if (!value(v)) return false;
      size_t x = v.find('x');
      long long w, h;
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 16 ||
          h < 16 || w > 8192 || h > 8192)
        return error = "--size takes WIDTHxHEIGHT in pixels (16 to 8192), not '" + v + "'", false;
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else if (flag == "--remote") {
      if (!value(v)) return false;
      size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) return error = "--remote takes KEY=VALUE, not '" + v + "'", false;
      o.remote.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (flag == "--ads") {
      if (!value(v)) return false;
      if (engine::AdsMode mode; !engine::ParseAdsMode(v, mode))
        return error = "--ads takes " + engine::EnumNameList<engine::AdsMode>(", ", " or ") + ", not '" + v + "'",
               false;
      o.ads = v;
    } else {
      error = "unknown flag '" + flag + "'";
      return false;
    }
  }
  if (o.frames && o.seconds) return error = "give --frames or --seconds, not both", false;
  return true;
}

}  // namespace app
