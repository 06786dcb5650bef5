/*
 * Counts a page's lines and, for each line, checks whether the first double-quoted value after
 * "href" and after "src" names an existing file below `folder`, adding up the sizes of those that
 * exist. The page is read whole into one buffer. Each line is lower-cased into a second buffer of
 * the same size, so no line can overrun it. Each path is built in a fixed buffer after the folder
 * prefix.
 */
#include "bench/bare_loop.h"

#include <limits.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quorvel::bench {

BareFigures BareLoop(const char* page, const char* folder) {
  BareFigures figures;
  std::FILE* file = std::fopen(page, "rb");
  // An unreadable page gives all-zero figures.
  if (file == nullptr) return figures;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  if (size < 0) {
    std::fclose(file);
    return figures;
  }
  char* text = static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 1));
  char* lower = static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 1));
  const std::size_t got = std::fread(text, 1, static_cast<std::size_t>(size), file);
  std::fclose(file);
  text[got] = '\0';

  char path[PATH_MAX];
  std::size_t folder_length = std::strlen(folder);
  std::memcpy(path, folder, folder_length);
  path[folder_length++] = '/';

  static const char* const kAttributes[] = {"href", "src"};
  const char* const text_end = text + got;
  for (const char* line = text; line < text_end;) {
    const char* end = static_cast<const char*>(
        std::memchr(line, '\n', static_cast<std::size_t>(text_end - line)));
    if (end == nullptr) end = text_end;
    std::size_t length = static_cast<std::size_t>(end - line);
    // Drops the CR of a CR LF ending so it never reaches the lower-cased copy or a value.
    if (length > 0 && line[length - 1] == '\r') --length;
    for (std::size_t i = 0; i < length; ++i) {
      const char c = line[i];
      lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    }
    lower[length] = '\0';
    ++figures.lines;

    for (const char* attribute : kAttributes) {
      // Searches the lower-cased copy, so HREF and Href match too; only the first occurrence on a
      // line is checked.
      const char* at = std::strstr(lower, attribute);
      if (at == nullptr) continue;
      const char* open = std::strchr(at, '"');
      if (open == nullptr) continue;
      const char* close = std::strchr(open + 1, '"');
      if (close == nullptr) continue;
      const auto value_length = static_cast<std::size_t>(close - open - 1);
      // A value that would not fit with its terminator is skipped and counted neither present nor
      // missing.
      if (folder_length + value_length >= sizeof path) continue;
      // The value comes from the lower-cased copy, so upper-case letters in it are looked up
      // lower-cased; folder "/tmp/x" and value "docs/s1/page1.htm" give
      // "/tmp/x/docs/s1/page1.htm".
      std::memcpy(path + folder_length, open + 1, value_length);
      path[folder_length + value_length] = '\0';
      struct stat info;
      if (::stat(path, &info) == 0) {
        ++figures.present;
        figures.target_bytes += static_cast<std::uint64_t>(info.st_size);
      } else {
        ++figures.missing;
      }
    }
    // Steps past the newline to the start of the next line.
    line = end + 1;
  }
  std::free(lower);
  std::free(text);
  return figures;
}

}  // namespace quorvel::bench
