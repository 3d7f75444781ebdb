#include "platform/services/Services.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Project.h"
#include "platform/core/Runtime.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/LocalPublisherSdk.h"

namespace engine {

std::string ServiceContext::UserDataFile(const std::string& name) const {
  const std::string& dir =
      config.userDataDir.empty() ? Application::PersistentDataPath() : config.userDataDir;
  return dir + "/" + name;
}

namespace {

std::string RemoteFileOf(const ServiceConfig& config) {
  return config.remoteFile.empty() ? Project::DataPath("config/remote.json") : config.remoteFile;
}

// One runtime's services. The context outlives the services (they hold references to it).
struct ServiceSet {
  // Members are destroyed in reverse order, so the context goes last and the presenter outlives
  // the publisher that holds a plain pointer to it.
  ServiceContext context;
  std::unique_ptr<RewardedVideoPresenter> presenter;
  std::unique_ptr<PublisherSdk> publisher;
  std::unique_ptr<AnalyticsService> analytics;
  std::unique_ptr<NotificationService> notifications;
  std::unique_ptr<VibrationService> vibration;
  std::unique_ptr<ConnectivityService> connectivity;
  bool attached = false;
  bool remoteLoaded = false;

  ~ServiceSet() { DropServices(); }

  // Empties the queue first, so no callback of a dropped service is left to run. The presenter
  // stays, so a panel set by the UI survives a Configure.
  void DropServices() {
    context.queue.Clear();
    publisher.reset();
    analytics.reset();
    notifications.reset();
    vibration.reset();
    connectivity.reset();
  }
};

// Finds the runtime's set and adds its hooks once, guarded by `attached`; a second delivery hook
// would advance the queue twice a frame. It loads no remote values, which lets Configure call it
// without reading a file it is about to replace.
ServiceSet& Attached() {
  Runtime& rt = Runtime::Get();
  ServiceSet& set = rt.Service<ServiceSet>();
  if (!set.attached) {
    set.attached = true;
    set.context.queue.Attach(&rt);
    // First in the frame, so every Update of the frame sees what the services answered.
    rt.AddHook(
        Phase::Input, [&set, &rt] { set.context.queue.Deliver(rt.Time().unscaledTime); }, -1000000);
    // Ends a session only if analytics exist by then; quitting does not create them.
    rt.AddQuitHook([&set] {
      if (set.analytics) set.analytics->EndSession();
    });
  }
  return set;
}

ServiceSet& Set() {
  ServiceSet& set = Attached();
  if (!set.remoteLoaded) {
    // Without Configure the defaults file is read on first use; a bad one is logged, not thrown.
    set.remoteLoaded = true;
    // The flag is already set, so a bad file is tried and logged once, not on every service call.
    try {
      set.context.remote.LoadFile(RemoteFileOf(set.context.config));
    } catch (const LoadError& e) {
      LogF("remote config: ", e.what(), "; using the callers' defaults");
    }
  }
  return set;
}

RewardedVideoPresenter& Presenter(ServiceSet& s) {
  if (!s.presenter) s.presenter = std::make_unique<HeadlessRewardedVideo>(s.context.queue);
  return *s.presenter;
}

}  // namespace

namespace Services {

// The new remote values are built in a local first: LoadFile may throw, and the running services
// and configuration are then untouched. The overrides and file name are read before `config` is
// moved from.
void Configure(ServiceConfig config) {
  RemoteConfig remote;
  remote.SetOverrides(config.remote);
  remote.LoadFile(RemoteFileOf(config));
  ServiceSet& s = Attached();
  // Services go before the context they refer to changes under them.
  s.DropServices();
  s.context.config = std::move(config);
  s.context.remote = std::move(remote);
  s.remoteLoaded = true;
}

const ServiceConfig& Config() {
  return Set().context.config;
}
ServiceContext& Context() {
  return Set().context;
}

PublisherSdk& Publisher() {
  ServiceSet& s = Set();
  if (!s.publisher) s.publisher = std::make_unique<LocalPublisherSdk>(s.context, &Presenter(s));
  return *s.publisher;
}
AnalyticsService& Analytics() {
  ServiceSet& s = Set();
  if (!s.analytics) s.analytics = std::make_unique<LocalAnalytics>(s.context);
  return *s.analytics;
}
NotificationService& Notifications() {
  ServiceSet& s = Set();
  if (!s.notifications) s.notifications = std::make_unique<LocalNotifications>(s.context);
  return *s.notifications;
}
VibrationService& Vibration() {
  ServiceSet& s = Set();
  if (!s.vibration) s.vibration = std::make_unique<LocalVibration>();
  return *s.vibration;
}
ConnectivityService& Connectivity() {
  ServiceSet& s = Set();
  if (!s.connectivity) s.connectivity = std::make_unique<LocalConnectivity>();
  return *s.connectivity;
}

void SetPublisher(std::unique_ptr<PublisherSdk> sdk) {
  Set().publisher = std::move(sdk);
}
void SetAnalytics(std::unique_ptr<AnalyticsService> analytics) {
  Set().analytics = std::move(analytics);
}
void SetNotifications(std::unique_ptr<NotificationService> n) {
  Set().notifications = std::move(n);
}
void SetVibration(std::unique_ptr<VibrationService> vibration) {
  Set().vibration = std::move(vibration);
}
void SetConnectivity(std::unique_ptr<ConnectivityService> c) {
  Set().connectivity = std::move(c);
}

void SetRewardedVideoPresenter(std::unique_ptr<RewardedVideoPresenter> presenter) {
  ServiceSet& s = Set();
  s.presenter = std::move(presenter);
  if (auto* local = dynamic_cast<LocalPublisherSdk*>(s.publisher.get())) local->SetPresenter(&Presenter(s));
}

LocalPublisherSdk* LocalPublisher() {
  return dynamic_cast<LocalPublisherSdk*>(&Publisher());
}
LocalAnalytics* LocalAnalyticsService() {
  return dynamic_cast<LocalAnalytics*>(&Analytics());
}
LocalNotifications* LocalNotificationService() {
  return dynamic_cast<LocalNotifications*>(&Notifications());
}
LocalVibration* LocalVibrationService() {
  return dynamic_cast<LocalVibration*>(&Vibration());
}
LocalConnectivity* LocalConnectivityService() {
  return dynamic_cast<LocalConnectivity*>(&Connectivity());
}

}  // namespace Services
}  // namespace engine
