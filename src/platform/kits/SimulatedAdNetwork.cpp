/*
 * Simulates an ad SDK around one shared State, which the network owns and each ad object reaches
 * through a weak pointer that it locks on every call. A load only records a due time; status
 * queries compare it with the clock. Interstitials keep their own load, while a banner's record
 * lives in State so that the network can list it, and its view object finds it by id.
 */
#include "platform/kits/SimulatedAdNetwork.h"

#include <map>
#include <optional>
#include <utility>

namespace nh {

namespace {

// A load in flight: when it completes (seconds of real time) and whether it will at all.
struct PendingLoad {
  // An absolute clock time fixed at the request: a load asked for at 10 s with a 1 s delay is due
  // at 11 s, whatever delay is set later.
  double readyAt;
  bool filled;
};

std::string slotWord(int slot) {
  return std::to_string(slot);
}

}  // namespace

struct SimulatedAdNetwork::State {
  struct BannerRecord {
    AdPosition position;
    AdSize size;
    std::string unitId;
    std::optional<PendingLoad> load;
    bool hidden = false;
    bool destroyed = false;
  };

  State(EventLog* log, std::function<double()> clock) : log(log), clock(std::move(clock)) {}

  // Lines added before a log is attached are dropped, not kept for later.
  void add(const std::string& line) const {
    if (log) log->add(line);
  }
  // The check is needed because calling an empty std::function throws.
  double now() const { return clock ? clock() : 0.0; }

  PendingLoad startLoad() const { return {now() + loadSeconds, fill}; }
  bool completed(const std::optional<PendingLoad>& load) const {
    return load && load->filled && now() >= load->readyAt;
  }
  // Within the pacing after the last interstitial: none is served.
  bool pacing() const { return paceSeconds > 0 && shownAny && now() < paceFrom + paceSeconds; }
  // The order decides the answer: destroyed outranks hidden, and hidden outranks a finished load.
  BannerStatus statusOf(const BannerRecord& banner) const {
    if (banner.destroyed) return BannerStatus::Destroyed;
    if (banner.hidden) return BannerStatus::Hidden;
    return completed(banner.load) ? BannerStatus::Displayed : BannerStatus::Loading;
  }

  EventLog* log;  // none until attached
  std::function<double()> clock;
  double loadSeconds = 1.0;  // seconds of real time
  bool fill = true;
  int liveInterstitials = 0;
  int interstitialShows = 0;  // every show since the network was made
  double lastShowAt = 0;      // seconds on the clock
  // With 30 here and paceFrom at 100, interstitials are held back at 129.9 s and served again from
  // 130 s.
  double paceSeconds = 0;     // no interstitial served within this long of paceFrom
  double paceFrom = 0;        // seconds on the clock: the last close, or the show before it
  // Keeps the initial paceFrom of 0 from counting as a show, which would block the first
  // paceSeconds on the clock.
  bool shownAny = false;
  // Ids are not reused after a banner is dropped, which keeps the map's key order equal to
  // creation order.
  int nextBannerId = 0;
  // Banner view objects still held, keyed by creation number so that iteration is oldest first.
  std::map<int, BannerRecord> banners;
};

class SimulatedAdNetwork::Interstitial final : public InterstitialAd {
 public:
  Interstitial(const std::shared_ptr<State>& state, std::string unitId, int slot)
      : state_(state), unitId_(std::move(unitId)), slot_(slot) {
    ++state->liveInterstitials;
  }
  ~Interstitial() override {
    if (auto state = state_.lock()) --state->liveInterstitials;
  }
  Interstitial(const Interstitial&) = delete;
  Interstitial& operator=(const Interstitial&) = delete;

  // Asking again replaces the earlier load, so an ad that was ready is not loaded again until the
  // new delay has passed.
  void load(const AdRequest&) override {
    auto state = state_.lock();
    if (!state) return;
    state->add("interstitial-load " + slotWord(slot_) + " " + unitId_);
    load_ = state->startLoad();
  }

  // Pacing only masks the answer and leaves load_ alone, so a finished load reads as ready again
  // once the pacing ends.
  bool isLoaded() const override {
    auto state = state_.lock();
    return state && state->completed(load_) && !state->pacing();
  }

  void show() override {
    auto state = state_.lock();
    // Repeats the test of isLoaded, so showing an ad that is not ready changes nothing and logs
    // nothing.
    if (!state || !state->completed(load_) || state->pacing()) return;
    state->add("interstitial-show " + slotWord(slot_));
    ++state->interstitialShows;
    state->lastShowAt = state->now();
    // Pacing starts at the show for now; interstitialClosed moves the start forward later.
    state->paceFrom = state->lastShowAt;
    state->shownAny = true;
    // A shown ad is used up; only a new load makes it ready again.
    load_.reset();
  }

 private:
  std::weak_ptr<State> state_;
  std::string unitId_;
  int slot_;
  std::optional<PendingLoad> load_;
};

class SimulatedAdNetwork::Banner final : public BannerView {
 public:
  Banner(const std::shared_ptr<State>& state, int id) : state_(state), id_(id) {}
  // Only here does the record leave the map; destroy() merely marks it, so that its status can
  // still be read.
  ~Banner() override {
    if (auto state = state_.lock()) state->banners.erase(id_);
  }
  Banner(const Banner&) = delete;
  Banner& operator=(const Banner&) = delete;

  // Reloading a displayed banner turns it back to Loading until the new load is due. The hidden
  // flag is untouched.
  void load(const AdRequest&) override {
    withLiveView([](State& state, State::BannerRecord& view) { view.load = state.startLoad(); });
  }

  void hide() override {
    withLiveView([](State& state, State::BannerRecord& view) {
      state.add("banner-hide " + std::string(adPositionName(view.position)));
      view.hidden = true;
    });
  }

  void destroy() override {
    withLiveView([](State& state, State::BannerRecord& view) {
      state.add("banner-destroy " + std::string(adPositionName(view.position)));
      view.destroyed = true;
      view.load.reset();
    });
  }

 private:
  // Runs `action` unless the network is gone or the view was destroyed; those requests are ignored.
  template <typename Action>
  void withLiveView(Action action) {
    // The locked pointer also keeps State alive while the action runs.
    auto state = state_.lock();
    if (!state) return;
    auto it = state->banners.find(id_);
    if (it == state->banners.end() || it->second.destroyed) return;
    action(*state, it->second);
  }

  std::weak_ptr<State> state_;
  int id_;
};

SimulatedAdNetwork::SimulatedAdNetwork(EventLog& log, std::function<double()> clock)
    : state_(std::make_shared<State>(&log, std::move(clock))) {}

SimulatedAdNetwork::SimulatedAdNetwork() : state_(std::make_shared<State>(nullptr, nullptr)) {}

// Ads made earlier share this State and so switch to the new log and clock too. Due times already
// recorded stay: a load asked for at 0 s with a 1 s delay is complete at once if the new clock
// reads 50.
void SimulatedAdNetwork::attach(EventLog& log, std::function<double()> clock) {
  state_->log = &log;
  state_->clock = std::move(clock);
}

SimulatedAdNetwork::~SimulatedAdNetwork() = default;

void SimulatedAdNetwork::setLoadSeconds(double seconds) {
  state_->loadSeconds = seconds;
}
double SimulatedAdNetwork::loadSeconds() const {
  return state_->loadSeconds;
}
void SimulatedAdNetwork::setFill(bool fill) {
  state_->fill = fill;
}
bool SimulatedAdNetwork::fill() const {
  return state_->fill;
}

void SimulatedAdNetwork::setInterstitialPacing(double seconds) {
  state_->paceSeconds = seconds;
}
double SimulatedAdNetwork::interstitialPacing() const {
  return state_->paceSeconds;
}
// Restarts the wait from the close: shown at 100 s and closed at 115 s with a pacing of 30 s, the
// next can be served from 145 s, not 130 s.
void SimulatedAdNetwork::interstitialClosed() {
  state_->paceFrom = state_->now();
}

void SimulatedAdNetwork::initialize(std::function<void()> onComplete) {
  state_->add("sdk-init");
  if (onComplete) onComplete();
}

std::unique_ptr<InterstitialAd> SimulatedAdNetwork::createInterstitial(std::string unitId,
                                                                       int slot) {
  return std::make_unique<Interstitial>(state_, std::move(unitId), slot);
}

std::unique_ptr<BannerView> SimulatedAdNetwork::createBanner(std::string unitId, AdSize size,
                                                             AdPosition position) {
  state_->add("banner-create " + std::string(adPositionName(position)) + " " +
              std::string(size.logWord()) + " " + unitId);
  const int id = state_->nextBannerId++;
  // The id is moved only now, after the log line has used it. A banner already at this position
  // keeps its own record.
  state_->banners.emplace(id, State::BannerRecord{position, size, std::move(unitId), std::nullopt});
  return std::make_unique<Banner>(state_, id);
}

int SimulatedAdNetwork::liveInterstitials() const {
  return state_->liveInterstitials;
}

// Hidden and destroyed banners count too, until their view objects are dropped.
int SimulatedAdNetwork::liveBanners() const {
  return static_cast<int>(state_->banners.size());
}

double SimulatedAdNetwork::lastInterstitialShowTime() const {
  return state_->lastShowAt;
}

int SimulatedAdNetwork::interstitialShows() const {
  return state_->interstitialShows;
}

// Searches from the highest id down, so the newest banner hides older ones at its position even
// when it is itself destroyed.
SimulatedAdNetwork::BannerStatus SimulatedAdNetwork::bannerStatus(AdPosition position) const {
  for (auto it = state_->banners.rbegin(); it != state_->banners.rend(); ++it) {
    if (it->second.position == position) return state_->statusOf(it->second);
  }
  return BannerStatus::None;
}

// The result is a snapshot: the statuses are worked out at this moment and do not follow later
// loads or hides.
std::vector<SimulatedAdNetwork::BannerInfo> SimulatedAdNetwork::banners() const {
  std::vector<BannerInfo> out;
  out.reserve(state_->banners.size());
  for (const auto& [id, view] : state_->banners) {
    out.push_back({view.position, view.size, view.unitId, state_->statusOf(view)});
  }
  return out;
}

}  // namespace nh
