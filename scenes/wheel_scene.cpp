#include "scenes/wheel_scene.h"

#include "game/economy/ad_scripts.h"
#include "game/economy/fortune_wheel.h"
#include "game/foundation/sound_players.h"
#include "game/level/scene_names.h"
#include "platform/ads/ads.h"
#include "platform/ui/focus.h"
#include "scenes/common.h"

namespace gb {
namespace {

constexpr Captions kTitle{"FORTUNE WHEEL", "КОЛЕСО ФОРТУНЫ", "ŞANS ÇARKI"};
constexpr Captions kHint{"Watch an ad, then spin the wheel for coins!", "Посмотри рекламу и крути колесо за монеты!",
                         "Reklam izle, sonra jeton için çarkı çevir!"};
constexpr Captions kWatchAd{"WATCH AD", "СМОТРЕТЬ РЕКЛАМУ", "REKLAM İZLE"};

// The pieces, round the wheel from the top: the coins each pays and its
// weight; the big prizes come up seldom.
struct PieceSpec {
  int amount;
  float chance;
};
constexpr PieceSpec kPieces[] = {{10, 24}, {50, 12}, {25, 18}, {100, 6}, {15, 20}, {0, 8}, {30, 10}, {250, 2}};

}  // namespace

std::optional<SceneBuild> PrepareWheelScene(std::string&) {
  return SceneBuild([] {
    Engine& engine = Engine::Current();
    MenuScript* menu = screens::AddMenuBasics();
    screens::AddBackTo(menu, scenes::kMenu);

    GameObject* sounds = engine.FindByPath("Sounds");
    GameObject* music = screens::AddSound(sounds, "Music", "music_wheel", true);
    // The menu's slider starts at half volume; a saved volume replaces it.
    music->AddComponent<FortuneSound>()->valueVol = 0.5f;
    screens::AddSound(sounds, "SpinStart", "panel_swish")->AddComponent<VguhSound>();
    screens::AddSound(sounds, "Prize", "coins_won")->AddComponent<SoundCoinPlus>();

    GameObject* canvas = ui::MakeCanvas("Canvas");
    screens::AddBackdrop(canvas);
    screens::AddTitle(canvas, kTitle);
    Text* coins = screens::AddCoinPanel(canvas, {0, 0}, {24, 24});
    const Ref<MenuScript> go(menu);
    screens::AddIconButton(canvas, "Home", "ui/icon/home", {1, 0}, {-24, 24})->AddListener([go] {
      if (MenuScript* m = go.get()) m->LevelName(scenes::kMenu);
    });

    // The wheel on the left, the ad and the spin on the right.
    GameObject* wheelObject = ui::MakePinned(canvas, "Wheel", {0.5f, 0}, {-230, 400}, {470, 470});
    auto* wheel = wheelObject->AddComponent<PickerWheel>();
    wheel->raycastTarget = false;
    wheel->wheelSprite = Sprite::Named("ui/wheel");
    wheel->pointerSprite = Sprite::Named("ui/wheel_pointer");
    wheel->amountColor = ui::kInk;
    for (const PieceSpec& piece : kPieces) wheel->pieces.push_back({piece.amount, Sprite::Named("ui/coin/0"), piece.chance});

    GameObject* side = ui::MakePinned(canvas, "Side", {0.5f, 0}, {300, 400}, {440, 420});
    Text* hint = ui::MakeLabel(ui::MakePinned(side, "Hint", {0.5f, 0}, {0, 40}, {440, 80}), kHint, 26, ui::kInk);
    hint->wrap = true;
    Button* adButton = ui::MakeButton(ui::MakePinned(side, "WatchAd", {0.5f, 0}, {0, 140}, {380, 84}), kWatchAd, "ui/button_blue", 28);
    Button* spinButton = ui::MakeButton(ui::MakePinned(side, "Spin", {0.5f, 0}, {0, 250}, {380, 96}),
                                        Demo::kRestingCaptions, "ui/button_green", 40);
    // The main action is the ad, then the spin it pays for.
    adButton->gameObject().AddComponent<FocusFirst>();
    spinButton->gameObject().AddComponent<FocusFirst>();
    Text* prize = ui::MakeLabel(ui::MakePinned(side, "Prize", {0.5f, 0}, {0, 360}, {300, 64}), "", 48, ui::kGold, true);
    prize->outline = 3;
    auto* pop = prize->gameObject().AddComponent<Animator>();
    pop->AddClip("PlusCoin", {AnimationClip::Kind::kPopIn, 0.45f});

    GameObject* adsObject = engine.CreateObject("Ads");
    adsObject->AddComponent<RewardedAdScript>();
    auto* buttons = adsObject->AddComponent<RewardButton>();
    buttons->knopka1 = spinButton;
    buttons->adv1 = adButton;
    const Ref<RewardButton> holder(buttons);
    adButton->AddListener([holder] {
      if (RewardButton* b = holder.get()) b->ShowAdvButton1();
    });
    adsObject->AddComponent<MusicAfterAd>()->buttons = buttons;

    auto* demo = engine.CreateObject("Demo")->AddComponent<Demo>();
    demo->uiSpinButton = spinButton;
    demo->uiSpinButtonText = ui::CaptionOf(spinButton);
    demo->wheel = wheel;
    demo->coinsText = coins;
    demo->PlusDeneg = pop;
    demo->PlusDenegText = prize;
  });
}

}  // namespace gb
