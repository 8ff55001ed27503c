#pragma once
// Durable whole-file replacement: write a temp file, fsync it, rename it over the
// target and fsync the folder. A crash leaves the old or the new file, never a mix.
#include <filesystem>
#include <string_view>

namespace engine {

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

} // namespace engine
