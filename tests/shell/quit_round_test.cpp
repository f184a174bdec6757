// The books of the last round before the application ends: which pages it
// waits for, when it is complete, and a second request.
#include "shell/quit_round.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tolvik::shell {
namespace {

using Then = QuitRound::Then;
using Step = QuitRound::Step;

// One thing that happens to the round, and what it must answer.
struct Event {
  enum Kind { Ready, Gone, Request, Abandon } kind;
  std::string label = "";  // Ready, Gone
  Then then = Then::Exit;  // Request
  // For Ready and Gone: whether the round is now complete; for Request:
  // whether it ends at once.
  bool ends = false;
};

struct Case {
  std::string name;
  std::vector<Event> events;
  std::set<std::string> awaited;  // after the last event
  Then then;
};

Event ready(std::string label, bool ends = false) { return {Event::Ready, std::move(label), Then::Exit, ends}; }
Event gone(std::string label, bool ends = false) { return {Event::Gone, std::move(label), Then::Exit, ends}; }
Event request(Then then, bool ends) { return {Event::Request, "", then, ends}; }
Event abandon() { return {Event::Abandon}; }

class QuitRoundCases : public ::testing::TestWithParam<Case> {};

TEST_P(QuitRoundCases, AnswersAsExpected) {
  const Case& c = GetParam();
  QuitRound round;
  for (std::size_t i = 0; i < c.events.size(); ++i) {
    const Event& e = c.events[i];
    SCOPED_TRACE("event " + std::to_string(i));
    switch (e.kind) {
      case Event::Ready: EXPECT_EQ(round.page_ready(e.label), e.ends); break;
      case Event::Gone: EXPECT_EQ(round.page_gone(e.label), e.ends); break;
      case Event::Request: EXPECT_EQ(round.request(e.then) == Step::EndNow, e.ends); break;
      case Event::Abandon: round.abandon(); break;
    }
  }
  EXPECT_EQ(std::set<std::string>(round.awaited().begin(), round.awaited().end()), c.awaited);
  EXPECT_EQ(round.then(), c.then);
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, QuitRoundCases,
    ::testing::Values(
        Case{"NoPageTakesPart", {request(Then::Exit, true)}, {}, Then::Exit},
        Case{"OnePageAnswers", {ready("main"), request(Then::Exit, false), ready("main", true)}, {}, Then::Exit},
        Case{"APageNotAskedDoesNotCount",
             {ready("main"), request(Then::Restart, false), ready("capture"), ready("other")},
             {"main"},
             Then::Restart},
        Case{"TheLastOfTwoPagesGoes",
             {ready("main"), ready("capture"), request(Then::Exit, false), ready("capture"), gone("main", true)},
             {},
             Then::Exit},
        Case{"APageReloadedBeforeTheEndIsNotWaitedFor",
             {ready("main"), gone("main"), request(Then::Exit, true)},
             {},
             Then::Exit},
        Case{"ASecondRequestEndsAtOnceAsAnExit",
             {ready("main"), request(Then::Restart, false), request(Then::Exit, true)},
             {},
             Then::Exit},
        Case{"AnExitThenARestartEndsAtOnceAsAnExit",
             {ready("main"), request(Then::Exit, false), request(Then::Restart, true)},
             {},
             Then::Exit},
        Case{"ASecondRestartRestartsAtOnce",
             {ready("main"), request(Then::Restart, false), request(Then::Restart, true)},
             {},
             Then::Restart},
        Case{"AFailedRestartLeavesThePagesTakingPart",
             {ready("main"), request(Then::Restart, false), ready("main", true), abandon(), request(Then::Exit, false)},
             {"main"},
             Then::Exit}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace tolvik::shell
