#pragma once
// The services of the running runtime, local stand-ins unless a real implementation was set:
//
//   engine::Services::Publisher().Initialize([] { /* ready, on a later frame */ });
//   engine::Services::Analytics().AddDesignEvent("skin_unlocked:skin_3");
//   engine::Services::Vibration().Vibrate(30);
//
// Each runtime has its own set, created on first use and gone with it, so every test starts
// fresh. Callbacks are delivered at the start of a later frame (see ServiceQueue.h).

#include <memory>

#include "platform/services/AnalyticsService.h"
#include "platform/services/NotificationService.h"
#include "platform/services/PublisherSdk.h"
#include "platform/services/RewardedVideoPresenter.h"
#include "platform/services/ServiceContext.h"
#include "platform/services/VibrationService.h"

namespace engine {

class LocalPublisherSdk;
class LocalAnalytics;
class LocalNotifications;

namespace Services {

// Replaces the configuration and loads the remote defaults file; the services made so far are
// dropped (with their queued callbacks) and made anew with it. Throws LoadError for a defaults
// file that cannot be read, before anything is changed.
void Configure(ServiceConfig config);
const ServiceConfig& Config();
ServiceContext& Context();

PublisherSdk& Publisher();
AnalyticsService& Analytics();
NotificationService& Notifications();
VibrationService& Vibration();
ConnectivityService& Connectivity();

// A real implementation (or a test double) in place of the stand-in.
void SetPublisher(std::unique_ptr<PublisherSdk> sdk);
void SetAnalytics(std::unique_ptr<AnalyticsService> analytics);
void SetNotifications(std::unique_ptr<NotificationService> notifications);
void SetVibration(std::unique_ptr<VibrationService> vibration);
void SetConnectivity(std::unique_ptr<ConnectivityService> connectivity);
// What shows the stand-in's rewarded videos: headless unless the UI module sets its panel.
void SetRewardedVideoPresenter(std::unique_ptr<RewardedVideoPresenter> presenter);

// The stand-ins, for tests and tools; null when a real implementation was set.
LocalPublisherSdk* LocalPublisher();
LocalAnalytics* LocalAnalyticsService();
LocalNotifications* LocalNotificationService();
LocalVibration* LocalVibrationService();
LocalConnectivity* LocalConnectivityService();

}  // namespace Services
}  // namespace engine
