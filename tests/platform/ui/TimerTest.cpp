// The timer: periods on a real message loop, restarting only on a change, and exceptions from its
// handler going to the standard error handling.

#include "platform/ui/Timer.h"
#include "platform/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace uitest;
using Clock = std::chrono::steady_clock;

namespace {

// Whole milliseconds, with the fraction cut off: 379.9 ms reads as 379.
int ElapsedMs(Clock::time_point Since) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - Since).count());
}

// At is written on the first tick alone and stays -1 until then, while Count goes on with later
// ticks.
struct TFirstTick {
    Clock::time_point Start = Clock::now();
    int At = -1;
    int Count = 0;
};

TEST(TimerTest, StartsEnabledWithOneSecondAndRunsOnlyWithAHandler) {
    TTimer timer;
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000u);
    EXPECT_FALSE(timer.Running()) << "no handler, no timer";
    int ticks = 0;
    // The timer is already enabled, so setting the handler is what starts it, with this period in
    // place.
    timer.SetInterval(20);
    timer.SetOnTimer([&](TObject* Sender) {
        EXPECT_EQ(Sender, &timer);
        ++ticks;
    });
    EXPECT_TRUE(timer.Running());
    PumpFor(300);
    // 300 ms has room for about 15 periods of 20 ms; asking for only 3 leaves slack for a busy
    // machine.
    EXPECT_GE(ticks, 3);
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Running());
    const int stopped = ticks;
    PumpFor(100);
    EXPECT_EQ(ticks, stopped);
}

// Each case sets a value 250 ms into a 400 ms period: the same value keeps the period (the tick comes
// about 150 ms later), a different one starts it again (at least a full period later).
TEST(TimerTest, ADifferentValueRestartsThePeriodTheSameChangesNothing) {
    const struct {
        const char* Name;
        std::function<void(TTimer&)> Set;
        int Period;
        bool Restarts;
    } cases[] = {
        {"same interval", [](TTimer& t) { t.SetInterval(400); }, 400, false},
        {"same enabled", [](TTimer& t) { t.SetEnabled(true); }, 400, false},
        {"other interval", [](TTimer& t) { t.SetInterval(450); }, 450, true},
        {"disable and enable",
         [](TTimer& t) {
             t.SetEnabled(false);
             t.SetEnabled(true);
         },
         400, true},
    };
    for (const auto& c : cases) {
        TTimer timer;
        // Kept off during the setup, so that the 400 ms period begins at SetEnabled(true), right
        // before the 250 ms of pumping.
        timer.SetEnabled(false);
        timer.SetInterval(400);
        TFirstTick tick;
        Clock::time_point setAt;
        timer.SetOnTimer([&](TObject*) {
            if (tick.Count++ == 0) {
                tick.At = ElapsedMs(setAt);
            }
        });
        timer.SetEnabled(true);
        PumpFor(250);
        // A tick this early would have been measured from a setAt not yet assigned, so the case
        // stops here.
        ASSERT_EQ(tick.Count, 0) << c.Name;
        setAt = Clock::now();
        c.Set(timer);
        // Short slices end the wait soon after the first tick, before a second can come; 3000 ms
        // bounds it when none comes.
        while (tick.Count == 0 && ElapsedMs(setAt) < 3000) {
            PumpFor(5);
        }
        ASSERT_EQ(tick.Count, 1) << c.Name;
        if (c.Restarts) {
            // A restarted 400 ms period must give at least 380 and a 450 ms one at least 430; an
            // undisturbed one gives about 150, well below 300.
            EXPECT_GE(tick.At, c.Period - 20) << c.Name;
        } else {
            EXPECT_LT(tick.At, c.Period - 100) << c.Name;
        }
    }
}

TEST(TimerTest, ATickCanBeRaisedByCallingTheHandler) {
    TTimer timer;
    timer.SetEnabled(false);
    int ticks = 0;
    timer.SetOnTimer([&](TObject*) { ++ticks; });
    timer.Timer();
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer.Running());
    timer.Tag = 10;
    EXPECT_EQ(timer.Tag, 10);
}

TEST(TimerTest, AnExceptionFromTheHandlerGoesToTheErrorBoxAndLoopGoesOn) {
    Application.Initialize();
    TTimer failing;
    failing.SetInterval(10);
    failing.SetOnTimer([&](TObject*) {
        // Switched off before the throw, since the error box runs a message loop in which a 10 ms
        // timer would tick and throw again.
        failing.SetEnabled(false);
        throw Exception("Could not retrieve thumbnail");
    });
    TTimer healthy;
    int healthyTicks = 0;
    healthy.SetInterval(10);
    healthy.SetOnTimer([&](TObject*) { ++healthyTicks; });

    // Must exist before the pumping: the error box holds this thread inside PumpFor until the
    // answerer's own thread presses OK.
    TDialogAnswerer answer({.Kind = TDialogAction::Press, .Button = "OK"});
    PumpFor(400);
    TDialogSeen seen = answer.Wait();
    ASSERT_TRUE(seen.Found);
    EXPECT_EQ(seen.Caption, Application.Title);
    EXPECT_EQ(seen.Texts, std::vector<std::string>{"Could not retrieve thumbnail"});
    // Counted after the box has closed, so ticks from its own message loop can't satisfy the
    // check.
    const int before = healthyTicks;
    PumpFor(200);
    EXPECT_GT(healthyTicks, before) << "the program goes on after the error box";
}

} // namespace
