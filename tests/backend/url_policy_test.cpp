/*
 * Runs a table of strings through the check that decides whether a link may be opened, and prints
 * the string when the answer differs.
 */
#include <gtest/gtest.h>

#include <string>

#include "backend/url_policy.h"

namespace {

struct UrlCase {
    std::string url;
    bool openable;
};

class UrlPolicyTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlPolicyTest, OnlyWebLinksWithAHostAreOpenable) {
    EXPECT_EQ(backend::UrlPolicy::isOpenable(GetParam().url), GetParam().openable) << GetParam().url;
}

// The scheme may be in any case but must match whole, so httpx fails. Three slashes leave the host
// empty, and a space or line break is refused wherever it stands.
INSTANTIATE_TEST_SUITE_P(
    Links, UrlPolicyTest,
    ::testing::Values(UrlCase{"https://example.com/app?id=1", true}, UrlCase{"http://example.com", true},
                      UrlCase{"HTTPS://Example.com/Path", true},
                      UrlCase{"https://twitter.example/intent?text=%E9%81%8B", true}, UrlCase{"", false},
                      UrlCase{"https://", false}, UrlCase{"https:///etc/passwd", false},
                      UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
                      UrlCase{"market://details?id=x", false}, UrlCase{"httpx://example.com", false},
                      UrlCase{" https://example.com", false}, UrlCase{"https://example.com/a b", false},
                      UrlCase{"https://example.com/\n--flag", false}, UrlCase{"example.com", false}));

} // namespace
