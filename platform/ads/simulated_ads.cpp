/*
 * Runs ads without a network: settings decide how often a load fills or a show fails and how long
 * the card must stay. Loaders and ads post their results to the service instead of raising them
 * inside the call, and PollInput runs the posted events that are due. It then turns the open
 * card's click, reward and closing into events, in that order. One card is open at a time, and
 * while it is, the game's input is covered and its audio paused. The settings file and the command
 * line both reach the settings through Describe.
 */
#include "platform/ads/simulated_ads.h"

#include <cstdlib>

#include "platform/audio/audio.h"
#include "platform/core/files.h"
#include "platform/core/field_json.h"
#include "platform/core/fields.h"
#include "platform/input/input.h"
#include "platform/locale/locale.h"
#include "platform/ui/builders.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"

namespace gb::ads {
namespace {


// ---- Settings ------------------------------------------------------------------------------



// A text field of 1 to 200 characters.
void ShortText(FieldVisitor& v, const char* name, std::string& text) {
  // The access keeps a reference to text, so it may be used only while the settings object lives.
  // The setter returns the fault as a message, or an empty string once the value is stored.
  FieldAccess access;
  access.get = [&text](Json& out) { out = text; };
  access.set = [&text](const Json& value) -> std::string {
    if (!value.is_string() || value.get<std::string>().empty() || value.get<std::string>().size() > 200) {
      return "expected a text of 1 to 200 characters";
    }
    text = value.get<std::string>();
    return {};
  };
  v.Visit(name, FieldFlags::kNone, access);
}

// Texts by language code, English among them.
void Texts(FieldVisitor& v, const char* name, std::map<std::string, std::string>& texts) {
  FieldAccess access;
  access.get = [&texts](Json& out) { out = texts; };
  access.set = [&texts](const Json& value) -> std::string {
    if (!value.is_object() || !value.contains("en")) return "expected texts by language code, with \"en\"";
    // Built apart and moved in at the end, so a fault halfway through leaves the old texts whole.
    std::map<std::string, std::string> parsed;
    for (const auto& [code, text] : value.items()) {
      if (!text.is_string()) return "the text for \"" + code + "\" is not a text";
      parsed[code] = text.get<std::string>();
    }
    texts = std::move(parsed);
    return {};
  };
  v.Visit(name, FieldFlags::kNone, access);
}

// At most 8 sprite names.
void SpriteNames(FieldVisitor& v, const char* name, std::vector<std::string>& names) {
  FieldAccess access;
  access.get = [&names](Json& out) { out = names; };
  access.set = [&names](const Json& value) -> std::string {
    if (!value.is_array() || value.size() > 8) return "expected a list of at most 8 sprite names";
    std::vector<std::string> parsed;
    for (const Json& item : value) {
      if (!item.is_string()) return "expected sprite names";
      parsed.push_back(item.get<std::string>());
    }
    names = std::move(parsed);
    return {};
  };
  v.Visit(name, FieldFlags::kNone, access);
}

// The settings only the file sets: the card's texts and art.
bool OnCommandLine(const std::string& name) {
  // Any name not listed here counts as one --ads can set, even a name that does not exist;
  // Override tests for existence itself. A new setting that holds texts by language or a list
  // needs its name added here.
  for (const char* own : {"headline", "reward_wait", "reward_done", "call_to_action", "tag", "art"}) {
    if (name == own) return false;
  }
  return true;
}

// The settings' names and their values now, from Describe.
Json Values(SimulatedAdSettings& s) {
  JsonFieldWriter writer;
  s.Describe(writer);
  return writer.result;
}

// The names of the file, or only those --ads can set.
std::string KeyNames(SimulatedAdSettings& s, bool commandLine) {
  std::string names;
  const Json values = Values(s);  // kept: the loop runs over it
  for (const auto& [name, value] : values.items()) {
    if (!commandLine || OnCommandLine(name)) names += (names.empty() ? "" : ", ") + name;
  }
  return names;
}

// Sets one setting; returns what is wrong, or "" (found tells whether it exists).
std::string Apply(SimulatedAdSettings& s, const std::string& name, const Json& value, bool& found) {
  // The setter goes through Describe like any other visitor, so a value gets the same checks
  // whether it comes from the file or from --ads.
  JsonFieldSetter setter(name, value);
  s.Describe(setter);
  found = setter.found;
  return setter.error;
}

// A value as --ads writes it, read as the setting's current value is: a
// number, a flag (true, false, 1, 0) or a text.
std::optional<Json> ParseOverride(const Json& current, const std::string& text) {
  if (current.is_number()) {
    char* end = nullptr;
    const double x = std::strtod(text.c_str(), &end);
    // The whole text must be a number: "0.5" is read, while "0.5s" leaves end on the "s" and is
    // refused.
    if (text.empty() || *end != '\0') return std::nullopt;
    return Json(x);
  }
  if (current.is_boolean()) {
    if (text == "true" || text == "1") return Json(true);
    if (text == "false" || text == "0") return Json(false);
    return std::nullopt;
  }
  return Json(text);
}

// Falls back from the system's language to English, and to an empty text when there is no English
// either.
std::string InLanguage(const std::map<std::string, std::string>& texts) {
  if (auto it = texts.find(Locale::SystemLanguage()); it != texts.end()) return it->second;
  auto en = texts.find("en");
  return en != texts.end() ? en->second : std::string();
}

// The search goes on behind the inserted text, so a replacement that contains what is not replaced
// again. The text to find must not be empty, since an empty one is found at every position and the
// loop would not end.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

}  // namespace

// The one list of setting names: it serves to read the values, to set one by name and to list the
// names in error messages. A setting left out here can be neither loaded nor overridden.
void SimulatedAdSettings::Describe(FieldVisitor& v) {
  ShortText(v, "interstitial_unit", interstitialUnit);
  ShortText(v, "rewarded_unit", rewardedUnit);
  v.Field("latency", latency, FieldRange{0, 60});
  v.Field("fill", fill, FieldRange{0, 1});
  v.Field("fail_show", failShow, FieldRange{0, 1});
  v.Field("close_after", closeAfter, FieldRange{0, 60});
  v.Field("reward_after", rewardAfter, FieldRange{0, 120});
  v.Field("min_interval", minInterval, FieldRange{0, 3600});
  v.Field("impression_data", impressionData);
  v.Field("reward_amount", rewardAmount, FieldRange{-1000000, 1000000});
  ShortText(v, "reward_type", rewardType);
  Texts(v, "headline", headline);
  Texts(v, "reward_wait", rewardWait);
  Texts(v, "reward_done", rewardDone);
  Texts(v, "call_to_action", callToAction);
  Texts(v, "tag", tag);
  SpriteNames(v, "art", art);
}

// Settings the file does not name keep their defaults. The first fault refuses the whole file, and
// error then says which setting was at fault.
std::optional<SimulatedAdSettings> SimulatedAdSettings::Load(const std::string& path, std::string& error) {
  std::string text, problem;
  if (!ReadFile(path, text, problem, 1u << 16)) {
    error = problem;
    return std::nullopt;
  }
  std::optional<Json> parsed = ParseJsonText(text, path, error);
  if (!parsed) return std::nullopt;
  const Json& document = *parsed;
  if (!document.is_object()) {
    error = path + ": not a JSON object";
    return std::nullopt;
  }
  SimulatedAdSettings settings;
  for (const auto& [name, value] : document.items()) {
    bool found = false;
    const std::string fault = Apply(settings, name, value, found);
    if (!found) {
      error = path + ": no setting is named " + QuotedText(name) + " (settings: " + KeyNames(settings, false) + ")";
      return std::nullopt;
    }
    if (!fault.empty()) {
      error = path + ": " + name + ": " + fault;
      return std::nullopt;
    }
  }
  return settings;
}

// Pairs are applied one by one to this object, so those before a faulty pair stay set when it
// returns false. In "fill=0,latency=2" the first pair ends at the comma at 6 and the next starts
// at 7; the last one ends at 16, and start becomes 17, which ends the loop. An empty string or a
// trailing comma yields an empty pair, which is refused.
bool SimulatedAdSettings::Override(const std::string& pairs, std::string& error) {
  size_t start = 0;
  while (start <= pairs.size()) {
    const size_t comma = std::min(pairs.find(',', start), pairs.size());
    const std::string pair = pairs.substr(start, comma - start);
    start = comma + 1;
    // Only the first equals sign divides the pair, so a value may contain others.
    const size_t equals = pair.find('=');
    if (equals == std::string::npos) {
      error = QuotedText(pair) + ": expected KEY=VALUE";
      return false;
    }
    const std::string name = pair.substr(0, equals);
    const Json values = Values(*this);
    if (values.contains(name) && !OnCommandLine(name)) {
      error = QuotedText(name) + ": set in the settings file, not here (here: " + KeyNames(*this, true) + ")";
      return false;
    }
    if (!values.contains(name)) {
      error = QuotedText(name) + ": no such setting (settings: " + KeyNames(*this, true) + ")";
      return false;
    }
    // The current value tells which type to read, so the existence of the name has to be tested
    // before this.
    const std::optional<Json> value = ParseOverride(values[name], pair.substr(equals + 1));
    bool found = false;
    std::string fault = value ? Apply(*this, name, *value, found) : "cannot read " + QuotedText(pair.substr(equals + 1));
    if (!fault.empty()) {
      error = name + ": " + fault;
      return false;
    }
  }
  return true;
}

// ---- Ads and loaders --------------------------------------------------------------------------

// What the service keeps of an ad: whether it is destroyed or shown, and how
// to raise its events.
class SimulatedAd : public std::enable_shared_from_this<SimulatedAd> {
 public:
  // Neither pointer owns the ad: rewarded is the same object as ad, or null for an interstitial.
  // The ad sets destroyed when it goes, so the raising methods must test that flag before they
  // touch either one.
  explicit SimulatedAd(Ad& ad, RewardedAd* rewarded) : ad_(ad), rewarded_(rewarded) {}
  bool destroyed = false;
  bool shown = false;
  // Raises through the ad, unless it has been destroyed meanwhile.
  void Raise(const std::function<void(Ad&)>& raise) {
    if (!destroyed) raise(ad_);
  }
  void RaiseRewarded(const Reward& reward) {
    if (!destroyed && rewarded_) rewarded_->rewarded.Raise(reward);
  }
  bool isRewarded() const { return rewarded_ != nullptr; }

 private:
  Ad& ad_;
  RewardedAd* rewarded_;
};

namespace {

// The ad the game holds. It alone keeps state_ for good; posted events and the open card hold weak
// pointers to it, so they fall silent once the game drops the ad.
template <class Base>
class Simulated : public Base {
 public:
  explicit Simulated(SimulatedAdService& service) : service_(service) {
    RewardedAd* rewarded = nullptr;
    if constexpr (std::is_same_v<Base, RewardedAd>) rewarded = this;
    state_ = std::make_shared<SimulatedAd>(*this, rewarded);
  }
  ~Simulated() override { state_->destroyed = true; }

  void Show() override {
    if (state_->destroyed) return;
    std::weak_ptr<SimulatedAd> state = state_;
    // The failure is posted with no delay, so it reaches the handlers from PollInput and not while
    // the caller is still inside Show.
    auto failed = [this, state](std::string message) {
      service_.Post(0, [state, message] {
        if (auto ad = state.lock()) ad->Raise([&](Ad& a) { a.failedToShow.Raise(message); });
      });
    };
    // The order decides which reason is reported, and the chance is drawn only when nothing else
    // stands in the way. A refused show leaves shown false, so the same ad may be tried again.
    if (state_->shown) return failed("The ad has already been shown");
    if (service_.showing()) return failed("Another ad is on screen");
    if (!state_->isRewarded() && service_.Capped()) return failed("The ad is not ready");
    if (service_.Chance(service_.settings().failShow)) return failed("The ad could not be shown");
    state_->shown = true;
    service_.Open(state_, state_->isRewarded());
  }
  void Destroy() override { state_->destroyed = true; }

 private:
  SimulatedAdService& service_;
  std::shared_ptr<SimulatedAd> state_;
};

template <class AdType>
class SimulatedLoader : public Loader<AdType> {
 public:
  // Lets a pending result find out that its loader is gone: the posted event holds only a weak
  // pointer to this flag and must test it before it touches the loader.
  explicit SimulatedLoader(SimulatedAdService& service) : service_(service), alive_(std::make_shared<bool>(true)) {}
  ~SimulatedLoader() override { *alive_ = false; }

  void Load(const AdRequest& request) override {
    std::weak_ptr<bool> alive = alive_;
    constexpr bool kCapped = !std::is_same_v<AdType, RewardedAd>;
    // Decided when the load is asked for, not when the result arrives after the latency. An empty
    // unit identifier fails without drawing a chance, and only interstitials are held back by the
    // interval.
    const bool fills = !request.adUnitId.empty() && service_.Chance(service_.settings().fill) &&
                       !(kCapped && service_.Capped());
    SimulatedAdService& service = service_;
    service_.Post(service_.settings().latency, [this, alive, fills, &service] {
      auto living = alive.lock();
      if (!living || !*living) return;
      if (fills) {
        // The ad is made only now and handed over in a shared pointer; if no handler keeps it, it
        // is gone as soon as the event ends.
        this->loaded.Raise(std::make_shared<Simulated<AdType>>(service));
      } else {
        this->failedToLoad.Raise("No fill");
      }
    });
  }

 private:
  SimulatedAdService& service_;
  std::shared_ptr<bool> alive_;
};

constexpr Color kDim{0.02f, 0.02f, 0.06f, 0.86f};
constexpr Color kGold{1.0f, 0.82f, 0.3f, 1.0f};
constexpr Color kInk{0.96f, 0.96f, 0.98f, 1.0f};

GameObject* Element(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
  return ui::MakePinned(parent, name, anchor, position, size);
}

Image* Picture(GameObject* object, const std::string& sprite, bool sliced = false) {
  Image* image = ui::MakeImage(object, sprite, Color::white(), sliced);
  // A sliced picture stretches to the size of its element, while any other keeps its proportions
  // within it.
  image->preserveAspect = !sliced;
  return image;
}

// The card's captions are bold, with an outline of 2 at every size.
Text* Caption(GameObject* object, const std::string& text, int size, Color color) {
  Text* label = ui::MakeLabel(object, text, size, color, true);
  label->outline = 2;
  return label;
}

}  // namespace

// ---- The card on screen ---------------------------------------------------------------------------

struct SimulatedAdService::Screen {
  // Weak, so the game may drop the ad while its card is up. The card still counts down and can be
  // closed, but it raises no more events.
  std::weak_ptr<SimulatedAd> ad;
  bool rewarded = false;
  double openedAt = 0.0;
  // Set when the reward is raised, so that it is given once for each opening.
  bool paid = false;
  // The buttons' listeners only set this and clicked; PollInput acts on them later, so the card is
  // not torn down inside its own button's press.
  bool closing = false;
  bool clicked = false;
  ObjectRef root, countdown, close, status;
};

SimulatedAdService::SimulatedAdService(SimulatedAdSettings settings) : settings_(std::move(settings)) {}

SimulatedAdService::~SimulatedAdService() {
  // The engine may already be gone when the service ends, hence TryCurrent.
  if (Engine* engine = Engine::TryCurrent()) engine->RemoveService(ServiceSlot::kAds, this);
  // A card still open would otherwise leave the input covered and the audio paused after the
  // service is gone.
  if (screen_) {
    if (Input* input = Input::Current()) input->SetCovered(false);
    if (AudioSystem* audio = AudioSystem::Current()) audio->SetPaused(false);
  }
}

std::unique_ptr<InterstitialAdLoader> SimulatedAdService::CreateInterstitialLoader() {
  return std::make_unique<SimulatedLoader<InterstitialAd>>(*this);
}

std::unique_ptr<RewardedAdLoader> SimulatedAdService::CreateRewardedLoader() {
  return std::make_unique<SimulatedLoader<RewardedAd>>(*this);
}

bool SimulatedAdService::showing() const { return screen_ != nullptr; }

// Null until the card has been up for close_after seconds, because Refresh keeps the button
// inactive until then.
Button* SimulatedAdService::closeButton() const {
  GameObject* close = screen_ ? screen_->close.get() : nullptr;
  if (!close || !close->activeInHierarchy()) return nullptr;
  Button* button = close->GetComponent<Button>();
  return button && button->interactable() ? button : nullptr;
}

// Due times use the unscaled clock, so a change of the game's time scale does not hold ads back.
// An event posted at 10 with a delay of 0.5 runs in the first PollInput at 10.5 or later.
void SimulatedAdService::Post(double delaySeconds, std::function<void()> event) {
  Engine* engine = Engine::TryCurrent();
  const double now = engine ? engine->clock().unscaledTime : 0.0;
  posted_.push_back({now + delaySeconds, std::move(event)});
}

bool SimulatedAdService::Chance(double share) {
  // A share of 0 or 1 is certain and draws no number.
  if (share <= 0.0) return false;
  if (share >= 1.0) return true;
  // Its own numbers, so ads never shift the game's random sequence.
  chanceState_ ^= chanceState_ << 13;
  chanceState_ ^= chanceState_ >> 7;
  chanceState_ ^= chanceState_ << 17;
  // The shift keeps the top 53 bits of a 64-bit state, and the divisor is 2 to the power of 53, so
  // the result runs from 0 to just under 1. The state must start at something other than 0, since
  // these shifts and exclusive ors turn 0 into 0 again.
  return static_cast<double>(chanceState_ >> 11) / 9007199254740992.0 < share;
}

bool SimulatedAdService::Capped() const {
  const Engine* engine = Engine::TryCurrent();
  const double now = engine ? engine->clock().unscaledTime : 0.0;
  // A negative lastInterstitial_ means none has been shown, and an interval of 0 turns the cap
  // off. With an interval of 60 and the last one opened at 100, the cap holds at 159 and is gone
  // at 160.
  return settings_.minInterval > 0 && lastInterstitial_ >= 0 && now - lastInterstitial_ < settings_.minInterval;
}

// Expects no card to be open, which Show has tested through showing(); a second card would replace
// screen_ and leave the first one's canvas behind.
void SimulatedAdService::Open(std::shared_ptr<SimulatedAd> ad, bool rewarded) {
  Engine& engine = Engine::Current();
  // The interval counts from the opening of an interstitial, and rewarded ads do not restart it.
  if (!rewarded) lastInterstitial_ = engine.clock().unscaledTime;
  screen_ = std::make_unique<Screen>();
  screen_->ad = ad;
  screen_->rewarded = rewarded;
  screen_->openedAt = engine.clock().unscaledTime;
  // The cover and the pause set here are taken back in Close, or in the destructor if the card is
  // still open then.
  if (Input* input = Input::Current()) input->SetCovered(true);
  if (AudioSystem* audio = AudioSystem::Current()) audio->SetPaused(true);

  // Over everything, kept across scene loads until it is closed.
  GameObject* root = ui::MakeCanvas("AdScreen", 1000);
  engine.DontDestroyOnLoad(root);
  ui::MakeImage(root, "", kDim);  // takes every tap
  screen_->root = root;

  GameObject* card = Element(root, "Card", {0.5f, 0.5f}, {0, 0}, {760, 520});
  Picture(card, "ui/panel", true);
  Caption(Element(card, "Tag", {0, 0}, {108, 34}, {160, 36}), InLanguage(settings_.tag), 22, kGold)->horizontal =
      Text::Align::kStart;
  Caption(Element(card, "Title", {0.5f, 0}, {0, 84}, {600, 84}), "GRIDBLAST", 64, kGold);
  const int count = static_cast<int>(settings_.art.size());
  for (int i = 0; i < count; ++i) {
    // Centres the row on the card at steps of 112: three sprites stand at -112, 0 and 112, two at
    // -56 and 56.
    const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * 112.0f;
    Picture(Element(card, "Art" + std::to_string(i + 1), {0.5f, 0}, {x, 196}, {96, 96}), settings_.art[i]);
  }
  Text* headline = Caption(Element(card, "Headline", {0.5f, 0}, {0, 314}, {660, 64}), InLanguage(settings_.headline), 28, kInk);
  headline->wrap = true;
  screen_->status = Element(card, "Status", {0.5f, 0}, {0, 372}, {600, 36});
  Caption(screen_->status.get(), "", 24, kGold);
  screen_->status->SetActive(rewarded);

  GameObject* play = Element(card, "Play", {0.5f, 0}, {0, 446}, {320, 72});
  Picture(play, "ui/button_green", true);
  Button* playButton = play->AddComponent<Button>();
  play->AddComponent<FocusSkip>();
  Caption(Element(play, "Label", {0.5f, 0.5f}, {0, -2}, {290, 60}), InLanguage(settings_.callToAction), 30, kInk);
  // The listeners keep a plain pointer to the screen, so they may run only while screen_ still
  // owns it.
  Screen* screen = screen_.get();
  playButton->AddListener([screen] { screen->clicked = true; });

  screen_->countdown = Element(card, "Countdown", {1, 0}, {-52, 52}, {60, 60});
  Picture(screen_->countdown.get(), "ui/button_gray", true);
  Caption(Element(screen_->countdown.get(), "Label", {0.5f, 0.5f}, {0, -2}, {50, 50}), "", 26, kInk);
  // Takes the same place as the countdown; Refresh shows one of the two at a time.
  screen_->close = Element(card, "Close", {1, 0}, {-52, 52}, {60, 60});
  Picture(screen_->close.get(), "ui/button_red", true);
  screen_->close->AddComponent<Button>()->AddListener([screen] { screen->closing = true; });
  screen_->close->AddComponent<FocusFirst>();
  Picture(Element(screen_->close.get(), "Icon", {0.5f, 0.5f}, {0, -2}, {36, 36}), "ui/icon/close")->raycastTarget = false;
  screen_->close->SetActive(false);
  // Fills in the labels before the card is first seen, and with close_after at 0 it brings up the
  // close button at once.
  Refresh();

  // Shown, then counted as an impression, as a network reports them.
  std::weak_ptr<SimulatedAd> state = ad;
  const bool withData = settings_.impressionData;
  const std::string unit = rewarded ? settings_.rewardedUnit : settings_.interstitialUnit;
  // The state is locked anew for the second event, because a handler of shown may drop or destroy
  // the ad, and then no impression follows.
  Post(0, [state, withData, unit] {
    if (auto a = state.lock()) a->Raise([](Ad& x) { x.shown.Raise(); });
    if (auto a = state.lock()) {
      a->Raise([&](Ad& x) {
        if (withData) {
          // Lives only for the length of the event, so a handler that needs the data later must
          // copy it.
          ImpressionData data{"{\"ad_unit\":\"" + unit + "\",\"network\":\"simulated\"}"};
          x.impression.Raise(&data);
        } else {
          x.impression.Raise(nullptr);
        }
      });
    }
  });
}

// Needs an open card. Its parts are looked up through references that may have become null, hence
// the tests before each use.
void SimulatedAdService::Refresh() {
  const double watched = Engine::Current().clock().unscaledTime - screen_->openedAt;
  const bool closable = watched >= settings_.closeAfter;
  if (screen_->countdown) {
    screen_->countdown->SetActive(!closable);
    if (Text* label = screen_->countdown->GetComponentInChildren<Text>()) {
      // Rounded up, so the count does not reach 0 early: with close_after 5 and 1.2 seconds
      // watched, 3.8 are left and the label shows 4.
      label->SetText(std::to_string(static_cast<int>(std::ceil(settings_.closeAfter - watched))));
    }
  }
  if (screen_->close) screen_->close->SetActive(closable);
  if (screen_->rewarded && screen_->status) {
    const int left = static_cast<int>(std::ceil(settings_.rewardAfter - watched));
    if (Text* label = screen_->status->GetComponent<Text>()) {
      label->SetText(screen_->paid ? InLanguage(settings_.rewardDone)
                                   : ReplaceAll(InLanguage(settings_.rewardWait), "{0}", std::to_string(left > 0 ? left : 0)));
    }
  }
}

// The order matters to a handler of dismissed that shows the next ad at once. The screen is
// cleared first, so showing() is already false, and the cover and pause are lifted first, so they
// do not undo those of the new card. The weak pointer is copied out because the screen that holds
// it goes before the event is raised.
void SimulatedAdService::Close() {
  std::weak_ptr<SimulatedAd> ad = screen_->ad;
  if (screen_->root) Engine::Current().Destroy(screen_->root.get());
  screen_.reset();
  if (Input* input = Input::Current()) input->SetCovered(false);
  if (AudioSystem* audio = AudioSystem::Current()) audio->SetPaused(false);
  if (auto a = ad.lock()) a->Raise([](Ad& x) { x.dismissed.Raise(); });
}

void SimulatedAdService::PollInput() {
  // What is due now; what these events post waits for the next frame.
  const double now = Engine::Current().clock().unscaledTime;
  // Due events are moved out before any of them runs, since an event may post another and so
  // change posted_ during the loop. They run in the order they were posted, even if a later one
  // was due earlier.
  std::vector<std::function<void()>> due;
  for (auto it = posted_.begin(); it != posted_.end();) {
    // The small margin keeps a rounding error in the sum of time and delay from putting an event
    // off by a frame.
    if (it->when <= now + 1e-9) {
      due.push_back(std::move(it->event));
      it = posted_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& event : due) {
    if (event) event();
  }

  // Tested again after each round of handlers below, since their code runs between these steps.
  if (!screen_) return;
  if (screen_->clicked) {
    // Cleared before the handlers run; several presses within one frame raise a single clicked
    // event.
    screen_->clicked = false;
    if (auto a = screen_->ad.lock()) a->Raise([](Ad& x) { x.clicked.Raise(); });
  }
  if (!screen_) return;
  const double watched = now - screen_->openedAt;
  // Stands before the closing test, so a card closed in the very frame its reward falls due still
  // pays before it is dismissed. Closed earlier, as when close_after is shorter than reward_after,
  // it pays nothing.
  if (screen_->rewarded && !screen_->paid && watched >= settings_.rewardAfter) {
    screen_->paid = true;
    if (auto a = screen_->ad.lock()) a->RaiseRewarded({settings_.rewardAmount, settings_.rewardType});
  }
  if (!screen_) return;
  if (screen_->closing) {
    Close();
    return;
  }
  Refresh();
}

}  // namespace gb::ads
