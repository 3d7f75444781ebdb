/*
 * Records vibration requests in place of a device; an ignored duration leaves the count, total and
 * last value as they were.
 */
#include "platform/services/VibrationService.h"

#include "platform/core/Log.h"

namespace engine {

void LocalVibration::Vibrate(int milliseconds) {
  if (milliseconds <= 0) {
    LogF("vibration: ", milliseconds, " ms ignored");
    return;
  }
  ++count_;
  totalMs_ += milliseconds;
  lastMs_ = milliseconds;
  LogF("vibration: ", milliseconds, " ms");
}

}  // namespace engine
