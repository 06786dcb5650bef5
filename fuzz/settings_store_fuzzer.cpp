// The command line's reading of the settings store on a damaged or foreign
// database file: it opens read-only, so the file keeps its bytes, and any
// store it accepts answers every read without crashing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "settings/sqlite_settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  const std::string path = fuzz::ScratchFolder() + "/settings.db";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::WriteScratch(path, bytes);
  if (auto store = SqliteSettingsStore::OpenReadOnly(path)) {
    (*store)->GetSetting("Options", "EraseEmptyLines", "0");
    (*store)->GetAllSettings("Options");
    (*store)->GetAllSettings("TemplateRules");
  } else {
    fuzz::Check(!store.error().why.empty(), "a refused store says why");
  }
  fuzz::Check(fuzz::ReadScratch(path) == bytes, "the store file keeps its bytes");
  return 0;
}
