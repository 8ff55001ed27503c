#include "backend/url_policy.h"

#include <cctype>
#include <string>

namespace backend {

bool UrlPolicy::isOpenable(std::string_view url) {
    std::string lower;
    for (char c : url.substr(0, 8))
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t hostStart = 0;
    if (lower.starts_with("https://"))
        hostStart = 8;
    else if (lower.starts_with("http://"))
        hostStart = 7;
    else
        return false;
    if (url.size() <= hostStart) return false; // scheme with no host
    // Control characters and spaces have no place in a link we pass on.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    const char first = url[hostStart];
    return first != '/' && first != '?' && first != '#';
}

} // namespace backend
