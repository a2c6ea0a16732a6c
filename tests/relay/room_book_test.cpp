// The relay's rooms without the network: seats, the lobby, the frames of a
// match, a late or gone seat, a rejoin, and messages against the rules.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "relay/room_book.h"

namespace gb::relay {
namespace {

using nlohmann::json;

// Stands in for the network: what the book sends is parsed and filed by connection, so a test
// reads it back in order. Text that is not JSON makes the parse throw and so fails the test. Of a
// close only the latest code is kept; its reason is dropped.
struct Mail : Outbox {
  std::map<ConnectionId, std::vector<json>> sent;
  std::map<ConnectionId, int> closed;  // the close code
  std::vector<std::string> log;
  void Send(ConnectionId to, const std::string& text) override { sent[to].push_back(json::parse(text)); }
  void Close(ConnectionId who, int code, const std::string&) override { closed[who] = code; }
  void Log(const std::string& line) override { log.push_back(line); }
  // The messages of a kind sent to a connection.
  std::vector<json> Of(ConnectionId to, const std::string& kind) {
    std::vector<json> found;
    // Indexing the map makes an empty list for a connection that was sent nothing, so asking about
    // it gives no messages instead of an exception.
    for (const json& m : sent[to]) {
      if (m["t"] == kind) found.push_back(m);
    }
    return found;
  }
};

class RoomBookTest : public ::testing::Test {
 protected:
  // The number source multiplies a running counter by an odd constant: the values differ from call
  // to call, yet every run of a test gets the same ones.
  RoomBookTest() : book(mail, Limits{}, [this] { return ++counter * 0x9e3779b97f4a7c15ull; }) {}
  void Say(ConnectionId from, const json& message) { book.Receive(from, message.dump(), now); }
  // A room of two (or three) with every seat taken and ready: its code.
  std::string Match(int seats = 2) {
    // Connection 1 makes the room and the rest join in order, so in these tests a connection's
    // number is also its seat. The code is read from the first "room" message connection 1 ever
    // got, so call this once per test.
    Say(1, {{"t", "make"}, {"seats", seats}, {"level", "Arena2.1"}});
    const std::string code = mail.Of(1, "room").at(0)["code"];
    for (ConnectionId c = 2; c <= static_cast<ConnectionId>(seats); ++c) Say(c, {{"t", "join"}, {"code", code}});
    for (ConnectionId c = 1; c <= static_cast<ConnectionId>(seats); ++c) Say(c, {{"t", "ready"}, {"ready", true}});
    return code;
  }
  void In(ConnectionId from, int frame, int command) { Say(from, {{"t", "in"}, {"f", frame}, {"c", command}}); }

  // The order of these fields matters: the book is built from the mail and draws on the counter,
  // so both must be declared before it.
  Mail mail;
  uint64_t counter = 0;
  RoomBook book;
  // Time moves only where a test adds to it, so lateness does not depend on how fast the machine
  // runs.
  Clock::time_point now = Clock::time_point{} + std::chrono::hours(1);
};

TEST_F(RoomBookTest, ARoomIsMadeUnderACodeHardToGuessAndJoinedWhateverTheCase) {
  Say(1, {{"t", "make"}, {"seats", 2}, {"level", "Arena2.1"}});
  const json room = mail.Of(1, "room").at(0);
  const std::string code = room["code"];
  EXPECT_TRUE(RoomBook::IsCode(code)) << code;
  EXPECT_EQ(room["seat"], 1);
  std::string lower = code;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  Say(2, {{"t", "join"}, {"code", lower}});
  EXPECT_EQ(mail.Of(2, "room").at(0)["seat"], 2);
  // The refusal names a full room, so the code was found and only the third seat was lacking.
  Say(3, {{"t", "join"}, {"code", code}});
  EXPECT_EQ(mail.Of(3, "refused").at(0)["why"], "that room is full");
  EXPECT_NE(mail.Of(1, "room").at(0)["token"], mail.Of(2, "room").at(0)["token"]);
  EXPECT_EQ(mail.log.at(0), "room " + code + " made: 2 seats, Arena2.1");
}

TEST_F(RoomBookTest, EveryFrameGoesToEverySeatOnceAllHaveSentTheirCommand) {
  Match();
  ASSERT_EQ(mail.Of(1, "start").size(), 1u);
  EXPECT_EQ(mail.Of(1, "start")[0]["seed"], mail.Of(2, "start")[0]["seed"]);
  In(1, 0, 2);
  EXPECT_TRUE(mail.Of(1, "frame").empty()) << "seat 2 has not sent frame 0";
  In(1, 1, 3);  // ahead of the others: kept
  In(2, 0, 9);
  // Each frame lists the commands by seat: frame 0 becomes [2, 9] and frame 1 [3, 4], though seat
  // 1 sent both of its own before seat 2 sent any.
  In(2, 1, 4);
  for (ConnectionId c : {1, 2}) {
    const std::vector<json> frames = mail.Of(c, "frame");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]["c"], json::array({2, 9}));
    EXPECT_EQ(frames[1]["c"], json::array({3, 4}));
  }
}

TEST_F(RoomBookTest, ALateSeatHasItsLastCommandRepeatedAndAGoneOneKeepsNobodyWaiting) {
  Match();
  In(1, 0, 2);
  In(2, 0, 3 | 8);  // way 3 with a bomb
  In(1, 1, 2);  // seat 2 is late for frame 1
  now += std::chrono::milliseconds(100);
  book.Tick(now);
  EXPECT_EQ(mail.Of(1, "frame").size(), 1u) << "within the bound the room waits";
  // The clock now stands 300 ms past the commands, so the room's patience must end somewhere
  // between 100 and 300 ms for both checks to hold.
  now += std::chrono::milliseconds(200);
  book.Tick(now);
  ASSERT_EQ(mail.Of(1, "frame").size(), 2u);
  // Seat 2 last sent 3 | 8 = 11; the repeat drops the 8 and leaves 3.
  EXPECT_EQ(mail.Of(1, "frame")[1]["c"], json::array({2, 3})) << "seat 2's last way stands in, without its bomb";
  book.Left(2, now);
  EXPECT_EQ(mail.Of(1, "gone").at(0)["seat"], 2);
  In(1, 2, 1);
  ASSERT_EQ(mail.Of(1, "frame").size(), 3u) << "a gone seat keeps nobody waiting";
  EXPECT_EQ(mail.Of(1, "frame")[2]["c"], json::array({1, 0})) << "and its player stands still";
}

TEST_F(RoomBookTest, AGoneSeatComesBackWithItsTokenAndGetsTheMatchSoFar) {
  const std::string code = Match();
  const std::string token = mail.Of(2, "room").at(0)["token"];
  In(1, 0, 1);
  In(2, 0, 2);
  book.Left(2, now);
  // With seat 2 gone this command completes frame 1 alone, as [3, 0], which the log sent on
  // rejoining must include.
  In(1, 1, 3);
  Say(7, {{"t", "rejoin"}, {"code", code}, {"seat", 2}, {"token", "f00"}});
  EXPECT_EQ(mail.Of(7, "refused").at(0)["why"], "that seat is not yours");
  Say(8, {{"t", "rejoin"}, {"code", code}, {"seat", 2}, {"token", token}});
  EXPECT_EQ(mail.Of(8, "log").at(0)["frames"], json::parse("[[1, 2], [3, 0]]"));
  EXPECT_EQ(mail.Of(8, "start").at(0)["seed"], mail.Of(1, "start").at(0)["seed"]);
  EXPECT_EQ(mail.Of(1, "back").at(0)["seat"], 2);
  // The log held frames 0 and 1, so play resumes at 2. The returned seat speaks first, so its 4 is
  // already in when seat 1 completes the frame.
  In(8, 2, 4);
  In(1, 2, 0);
  EXPECT_EQ(mail.Of(8, "frame").back()["c"], json::array({0, 4}));
}

TEST_F(RoomBookTest, AMessageAgainstTheRulesClosesItsConnectionAndTheRoomGoesOn) {
  Match();
  struct Case {
    json message;
    int code;
  };
  const Case cases[] = {
      {{{"t", "in"}, {"f", 0}, {"c", 1}, {"seat", 2}}, kCloseMalformed},  // another seat's command
      {{{"t", "fly"}}, kCloseMalformed},
      {{{"t", "in"}, {"f", 5000}, {"c", 1}}, kClosePolicy},  // far ahead: memory without bound
      {{{"t", "make"}, {"seats", 9}, {"level", "Arena2.1"}}, kCloseMalformed},
      {{{"t", "make"}, {"seats", 2}, {"level", "../../etc"}}, kCloseMalformed},
  };
  ConnectionId hostile = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.dump());
    // A seat's second connection would need its token; here seat 1 itself speaks.
    const ConnectionId who = c.message["t"] == "make" ? ++hostile : 1;
    // Closing is only recorded here and the book is never told that the connection left, so
    // connection 1 can speak again in the next case.
    Say(who, c.message);
    EXPECT_EQ(mail.closed[who], c.code);
    // Connection 1 serves several cases; without this an earlier code could pass for a later one.
    mail.closed.clear();
  }
  book.Receive(101, "{not json", now);
  EXPECT_EQ(mail.closed[101], kCloseMalformed);
  In(1, 0, 1);
  In(1, 0, 2);
  EXPECT_EQ(mail.closed[1], kClosePolicy) << "a second command for one frame";
  In(2, 0, 3);
  EXPECT_EQ(mail.Of(2, "frame").size(), 1u) << "the room goes on";
}

TEST_F(RoomBookTest, CodesTriedInVainEndTheConnection) {
  // No room exists in this test, so every join fails. The last allowed failure brings the close in
  // place of a refusal, hence one refusal fewer than the limit.
  for (int i = 0; i < Limits{}.maxFailedJoins; ++i) Say(5, {{"t", "join"}, {"code", "ABCDEFGH"}});
  EXPECT_EQ(mail.Of(5, "refused").size(), static_cast<size_t>(Limits{}.maxFailedJoins - 1));
  EXPECT_EQ(mail.closed[5], kClosePolicy);
}

TEST_F(RoomBookTest, SeatsWhoseGamesDifferEndTheMatch) {
  const std::string code = Match(3);
  Say(1, {{"t", "hash"}, {"f", 60}, {"h", "aa"}});
  Say(2, {{"t", "hash"}, {"f", 60}, {"h", "aa"}});
  // Two equal hashes settle nothing against the match; it ends when the third seat reports "bb"
  // for the same frame.
  EXPECT_TRUE(mail.Of(1, "desync").empty());
  Say(3, {{"t", "hash"}, {"f", 60}, {"h", "bb"}});
  EXPECT_EQ(mail.Of(1, "desync").at(0)["f"], 60);
  EXPECT_EQ(book.rooms(), 0u);
  // The count is of frames played, not the frame hashed: no seat sent a command, so it is 0
  // although the hashes name frame 60.
  EXPECT_EQ(mail.log.back(), "room " + code + " closed: the seats' games differ (0 frames)");
}

}  // namespace
}  // namespace gb::relay
