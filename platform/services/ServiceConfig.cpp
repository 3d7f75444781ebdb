#include "platform/services/ServiceConfig.h"

namespace engine {

bool ParseAdsMode(std::string_view text, AdsMode& out) {
  if (text == "available")
    out = AdsMode::Available;
  else if (text == "unavailable")
    out = AdsMode::Unavailable;
  else if (text == "fail")
    out = AdsMode::Fail;
  else
    return false;
  return true;
}

const char* AdsModeName(AdsMode mode) {
  switch (mode) {
    case AdsMode::Available:
      return "available";
    case AdsMode::Unavailable:
      return "unavailable";
    case AdsMode::Fail:
      return "fail";
  }
  return "?";
}

}  // namespace engine
