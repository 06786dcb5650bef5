/*
 * Tests SuitableTemplate with rules saved into an in-memory settings store, covering an empty rule
 * set, letter case, rule order and a literal '*'.
 */
#include "templates/template_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/memory_settings_store.h"

namespace quorvel {
namespace {

TEST(SuitableTemplate, FirstRuleWhoseTextOccursInTheLowerCasedLinkWins) {
  using Rules = std::vector<std::pair<std::string, std::string>>;
  const struct {
    Rules rules;
    const char* link;
    const char* chosen;
  } cases[] = {
      {{}, "news.htm", "base"},
      {{{"news", "newstemplate"}}, "news.htm", "newstemplate"},
      {{{"news", "newstemplate"}}, "oldnews/a.htm", "newstemplate"},
      {{{"news", "newstemplate"}}, "newsletter.htm", "newstemplate"},
      {{{"news", "newstemplate"}}, "sport.htm", "base"},
      // Rules were written against lower-cased links, and still see them so.
      {{{"news", "newstemplate"}}, "Archive/News.htm", "newstemplate"},
      {{{"News", "newstemplate"}}, "News.htm", "base"},
      {{{"a", "first"}, {"ab", "second"}}, "ab.htm", "first"},
      {{{"ab", "second"}, {"a", "first"}}, "ab.htm", "second"},
      {{{"*", "star"}}, "news.htm", "base"},
      {{{"*", "star"}}, "a*b.htm", "star"},
      {{{"shop/", "product"}}, "shop/item.htm", "product"},
  };
  for (const auto& c : cases) {
    MemorySettingsStore settings;
    // This key under another section would match "news.htm". The empty rule set still gives
    // "base", which shows that only the rules section counts.
    EXPECT_TRUE(settings.SaveSetting("Options", "news", "not a rule"));
    for (const auto& [criteria, name] : c.rules)
      EXPECT_TRUE(settings.SaveSetting("AutoRepair", criteria, name));
    // The "a"/"ab" pair shows that the first stored rule wins, not the longest, and the '*' cases
    // show it is matched as a literal character.
    EXPECT_EQ(SuitableTemplate(settings, c.link), c.chosen) << c.link;
  }
}

}  // namespace
}  // namespace quorvel
