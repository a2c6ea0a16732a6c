/*
 * Runs the online lobby as three pages, choose, join and room, which Show() switches between.
 * Make() and JoinRoom() hand the request to OnlineRoad and open the room page; from then on
 * Update() reads the road's status every frame and ShowRoom() redraws the page from it. The typed
 * code, ready_ and joined_ are kept here, while the seats, the stage and the delays come from the
 * road. Back() steps from the room or join page to an earlier one, and otherwise closes the lobby.
 */
#include "game/multiplayer/online_lobby.h"

#include <cmath>
#include <cstring>

#include "game/foundation/language.h"
#include "game/foundation/sound_players.h"
#include "platform/core/singleton.h"
#include "platform/ui/rect_transform.h"

namespace gb {
namespace {

constexpr Captions kConnecting{"Connecting to the game server…", "Подключение к игровому серверу…", "Oyun sunucusuna bağlanılıyor…"};
constexpr Captions kWaitingPlayers{"Waiting for players: give them the code", "Ждём игроков: скажи им код",
                                   "Oyuncular bekleniyor: onlara kodu söyle"};
constexpr Captions kPressReady{"Everyone is here: press READY", "Все на месте: нажми ГОТОВ", "Herkes burada: HAZIR'a bas"};
constexpr Captions kWaitingReady{"Waiting for the others to be ready", "Ждём, когда все будут готовы", "Diğerlerinin hazır olması bekleniyor"};
constexpr Captions kBegins{"The match begins!", "Матч начинается!", "Maç başlıyor!"};
constexpr Captions kUnreachable{"The game server cannot be reached", "Игровой сервер недоступен", "Oyun sunucusuna ulaşılamıyor"};
constexpr Captions kNoRoom{"No room has this code", "Комнаты с таким кодом нет", "Bu kodla bir oda yok"};
constexpr Captions kFull{"This room is full or already playing", "Эта комната занята или уже играет", "Bu oda dolu ya da oyun başladı"};
constexpr Captions kLost{"The connection was lost", "Соединение потеряно", "Bağlantı koptu"};
constexpr Captions kPlayer{"PLAYER ", "ИГРОК ", "OYUNCU "};
constexpr Captions kYou{" (YOU)", " (ТЫ)", " (SEN)"};
constexpr Captions kSeatReady{"READY", "ГОТОВ", "HAZIR"};
constexpr Captions kSeatNotReady{"NOT READY", "НЕ ГОТОВ", "HAZIR DEĞİL"};
constexpr Captions kSeatFree{"FREE SEAT", "СВОБОДНО", "BOŞ"};
constexpr Captions kRoundTrip{"Round trip ", "Пинг ", "Gidiş-dönüş "};
constexpr Captions kInputDelay{" ms · input delay ", " мс · задержка ввода ", " ms · giriş gecikmesi "};
constexpr Captions kMilliseconds{" ms", " мс", " ms"};
constexpr Captions kReadyButton{"READY", "ГОТОВ", "HAZIR"};
constexpr Captions kNotReadyButton{"NOT READY", "НЕ ГОТОВ", "HAZIR DEĞİL"};

constexpr float kLeaveAside = 140.0f;  // LEAVE beside READY, as the room's card places it

constexpr Color kInk{0.96f, 0.96f, 0.98f, 1.0f};
constexpr Color kFaint{0.62f, 0.65f, 0.76f, 1.0f};
constexpr Color kGo{0.55f, 0.9f, 0.5f, 1.0f};
constexpr Color kTrouble{1.0f, 0.55f, 0.45f, 1.0f};

// Sets text and colour together, so a line that was faint or in the trouble colour doesn't keep it
// when its text changes.
void Say(const Ref<Text>& text, const std::string& what, Color color = kInk) {
  if (Text* t = text.get()) {
    t->SetText(what);
    t->color = color;
  }
}

}  // namespace

void OnlineLobby::Awake() { RegisterNewest(instance, this); }

// A reference to none of the pages hides all three, which is how Close() uses it.
void OnlineLobby::Show(const ObjectRef& page) {
  SetShown(choose, page == choose);
  SetShown(join, page == join);
  SetShown(room, page == room);
  if (page == join) ShowTyped();
}

void OnlineLobby::Close() {
  // Has to come before Show() below, which hides the room page and would make this test fail.
  if (OnlineRoad* road = OnlineRoad::current(); road && Shown(room)) road->Leave();
  Show(ObjectRef());
}

bool OnlineLobby::Showing() const { return Shown(choose) || Shown(join) || Shown(room); }

void OnlineLobby::Back() {
  if (Shown(room)) {
    Leave();
  } else if (Shown(join)) {
    Show(choose);
  } else {
    Close();
  }
}

void OnlineLobby::Make(const std::string& arena) {
  ready_ = false;
  joined_ = false;
  // Without a road nothing is requested; the Update() below then shows the server as unreachable.
  if (OnlineRoad* road = OnlineRoad::current()) road->Make(arena);
  Show(room);
  // Fills the page within this call. It must follow Show(room), because Update() returns at once
  // while the room page is hidden.
  Update();
}

void OnlineLobby::Type(const std::string& letter) {
  // Takes one character at a time, from kCodeLetters, until the code is full; other input is
  // dropped without a message.
  if (letter.size() != 1 || !std::strchr(kCodeLetters, letter[0]) || typed_.size() >= kCodeLength) return;
  typed_ += letter;
  ShowTyped();
}

void OnlineLobby::Erase() {
  if (!typed_.empty()) typed_.pop_back();
  ShowTyped();
}

void OnlineLobby::ShowTyped() {
  // The code in two fours, the places still to type as dashes.
  std::string shown;
  // Places within a half are one space apart, the halves two. With three of eight letters typed,
  // the line is those three and a dash, the wider gap, then four dashes.
  for (size_t i = 0; i < kCodeLength; ++i) {
    if (i == kCodeLength / 2) shown += "  ";
    shown += i < typed_.size() ? typed_[i] : '-';
    if (i + 1 < kCodeLength && i + 1 != kCodeLength / 2) shown += ' ';
  }
  // The colour turns to kGo at the full length, the same one JoinRoom() insists on.
  Say(typed, shown, typed_.size() == kCodeLength ? kGo : kInk);
}

void OnlineLobby::JoinRoom() {
  if (typed_.size() != kCodeLength) return;  // the field shows what is missing
  ready_ = false;
  // Remembered for Leave(), and lets ShowRoom() show the typed code until the road reports one.
  joined_ = true;
  if (OnlineRoad* road = OnlineRoad::current()) road->Join(typed_);
  Show(room);
  Update();
}

void OnlineLobby::ToggleReady() {
  OnlineRoad* road = OnlineRoad::current();
  // Readiness can change only in the lobby stage; in any other a press does nothing and ready_
  // keeps its value.
  if (!road || road->status().stage != OnlineRoad::Stage::kLobby) return;
  ready_ = !ready_;
  road->SetReady(ready_);
  Update();
}

void OnlineLobby::Leave() {
  // Read before the road's Leave(), which may change the stage. Any failure after joining leads
  // back to the keypad with the typed letters kept, while a room made here leads back to the
  // choose page.
  const bool failed = OnlineRoad::current() && OnlineRoad::current()->status().stage == OnlineRoad::Stage::kFailed;
  if (OnlineRoad* road = OnlineRoad::current()) road->Leave();
  ready_ = false;
  // A code that found no room goes back to the keypad, to be mended.
  Show(joined_ && failed ? join : choose);
}

void OnlineLobby::Update() {
  if (!Shown(room)) return;
  OnlineRoad* road = OnlineRoad::current();
  OnlineRoad::Status status;
  if (road) {
    status = road->status();
  } else {
    status.stage = OnlineRoad::Stage::kFailed;
    // A missing road is drawn as a failure, so the page still says why nothing happens.
    status.problem = OnlineRoad::Problem::kUnreachable;
  }
  ShowRoom(status);
}

void OnlineLobby::ShowRoom(const OnlineRoad::Status& s) {
  using Stage = OnlineRoad::Stage;
  // The room's code, or, on the way into a friend's room, the code typed.
  const std::string shown = !s.code.empty() ? s.code : joined_ ? typed_ : "";
  // A full code is cut after its fourth letter; with none, dashes stand in. The faint colour marks
  // a code the road has not reported yet.
  Say(code, shown.size() == kCodeLength ? shown.substr(0, 4) + " " + shown.substr(4) : "- - - -   - - - -",
      s.code.empty() ? kFaint : Color{1.0f, 0.82f, 0.3f, 1.0f});
  // The seats: who is there, who is ready.
  const Ref<Text>* seats[] = {&seat1, &seat2, &seat3};
  // Starts false for an empty list; otherwise a lobby with no seats listed would ask for READY.
  bool everyone = !s.seats.empty();
  for (size_t k = 0; k < 3; ++k) {
    Text* line = seats[k]->get();
    if (!line) continue;
    // The seats show once this player has one.
    line->gameObject().SetActive(k < s.seats.size());
    if (k >= s.seats.size()) continue;
    const OnlineRoad::Seat& seat = s.seats[k];
    // One free seat makes this false for the whole room; a seat that is taken but not ready does
    // not.
    everyone = everyone && seat.taken;
    // s.seat counts from 1: when it is 2, the line for k = 1 gets the (YOU) mark.
    const std::string who = Pick(kPlayer) + std::to_string(k + 1) + (static_cast<int>(k) + 1 == s.seat ? Pick(kYou) : "");
    const std::string state = !seat.taken ? Pick(kSeatFree) : seat.ready ? Pick(kSeatReady) : Pick(kSeatNotReady);
    Say(*seats[k], who + "  ·  " + state, !seat.taken ? kFaint : seat.ready ? kGo : kInk);
  }
  switch (s.stage) {
    case Stage::kNone:
    case Stage::kConnecting:
      Say(status, Pick(kConnecting), kFaint);
      break;
    case Stage::kLobby:
      // Free seats are tested first, so a player who is already ready still reads that players are
      // awaited. Only with all seats taken does ready_ choose between the other two lines.
      Say(status, !everyone ? Pick(kWaitingPlayers) : ready_ ? Pick(kWaitingReady) : Pick(kPressReady), everyone ? kGo : kInk);
      break;
    case Stage::kPlaying:
      Say(status, Pick(kBegins), kGo);
      break;
    case Stage::kFailed: {
      // A problem not named here reads as a lost connection.
      const Captions& why = s.problem == OnlineRoad::Problem::kUnreachable ? kUnreachable
                            : s.problem == OnlineRoad::Problem::kNoRoom  ? kNoRoom
                            : s.problem == OnlineRoad::Problem::kFull    ? kFull
                                                                         : kLost;
      Say(status, Pick(why), kTrouble);
      break;
    }
  }
  // The line is blank outside the lobby stage, and inside it until the road reports a round trip
  // above 0.
  if (s.stage == Stage::kLobby && s.roundTrip > 0.0) {
    // The delay is taken in sixtieths of a second: 3 gives 3 * 1000 / 60 = 50 ms.
    const int delayMs = static_cast<int>(std::lround(s.delay * 1000.0 / 60.0));
    Say(trip, Pick(kRoundTrip) + std::to_string(static_cast<int>(std::lround(s.roundTrip))) + Pick(kInputDelay) +
                  std::to_string(delayMs) + Pick(kMilliseconds), kFaint);
  } else {
    Say(trip, "");
  }
  // Names what a press would do, not the present state: a ready player sees NOT READY. It follows
  // ready_, while the seat lines follow the road's own seat.ready, so the two may differ for a
  // moment.
  Say(readyCaption, Pick(ready_ ? kNotReadyButton : kReadyButton));
  // Without READY (on the way in, or after a failure) LEAVE stands alone in the middle.
  const bool waiting = s.stage == Stage::kLobby;
  SetShown(readyButton, waiting);
  PlaceAcross(leaveButton, waiting ? kLeaveAside : 0.0f);
}

void OnlineLobby::Describe(FieldVisitor& v) {
  v.Field("choose", choose);
  v.Field("join", join);
  v.Field("room", room);
  v.Field("typed", typed);
  v.Field("code", code);
  v.Field("status", status);
  v.Field("trip", trip);
  v.Field("seat1", seat1);
  v.Field("seat2", seat2);
  v.Field("seat3", seat3);
  v.Field("readyCaption", readyCaption);
  v.Field("readyButton", readyButton);
  v.Field("leaveButton", leaveButton);
  // The name "typed" is taken by the label, so the letters themselves go under "typedCode".
  v.Field("typedCode", typed_, FieldFlags::kPrivate);
  v.Field("ready", ready_, FieldFlags::kPrivate);
}

void OnlineLobby::Operations(OperationVisitor& v) {
  v.Operation("Open", [this] { Open(); });
  v.Operation("Close", [this] { Close(); });
  v.Operation("Back", [this] { Back(); });
  v.Operation("Make", [this](const std::string& arena) { Make(arena); });
  v.Operation("OpenJoin", [this] { OpenJoin(); });
  v.Operation("Type", [this](const std::string& letter) { Type(letter); });
  v.Operation("Erase", [this] { Erase(); });
  v.Operation("JoinRoom", [this] { JoinRoom(); });
  v.Operation("ToggleReady", [this] { ToggleReady(); });
  v.Operation("Leave", [this] { Leave(); });
}

}  // namespace gb
