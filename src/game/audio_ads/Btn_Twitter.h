#pragma once
// The share button: opens the microblog's web share page with a prepared post and the store
// link, and puts the same text on the clipboard (with a short notice) for a player whose
// browser is not signed in.
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace Velmora {

class Btn_Twitter : public engine::Component {
  public:
    int screen = 0;                           // number of the screen the button sits on
    engine::GameObject* Notice = nullptr;     // "copied" notice, shown for a moment after a press
    static constexpr float kNoticeS = 3.0f;

    // The post in the device's own language (the game's language override does not apply).
    static std::string ShareText(const std::string& systemLanguage, const std::string& downloadURL);
    // Every byte but ASCII letters, digits and - _ . ~ as %XX of its UTF-8 encoding.
    static std::string EscapeURIData(std::string_view text);
    // The share address with its `text` query key waiting for the post.
    static std::string ShareScheme(const std::string& shareUrl);

    void start() override;
    void update() override;
    void OnPress();

  private:
    std::string OS;
    std::string urlScheme;
    std::string downloadURL;
    float noticeLeftS = 0.0f;
};

} // namespace Velmora
