// What the game reads from outside besides its saves: input scripts, --tap specs and the update
// announcement. Numbers that do not fit, are not finite or trail junk are refused, never wrapped.
#include "common/input_script.h"
#include "engine/core/input.h"
#include "common/remote_config.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>

namespace Velmora::app {
namespace {

// A valid spec is x,y@frame, with fractions allowed in the coordinates but not in the frame. The
// refused rows cover non-finite and negative numbers, a leading plus, trailing text, missing or
// swapped parts, and numbers too large: 2147483648 is one more than a signed 32-bit integer holds.
TEST(TapSpecTest, AcceptsPixelsAndFramesAndRefusesWhatDoesNotFit) {
    const struct {
        const char* spec;
        bool ok;
    } cases[] = {
        {"640,360@200", true},       {"0,0@0", true},          {"10.5,20.25@3", true},
        {"1,1@99999999999", false},  {"nan,nan@200", false},   {"inf,1@2", false},
        {"1,1@-1", false},           {"-1,1@2", false},        {"1,1@2x", false},
        {"1,1", false},              {"1@2,3", false},         {"", false},
        {"1e9,1@2", false},          {"1,1@2147483648", false}, {"+1,1@2", false},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(InputScript::parseTap(c.spec, error).has_value(), c.ok) << c.spec;
        if (!c.ok) {
            // A refusal must also explain itself, not just return nothing.
            EXPECT_FALSE(error.empty()) << c.spec;
        }
    }
}

TEST(InputScriptTest, RefusesBadLinesNamingTheLine) {
    const struct {
        const char* text;
        const char* error; // part of it
    } cases[] = {
        {"99999999999 quit\n", "line 1"},
        {"# fine\n10 tap nan 5\n", "line 2"},
        {"10 tap 5 1e999\n", "line 1"},
        {"10 stick nan 0\n", "line 1"},
        {"10 stick 0.5 2\n", "line 1"},
        {"10 tap 5 6 7\n", "unexpected"},
        {"10 key Banana down\n", "unknown key"},
        {"3x quit\n", "line 1"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, error).has_value()) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(InputScriptTest, StepsGivenOutOfOrderArriveAtTheirFrames) {
    std::string error;
    auto script = InputScript::parse("5 key W down\n2 key W up\n5 quit\n0 key A down\n", error);
    ASSERT_TRUE(script) << error;
    std::string tapError;
    // Added after parsing, so the tap for frame 1 also has to find its place among steps already
    // there.
    script->add(*InputScript::parseTap("10,10@1", tapError));
    engine::Input input;
    bool quit = false;
    // W's release at frame 2 comes before its press at frame 5, so W is held only on the last
    // frame. Applied in text order, the release would follow the press.
    const bool expectW[] = {false, false, false, false, false, true};
    for (int frame = 0; frame <= 5; ++frame) {
        input.beginFrame();
        script->apply(frame, input, quit);
        EXPECT_EQ(input.keyHeld(engine::Key::W), expectW[frame]) << frame;
        // A's press is the last line of the script but belongs to frame 0, and it must stay held
        // through every later beginFrame().
        EXPECT_TRUE(input.keyHeld(engine::Key::A)) << frame;
        EXPECT_EQ(quit, frame == 5) << frame;
        if (frame == 1) {
            EXPECT_FALSE(input.pointers().empty()) << "the tap lands on its frame";
        }
    }
}

TEST(RemoteConfigTest, ReadsAnAnnouncementAndRefusesOversizedOrBrokenOnes) {
    engine::ScopedLogCapture log;
    const auto a = parseRemoteConfig(R"({"isNeedUpdate": "1", "latestVer": "1.2.0"})", "test");
    EXPECT_EQ(a.isNeedUpdate, "1");
    EXPECT_EQ(a.latestVer, "1.2.0");

    std::string huge = R"({"isNeedUpdate": "1", "latestVer": "1.2.0", "pad": ")";
    // The padding alone fills the limit, so the text around it pushes the total over. The JSON is
    // still well formed, which leaves size as the only reason to refuse it.
    huge += std::string(kMaxRemoteConfigBytes, 'x') + "\"}";
    // Besides the oversized text: an object that breaks off, and valid JSON whose root is an
    // array.
    for (const std::string& text : {huge, std::string("{\"isNeedUpdate\": "), std::string("[1,2]")}) {
        const auto b = parseRemoteConfig(text, "test");
        EXPECT_NE(b.isNeedUpdate, "1") << text.substr(0, 40);
    }
    EXPECT_TRUE(log.sink.contains("too large"));
}

TEST(RemoteConfigTest, AnEndlessFileIsCutAtTheLimit) {
    engine::ScopedLogCapture log;
    // /dev/zero never reaches an end, so the call returns only if reading stops at the limit by
    // itself.
    const auto a = loadRemoteConfig("/dev/zero", true);
    EXPECT_TRUE(a.isNeedUpdate.empty());
    EXPECT_TRUE(log.sink.contains("larger than 64 KB"));
}

} // namespace
} // namespace Velmora::app
