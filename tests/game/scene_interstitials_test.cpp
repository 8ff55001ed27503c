// The game scene's ad moments on their own: which count each moment leaves in the preference,
// and when an ad shows, with and without one loaded.
#include "game_fixture.h"

#include "game/scenes/SceneInterstitials.h"

namespace Velmora {
namespace {

class SceneInterstitialsTest : public testing::GameFixture {
protected:
    // The boot scene's ad controller, with an interstitial loaded unless told otherwise.
    void bootAds(bool loaded = true) {
        boot();
        if (!loaded) ads->failNextLoad();
        engine().loadSceneNow("Scene_Init");
        frames(2);
    }
};

TEST_F(SceneInterstitialsTest, StartsAndAbortsArePacedByTheCountTheyLeaveInThePreference) {
    enum class Moment { Start, Abort };
    struct Case {
        Moment moment;
        int countBefore;
        bool loaded;
        bool shown;
        bool reported; // a due start is reported even without an ad to show
    };
    // The game manager's pacing: interval 1, minimum 2, so the third moment is the first due.
    const Case cases[] = {{Moment::Start, 0, true, false, false}, {Moment::Start, 2, true, true, true},
                          {Moment::Start, 2, false, false, true}, {Moment::Abort, 1, true, false, false},
                          {Moment::Abort, 2, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.moment == Moment::Start ? "start, count " : "abort, count ") + std::to_string(c.countBefore) +
                     (c.loaded ? "" : ", none loaded"));
        wipe();
        bootAds(c.loaded);
        int count = c.countBefore;
        SceneInterstitials moments(count);
        if (c.moment == Moment::Start) EXPECT_EQ(moments.AtStart(), c.shown);
        else moments.AfterAbort();
        EXPECT_EQ(count, c.countBefore + 1);
        EXPECT_EQ(engine().prefs().getInt("InterstitialCount"), c.countBefore + 1);
        EXPECT_EQ(ads->count("showInterstitial"), c.shown ? 1 : 0);
        EXPECT_EQ(events->count(c.moment == Moment::Start ? "Scene_Start_Interstitial" : "Lesson_Abort_Interstitial"),
                  c.reported ? 1 : 0);
    }
}

TEST_F(SceneInterstitialsTest, AResultClosedAfterTheTimeRanOutShowsOneEveryTimeAndCountsNothing) {
    bootAds();
    int count = 0;
    SceneInterstitials moments(count);
    moments.AfterResult();
    EXPECT_EQ(ads->count("showInterstitial"), 1);
    EXPECT_EQ(events->count("Lesson_Result_Interstitial"), 1);
    EXPECT_EQ(count, 0);
}

} // namespace
} // namespace Velmora
