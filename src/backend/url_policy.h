#pragma once
// Which links the game may hand to the system browser: http and https only, so a crafted
// remote-config value can never launch a local file or script.
#include <string_view>

namespace backend {

class UrlPolicy {
  public:
    static bool isOpenable(std::string_view url);
};

} // namespace backend
