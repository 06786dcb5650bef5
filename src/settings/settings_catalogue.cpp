#include "settings/settings_catalogue.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "settings/desktop_options.h"

namespace quorvel {

int ReadStoredNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  std::size_t end = at;
  if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  if (end < text.size() && text[end] == '.') {
    ++end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  }
  const std::string number(text.substr(at, end - at));
  const double value = std::strtod(number.c_str(), nullptr);
  const double rounded = std::nearbyint(value);  // the default mode rounds halves to even
  if (rounded > 32767) return 32767;
  if (rounded < -32768) return -32768;
  return static_cast<int>(rounded);
}

RunOptions LoadRunOptions(const SettingsStore& store, const std::string& temp_folder) {
  return ToRunOptions(LoadDesktopOptions(store, {temp_folder, ""}));
}

}  // namespace quorvel
