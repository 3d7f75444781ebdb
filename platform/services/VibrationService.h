#pragma once
// Device vibration, and connectivity for the game's connectivity guard. A phone build backs them
// with platform packages; desktop runs use the local stand-ins below.

#include <string>

namespace engine {

class VibrationService {
 public:
  virtual ~VibrationService() = default;
  virtual void Vibrate(int milliseconds) = 0;
};

// Logs each vibration and counts them (desktops do not vibrate).
class LocalVibration : public VibrationService {
 public:
  // A duration of 0 ms or less is logged and ignored.
  void Vibrate(int milliseconds) override;
  int Count() const { return count_; }
  long long TotalMilliseconds() const { return totalMs_; }
  int LastMilliseconds() const { return lastMs_; }

 private:
  int count_ = 0;
  long long totalMs_ = 0;
  int lastMs_ = 0;
};

class ConnectivityService {
 public:
  virtual ~ConnectivityService() = default;
  virtual bool IsReachable() const = 0;
};

// Reachable unless told otherwise (tests of the guard set it).
class LocalConnectivity : public ConnectivityService {
 public:
  bool IsReachable() const override { return reachable_; }
  void SetReachable(bool reachable) { reachable_ = reachable; }

 private:
  bool reachable_ = true;
};

}  // namespace engine
