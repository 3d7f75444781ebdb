/*
 * Converts AdsMode to and from its ENGINE_ENUM_NAMES names, so parsing and printing agree.
 */
#include "platform/services/ServiceConfig.h"

namespace engine {

bool ParseAdsMode(std::string_view text, AdsMode& out) {
  return EnumFromName(text, out);
}

std::string AdsModeName(AdsMode mode) {
  return EnumName(mode);
}

}  // namespace engine
