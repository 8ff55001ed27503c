#pragma once
// The game scene's full-screen ad moments. Its start and an abort count one paced moment each
// in the scene's running count (kept in the preference "InterstitialCount") and show an ad
// when the pacing says so; closing a result after the time ran out shows one every time.
namespace Velmora {

class SceneInterstitials {
public:
    explicit SceneInterstitials(int& count) : m_count(count) {}

    // True when an ad is now on screen: the scene's cover and music wait for its end.
    bool AtStart();
    void AfterResult();
    void AfterAbort();

    // The paced rule with the game manager's pacing numbers, for a count already counted.
    static bool IsDue(int count);

private:
    int& m_count;
};

} // namespace Velmora
